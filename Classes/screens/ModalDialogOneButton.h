#pragma once
#include "screens/MessageDialog.h"

// A message with one confirm button; the optional callback receives the dialog itself.
class ModalDialogOneButton : public MessageDialog {
public:
    static ModalDialogOneButton* create(const std::string& text);
    eng::ControlButton* getOkButton() const { return m_ok; }

private:
    eng::ControlButton* m_ok = nullptr;
};
