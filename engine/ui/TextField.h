#pragma once
// A one-line text field. While attached to the input method it receives typed text: on the desktop
// from SDL text input (the host forwards its events to TextInput), in tests injected through
// TextInput. Shows a placeholder while empty.
#include <functional>
#include <string>

#include "engine/core/Node.h"

namespace eng {

class TextField;

// Each hook returns true to refuse what is about to happen.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool onTextFieldAttachWithIME(TextField* sender) { return false; }
    virtual bool onTextFieldDetachWithIME(TextField* sender) { return false; }
    virtual bool onTextFieldInsertText(TextField* sender, const std::string& text) { return false; }
    virtual bool onTextFieldDeleteBackward(TextField* sender, const std::string& deleted) { return false; }
};

class TextField : public Node {
public:
    static TextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);
    bool initWithPlaceholder(const std::string& placeholder, const std::string& fontName, float fontSize);
    ~TextField() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setColorSpaceHolder(Color3B c);
    void setTextColor(Color3B c);
    // Characters (code points); 0 means no limit. Longer input is cut at the limit.
    void setMaxLength(std::size_t n) { maxLength_ = n; }
    std::size_t getMaxLength() const { return maxLength_; }
    void setDelegate(TextFieldDelegate* d) { delegate_ = d; }

    // Opens the keyboard for this field (false when the delegate refuses).
    bool attachWithIME();
    bool detachWithIME();
    bool isAttachedWithIME() const;

    // Input method entry points (TextInput calls these). A '\n' closes the keyboard.
    void insertText(const std::string& text);
    void deleteBackward();

    // The label showing the text or the placeholder.
    Node* getLabel() const { return label_; }
    void onExit() override;

private:
    void refreshLabel();

    std::string text_, placeholder_;
    Color3B textColor_ = Color3B::white();
    Color3B placeholderColor_{127, 127, 127};
    std::size_t maxLength_ = 0;
    TextFieldDelegate* delegate_ = nullptr;
    Node* label_ = nullptr;
};

// The input method: at most one field is attached. The host shows or hides its keyboard (SDL text
// input) through the keyboard hook and feeds typed text to insertText.
class TextInput {
public:
    static TextInput& instance();
    void setKeyboardHook(std::function<void(bool shown)> hook) { hook_ = std::move(hook); }

    TextField* getAttachedField() const { return field_; }
    void insertText(const std::string& text);
    void deleteBackward();
    bool isKeyboardShown() const { return field_ != nullptr; }

private:
    friend class TextField;
    void attach(TextField* field);
    void detach(TextField* field);
    TextField* field_ = nullptr;
    std::function<void(bool)> hook_;
};

}  // namespace eng
