#pragma once
// A modal text with a title. Always logged. On the desktop it is a dialog over the game window when
// one is open (an offscreen or headless run only logs); while recording (tests) it is recorded instead.
#include <string>
#include <vector>

namespace eng {

void showMessageBox(const std::string& text, const std::string& title);
// A question with buttons: the index of the button chosen, or -1 when no dialog can be shown
// (offscreen or headless runs, and while recording, which records the question).
int askMessageBox(const std::string& text, const std::string& title, const std::vector<std::string>& buttons);

class MessageBoxRecorder {
public:
    struct Record {
        std::string text, title;
    };
    // Records instead of showing, starting with an empty list.
    static void start();
    static void stop();
    static bool isRecording();
    static const std::vector<Record>& records();
    static void clear();
};

}  // namespace eng
