/*
 * Builds the two-button question: the base dialog must be initialised first, because both buttons
 * are placed from its frame's size, 100 either side of the middle.
 */
#include "screens/TwoChoose.h"

TwoChoose* TwoChoose::create(const std::string& text) {
    auto* dialog = new TwoChoose();
    if (!dialog->initWithText(text)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    eng::Size f = dialog->m_frame->getContentSize();
    dialog->m_ok = dialog->addButton("ok.png", {f.width / 2 + 100, f.height / 2 - 80}, kConfirm);
    dialog->m_cancel = dialog->addButton("quxiao.png", {f.width / 2 - 100, f.height / 2 - 80}, kCancel);
    return dialog;
}
