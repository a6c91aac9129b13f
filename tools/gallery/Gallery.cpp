/*
 * Shows the game's picture assets as pages of labelled cells, in a window or as one screenshot per
 * page. collectPages scans the asset directory and returns titles paired with build functions; the
 * nodes of a page are created when createPageScene calls its function. Tapping replaces the scene
 * with that of the neighbouring page. run() ties these together and either hands control to the
 * host's loop or steps through the pages itself, saving each one.
 */
#include "tools/gallery/Gallery.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/label/DigitLabel.h"
#include "engine/label/BitmapLabel.h"
#include "engine/label/TextLabel.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/platform/sdl/SdlHost.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/sprite/Plist.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"

namespace fs = std::filesystem;
using namespace eng;

namespace gallery {

namespace {

// The page size in points that the layout is computed for, whatever window size the options ask
// for.
constexpr float kW = 640, kH = 960;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Captions sit at z-order 5, above the pictures added to the same page at the default order.
void caption(Node* page, const std::string& text, float x, float y, float size = 13, Color3B colour = {230, 235, 240}) {
    auto* l = TextLabel::create(text, "Helvetica", size);
    l->setPosition(x, y);
    l->setColor(colour);
    page->addChild(l, 5);
}

// Fits a node of content size `s` into a cell of `cell` points.
void fit(Node* n, Size s, float cell) {
    // Shrinks but never enlarges, and leaves 8 points free. A 200 by 100 picture in a cell of 128
    // gets 120 / 200 = 0.6. The inner max avoids dividing by zero for an empty node.
    float k = std::min(1.f, (cell - 8) / std::max(1.f, std::max(s.width, s.height)));
    n->setScale(k);
}

// Lays out cells left to right, top to bottom, below the title bar.
struct Grid {
    float cell;
    int cols() const { return std::max(1, static_cast<int>(kW / cell)); }
    // Rows are 16 points taller than the cell, to make room for the caption, and the top 60 points
    // are kept free. A cell of 128 gives 5 columns and 900 / 144 = 6 rows, so 30 per page.
    int perPage() const { return cols() * std::max(1, static_cast<int>((kH - 60) / (cell + 16))); }
    Vec2 centre(int i) const {
        int c = i % cols(), r = i / cols();
        // Splits the width left over by the columns evenly on both sides: cells of 200 give 3
        // columns and a margin of 20, so the first centre is at x 120.
        float margin = (kW - cols() * cell) / 2;
        return {margin + (c + 0.5f) * cell, kH - 60 - r * (cell + 16) - cell / 2};
    }
};

// Cuts the items into pages of as many cells as the grid holds and calls draw(page, item, centre,
// cell) for each one when the page is built. The page function holds its own copy of its slice, so
// the item list may go out of scope. 65 items at 30 per page give three pages, titled "1/3" to
// "3/3"; a single page gets no number, and an empty list adds no page.
template <class Item, class Draw>
void addPaged(std::vector<Page>& pages, const std::string& title, const std::vector<Item>& items, Grid grid, Draw draw) {
    int per = grid.perPage();
    int count = static_cast<int>(items.size());
    for (int start = 0; start < count; start += per) {
        std::vector<Item> slice(items.begin() + start, items.begin() + std::min(count, start + per));
        std::string t = title + (count > per ? " " + std::to_string(start / per + 1) + "/" + std::to_string((count + per - 1) / per) : "");
        pages.push_back({t, [slice, grid, draw](Node* page) {
                             for (size_t i = 0; i < slice.size(); ++i) draw(page, slice[i], grid.centre(static_cast<int>(i)), grid.cell);
                         }});
    }
}

// skeleton name -> its skins, from the manifest (the default skin is the skeleton's own name).
std::map<std::string, std::vector<std::string>> skeletonSkins(const std::string& manifestDir) {
    std::map<std::string, std::vector<std::string>> out;
    std::istringstream in(readFile(fs::path(manifestDir) / "skeletons.txt"));
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("skeleton ", 0) != 0) continue;
        std::istringstream words(line);
        std::string kw, name, w;
        words >> kw >> name;
        std::vector<std::string> skins{name};
        // An atlas list replaces the default skin instead of adding to it: "skeleton cat
        // atlas=cat,cat2" gives the skins cat and cat2.
        while (words >> w)
            if (w.rfind("atlas=", 0) == 0) {
                skins.clear();
                std::stringstream s(w.substr(6));
                for (std::string k; std::getline(s, k, ',');) skins.push_back(k);
            }
        out[name] = skins;
    }
    return out;
}

