#pragma once
#include "screens/MessageDialog.h"

// A question with confirm (tag 1) and cancel (tag 2); the callback receives the pressed button.
class TwoChoose : public MessageDialog {
public:
    static constexpr int kConfirm = 1, kCancel = 2;
    static TwoChoose* create(const std::string& text);
    eng::ControlButton* getButton(int tag) const { return tag == kConfirm ? m_ok : m_cancel; }

private:
    eng::ControlButton* m_ok = nullptr;
    eng::ControlButton* m_cancel = nullptr;
};
