/*
 * Builds the message body first and adds the button after it, because the button's place is worked
 * out from the frame that initWithText creates.
 */
#include "screens/ModalDialogOneButton.h"

ModalDialogOneButton* ModalDialogOneButton::create(const std::string& text) {
    auto* dialog = new ModalDialogOneButton();
    if (!dialog->initWithText(text)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    eng::Size f = dialog->m_frame->getContentSize();
    // The confirm passes the dialog itself to the opener.
    dialog->m_ok = dialog->addButton("ok.png", {f.width / 2, f.height / 2 - 80}, 1, dialog);
    return dialog;
}