// Receives the taps on a page: the right half of the screen goes forward, the left half back,
// wrapping at both ends. It holds its own copy of the page list, because the layer it came from
// goes away with the replaced scene.
class PageLayer : public Layer {
public:
    static PageLayer* create(const std::vector<Page>& pages, size_t index) {
        auto* l = new PageLayer(pages, index);
        l->autorelease();
        return l;
    }
    bool onTouchBegan(Touch* t) override {
        size_t n = pages_.size();
        // Adding n - 1 instead of subtracting 1 keeps the unsigned index from going below zero:
        // with 10 pages, page 0 steps back to 9.
        size_t next = t->getLocation().x > kW / 2 ? (index_ + 1) % n : (index_ + n - 1) % n;
        Director::getInstance()->replaceScene(createPageScene(pages_, next));
        return true;
    }

private:
    PageLayer(const std::vector<Page>& pages, size_t index) : pages_(pages), index_(index) {
        setTouchEnabled(true);
    }
    std::vector<Page> pages_;
    size_t index_;
};

}  // namespace

// Gathers the pages in a fixed order: sheets, skeletons, particles, fonts, loose pictures. The
// first two passes also record which textures they use, and the last pass relies on that to leave
// those out, so it has to come after them.
std::vector<Page> collectPages(const std::string& assetDir, const std::string& manifestDir) {
    std::vector<Page> pages;
    std::vector<fs::path> files;
    std::error_code ec;
    // With an error code, a directory that cannot be read yields no files instead of an exception.
    for (auto& e : fs::directory_iterator(assetDir, ec)) files.push_back(e.path());
    // Directory order is unspecified; sorting keeps page order and screenshot numbers stable
    // between runs.
    std::sort(files.begin(), files.end());

    // Sprite sheets: each frame drawn through the frame cache, with its name.
    std::set<std::string> sheetTextures, skeletonPages;
    for (auto& p : files) {
        if (p.extension() != ".plist") continue;
        auto doc = parsePlist(readFile(p));
        // A plist without a frames dictionary is no sprite sheet; particle files are picked up in
        // their own pass below.
        if (!doc["frames"].isDict()) continue;
        std::string plist = p.filename().string();
        sheetTextures.insert(doc["metadata"]["textureFileName"].asString());
        std::vector<std::string> names = doc["frames"].keys();
        // The longest side of any frame sets the cell for the whole sheet: up to 80 uses 80, up to
        // 130 uses 128, and beyond that 160 with the larger frames scaled down.
        float biggest = 0;
        for (auto& n : names) {
            Rect r;
            parsePlistRect(doc["frames"][n]["frame"].asString(), r);
            biggest = std::max({biggest, r.size.width, r.size.height});
        }
        Grid grid{biggest <= 80 ? 80.f : biggest <= 130 ? 128.f : 160.f};
        addPaged(pages, plist, names, grid, [plist](Node* page, const std::string& name, Vec2 at, float cell) {
            // The sheet is loaded here, when its page is built, so listing the pages does not load
            // all the sheets.
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
            Sprite* s = Sprite::createWithSpriteFrameName(name);
            if (!s) return;
            fit(s, s->getContentSize(), cell);
            s->setPosition(at);
            page->addChild(s);
            caption(page, name, at.x, at.y - cell / 2 - 4, 10);
        });
    }

    // Skeletons: one cell per (skeleton, animation), looping.
    auto skins = skeletonSkins(manifestDir);
    struct Anim {
        std::string skeleton, atlas, animation;
    };
    std::vector<Anim> anims;
    for (auto& [name, skinList] : skins) {
        auto data = SkeletonData::load(name + ".json");
        // A skeleton whose data does not load gets no cells, and its pictures are not marked as
        // used, so they can still turn up among the loose ones.
        if (!data) continue;
        for (auto& a : data->animations) anims.push_back({name, skinList.front(), a.name});
        // The first skin shows all the animations and each further skin just the first one, which
        // is enough to see its look. Four animations and three skins make 4 + 2 = 6 cells.
        for (size_t i = 1; i < skinList.size(); ++i) anims.push_back({name, skinList[i], data->animations.front().name});
        for (auto& s : skinList) skeletonPages.insert(s + ".png");
    }
    addPaged(pages, "skeletons", anims, Grid{160}, [](Node* page, const Anim& a, Vec2 at, float cell) {
        auto* sk = SkeletonAnimation::create(a.skeleton + ".json", a.atlas + ".txt");
        if (!sk) return;
        sk->setAnimation(a.animation, true);
        const Rect& b = sk->getSetupBounds();
        // Works like fit() but keeps 30 points free, because two caption lines go under the
        // skeleton.
        float k = std::min(1.f, (cell - 30) / std::max(1.f, std::max(b.size.width, b.size.height)));
        sk->setScale(k);
        // centre the setup box in the cell
        sk->setPosition(at.x - (b.origin.x + b.size.width / 2) * k, at.y - (b.origin.y + b.size.height / 2) * k);
        page->addChild(sk);
        caption(page, a.skeleton + (a.atlas != a.skeleton ? " [" + a.atlas + "]" : ""), at.x, at.y - cell / 2 + 6, 11);
        // Four characters of the duration are kept, so 1.333333 shows as "1.33s".
        caption(page, a.animation + " " + std::to_string(sk->getDuration(a.animation)).substr(0, 4) + "s", at.x, at.y - cell / 2 - 8, 11,
                {255, 230, 120});
    });

    // Particle effects.
    std::vector<std::string> particles;
    // Particle files share the .plist extension with sprite sheets, so they are told apart by a
    // key found in their text.
    for (auto& p : files)
        if (p.extension() == ".plist" && readFile(p).find("<key>maxParticles</key>") != std::string::npos) particles.push_back(p.filename().string());
    addPaged(pages, "particles", particles, Grid{200}, [](Node* page, const std::string& file, Vec2 at, float cell) {
        auto* ps = QuadParticleSystem::create(file);
        if (!ps) return;
        ps->setPosition(at);
        page->addChild(ps);
        caption(page, file, at.x, at.y - cell / 2, 12);
    });

    // Bitmap fonts and digit atlases.
    std::vector<std::string> fonts;
    for (auto& p : files)
        if (p.extension() == ".fnt") fonts.push_back(p.filename().string());
    pages.push_back({"fonts and digit atlases", [fonts](Node* page) {
                         // This page uses no grid: y runs down from 870, by 90 for each font and
                         // then 60 for each digit atlas. An entry that fails to load is skipped
                         // before y moves, so it leaves no gap.
                         float y = kH - 90;
                         for (auto& f : fonts) {
                             // A bitmap font can draw just the characters it was made with, so the
                             // sample is chosen by file name. Fonts not named here get the last
                             // text.
                             std::string sample = f == "DescriptionZi.fnt" ? "点击瞄准区域开炮～ 购买成功！ x30 12:05"
                                                  : f == "qiandaoshuzi.fnt" ? "x30 x100 12:05 +5"
                                                  : f == "button_red.fnt"   ? "购  买  解  锁"
                                                  : f == "title_all.fnt"    ? "推荐礼包"
                                                                            : "本关目标 兑换金币 新手大礼";
                             auto* l = BitmapLabel::create(sample, f);
                             if (!l) continue;
                             l->setPosition(kW / 2, y);
                             fit(l, l->getContentSize(), kW);
                             page->addChild(l);
                             caption(page, f, kW / 2, y - 30, 12);
                             y -= 90;
                         }
                         struct Atlas {
                             const char* file;
                             int w, h;
                             char first;
                             const char* text;
                         };
                         // In ASCII '/' comes right before '0', and ':', ';' and '<' right after
                         // '9', so apart from the spaces these texts stay in one run of codes
                         // starting at the atlas's first character.
                         for (const Atlas& a : {Atlas{"shuizi_02.png", 21, 24, '/', "12/30 1:05 ;100"}, Atlas{"shuliang_shuzi.png", 20, 23, '0', ":5 ;12<"},
                                                Atlas{"shuzi_03.png", 24, 27, '0', "1000"}, Atlas{"shuzi_01.png", 29, 31, '0', "98765"},
                                                Atlas{"shuzi_04.png", 14, 21, '0', "12"}, Atlas{"yuanjia_shuzi.png", 13, 18, '0', "688"}}) {
                             auto* l = DigitLabel::create(a.text, a.file, a.w, a.h, a.first);
                             if (!l) continue;
                             l->setAnchorPoint({0.5f, 0.5f});
                             l->setPosition(kW / 2, y);
                             page->addChild(l);
                             caption(page, a.file, kW / 2, y - 24, 12);
                             y -= 60;
                         }
                     }});

    // Loose pictures (not sheet textures, font pages or skeleton pages).
    std::vector<std::string> small, large;
    for (auto& p : files) {
        std::string n = p.filename().string();
        // Pictures already shown through a sheet or a skeleton are left out, which needs both sets
        // complete by now.
        if (p.extension() != ".png" || sheetTextures.count(n) || skeletonPages.count(n)) continue;
        // A picture with a .fnt file of the same stem is taken as that font's page.
        if (fs::exists(fs::path(assetDir) / (p.stem().string() + ".fnt"))) continue;
        // The sprite is created to learn the picture's size and is not added to any page. Files
        // that do not load are dropped from the list.
        Sprite* probe = Sprite::create(n);
        if (!probe) continue;
        Size s = probe->getContentSize();
        (std::max(s.width, s.height) > 200 ? large : small).push_back(n);
    }
    auto drawPicture = [](Node* page, const std::string& file, Vec2 at, float cell) {
        Sprite* s = Sprite::create(file);
        if (!s) return;
        fit(s, s->getContentSize(), cell);
        s->setPosition(at);
        page->addChild(s);
        caption(page, file, at.x, at.y - cell / 2 - 4, 10);
    };
    addPaged(pages, "pictures", small, Grid{128}, drawPicture);
    // 213 is the largest whole cell size that still gives three columns in 640 points; 214 would
    // give two. With three rows that makes nine pictures a page.
    addPaged(pages, "large pictures", large, Grid{213}, drawPicture);
    return pages;
}

