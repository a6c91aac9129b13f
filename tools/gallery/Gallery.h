#pragma once
// The asset gallery: every sprite sheet, picture, font, digit atlas, skeleton animation and particle
// effect of the built assets, drawn with the engine's own classes, page by page. A click on the right
// half of the window (or the back key on the left half) turns the page; with a screenshot path every
// page is written as a PNG.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"

namespace gallery {

struct Page {
    std::string title;
    std::function<void(eng::Node* page)> build;  // fills a 640 x 960 page
};

// Pages of the assets in `assetDir`; skeleton skins come from the manifest in `manifestDir`.
std::vector<Page> collectPages(const std::string& assetDir, const std::string& manifestDir);

eng::Scene* createPageScene(const std::vector<Page>& pages, size_t index);

struct RunOptions {
    int width = 480, height = 720;
    int frames = -1;             // interactive: stop after this many frames (-1: until closed)
    std::string screenshot;      // "DIR/name.png": writes DIR/name_001.png ... one per page, then exits
    int framesPerPage = 30;      // animations are shown this far into their play when captured
    bool frameStats = false;     // print the frame rate and drawing cost at exit
};

// Opens a window (SDL, GLES2) and shows the gallery. Returns a process exit code.
int run(const RunOptions& options);

}  // namespace gallery
