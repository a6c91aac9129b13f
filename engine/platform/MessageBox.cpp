/*
 * Logs each message, then either records it or shows it as an SDL dialog over the current GL
 * window. Both entry points test the shared recording state before they look for a window, so a
 * recording run never waits for a person to answer. The recorder's static methods switch that same
 * state and read it.
 */
#include "engine/platform/MessageBox.h"

#include <SDL.h>

#include <cstring>

#include "engine/base/Log.h"

namespace eng {

namespace {

struct Recording {
    bool on = false;
    std::vector<MessageBoxRecorder::Record> records;
};

Recording& recording() {
    static Recording r;
    return r;
}

// The game window, when there is one a person can see.
SDL_Window* visibleWindow() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || !std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) return nullptr;
    return SDL_GL_GetCurrentWindow();
}

}  // namespace

void showMessageBox(const std::string& text, const std::string& title) {
    log("MessageBox: [%s] %s", title.c_str(), text.c_str());
    Recording& r = recording();
    if (r.on) {
        r.records.push_back({text, title});
        return;
    }
    if (SDL_Window* window = visibleWindow()) {
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), window) != 0)
            logWarn("MessageBox: cannot show a dialog: %s", SDL_GetError());
    }
}

int askMessageBox(const std::string& text, const std::string& title, const std::vector<std::string>& buttons) {
    log("MessageBox: [%s] %s", title.c_str(), text.c_str());
    Recording& r = recording();
    if (r.on) {
        r.records.push_back({text, title});
        // The same value as for a missing or failed dialog, so a caller needs one test for "no
        // answer".
        return -1;
    }
    SDL_Window* window = visibleWindow();
    if (!window) return -1;
    std::vector<SDL_MessageBoxButtonData> data;
    // A button's id is its place in the list: with "Yes" and "No", choosing "No" gives 1. The
    // labels are borrowed from buttons, which outlives the dialog.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        data.push_back({0, static_cast<int>(i), buttons[i].c_str()});
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, window, title.c_str(), text.c_str(),
                                 static_cast<int>(data.size()), data.data(), nullptr};
    int chosen = -1;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        logWarn("MessageBox: cannot show a dialog: %s", SDL_GetError());
        return -1;
    }
    return chosen;
}

void MessageBoxRecorder::start() {
    recording().on = true;
    recording().records.clear();
}

// Leaves the records in place, so they can be read after stopping; start() or clear() empties
// them.
void MessageBoxRecorder::stop() { recording().on = false; }
bool MessageBoxRecorder::isRecording() { return recording().on; }
const std::vector<MessageBoxRecorder::Record>& MessageBoxRecorder::records() { return recording().records; }
void MessageBoxRecorder::clear() { recording().records.clear(); }

}  // namespace eng