// Builds the scene for one page: background, touch layer with the page's content, and title bar.
// The index must be below the number of pages, except that an empty list gives a scene with just a
// message.
Scene* createPageScene(const std::vector<Page>& pages, size_t index) {
    Scene* scene = Scene::create();
    scene->addChild(ColorLayer::create(Color4B(58, 62, 74, 255)));
    if (pages.empty()) {
        caption(scene, "no assets found", kW / 2, kH / 2, 24);
        return scene;
    }
    auto* layer = PageLayer::create(pages, index);
    scene->addChild(layer);
    auto* bar = ColorLayer::create(Color4B(20, 22, 30, 255), kW, 40);
    bar->setPosition(0, kH - 40);
    scene->addChild(bar, 1);
    caption(scene, pages[index].title + "   (" + std::to_string(index + 1) + "/" + std::to_string(pages.size()) + ")", kW / 2, kH - 20, 20,
            {255, 255, 255});
    // The content goes into the touch layer at order 0, so the title bar at order 1 stays on top
    // of anything that reaches up to it.
    pages[index].build(layer);
    return scene;
}

int run(const RunOptions& o) {
    std::vector<Page> pages = collectPages(BUBBLE_BUILD_ASSETS, std::string(BUBBLE_SOURCE_ASSETS) + "/manifest");
    SdlHost host;
    HostOptions ho;
    ho.width = o.width;
    ho.height = o.height;
    ho.title = "Bubble asset gallery";
    // Screenshot runs need not wait for the display, and with idle skipping off as well each step
    // is free to draw even when nothing has changed.
    ho.vsync = o.screenshot.empty();
    ho.skipIdleFrames = o.screenshot.empty();
    ho.reportStats = o.frameStats;
    if (!host.open(ho)) {
        std::fprintf(stderr, "gallery: cannot open a window with OpenGL ES 2\n");
        return 1;
    }
    Director* d = Director::getInstance();
    int rc = 0;
    if (o.screenshot.empty()) {
        d->runWithScene(createPageScene(pages, 0));
        rc = host.run(o.frames, "");
    } else {
        fs::path shot(o.screenshot);
        std::string stem = shot.stem().string(), dir = shot.parent_path().string();
        std::error_code ec;
        if (!dir.empty()) fs::create_directories(dir, ec);
        d->runWithScene(createPageScene(pages, 0));
        for (size_t i = 0; i < pages.size() && rc == 0; ++i) {
            // The first page is already running from runWithScene, so replacing starts with the
            // second.
            if (i > 0) d->replaceScene(createPageScene(pages, i));
            // Fixed steps of 1/60 second bring animations and particles to the same age on each
            // page, whatever the machine's speed; 30 frames make half a second.
            for (int f = 0; f < o.framesPerPage; ++f) host.step(1.f / 60);
            char name[32];
            // Numbers start at 1 and are padded to three digits, so the files sort in page order:
            // _001.png, _002.png.
            std::snprintf(name, sizeof name, "_%03zu.png", i + 1);
            // Saved before present(), since the contents of the back buffer are undefined after a
            // swap. A failed save sets the exit code and ends the loop after this page.
            if (!host.saveScreenshot((dir.empty() ? "" : dir + "/") + stem + name)) rc = 1;
            host.present();
        }
        std::printf("gallery: %zu pages written as %s_NNN.png\n", pages.size(), (dir.empty() ? "" : dir + "/") .append(stem).c_str());
    }
    // The director is reset while the window is still open, because OpenGL objects can be freed
    // only while their context exists.
    d->reset();
    host.close();
    return rc;
}

}  // namespace gallery
