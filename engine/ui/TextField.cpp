/*
 * Edits a line of UTF-8 text by code points and shows it, or the placeholder, through one label.
 * Typed input enters at the shared TextInput, goes to the one attached field, passes the delegate
 * and the length limit, and ends in refreshLabel. TextInput holds a bare pointer, so a field
 * detaches itself on destruction.
 */
#include "engine/ui/TextField.h"

#include "engine/base/Utf8.h"
#include "engine/ui/LabelText.h"

namespace eng {

TextInput& TextInput::instance() {
    static TextInput input;
    return input;
}

void TextInput::attach(TextField* field) {
    // Read before field_ changes: the hook runs only when no field was attached, so a direct
    // replacement makes no second call.
    bool wasShown = field_ != nullptr;
    field_ = field;
    if (!wasShown && hook_) hook_(true);
}

void TextInput::detach(TextField* field) {
    // A field that is not the attached one changes nothing, so the destructor can call this
    // without checking.
    if (field_ != field) return;
    field_ = nullptr;
    if (hook_) hook_(false);
}

void TextInput::insertText(const std::string& text) {
    if (field_) field_->insertText(text);
}

void TextInput::deleteBackward() {
    if (field_) field_->deleteBackward();
}

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, float fontSize) {
    return autoreleaseInitialized(new TextField(),
                                  [&](TextField* f) { return f->initWithPlaceholder(placeholder, fontName, fontSize); });
}

bool TextField::initWithPlaceholder(const std::string& placeholder, const std::string& fontName, float fontSize) {
    setAnchorPoint({0.5f, 0.5f});
    placeholder_ = placeholder;
    label_ = createTextLabel(placeholder, fontName, fontSize);
    // refreshLabel uses label_ without a null test, so a plain node stands in when no label could
    // be made.
    if (!label_) label_ = Node::create();
    label_->setAnchorPoint({0, 0});
    addChild(label_);
    refreshLabel();
    return true;
}

// Goes straight to TextInput, so the delegate is not asked and cannot refuse.
TextField::~TextField() { TextInput::instance().detach(this); }

void TextField::onExit() {
    // A field leaving the screen cannot keep the keyboard.
    detachWithIME();
    Node::onExit();
}

void TextField::refreshLabel() {
    bool empty = text_.empty();
    setLabelText(label_, empty ? placeholder_ : text_);
    label_->setColor(empty ? placeholderColor_ : textColor_);
    setContentSize(label_->getContentSize());
}

void TextField::setString(const std::string& text) {
    auto chars = utf8::decode(text);
    if (maxLength_ && chars.size() > maxLength_) chars.resize(maxLength_);
    text_ = utf8::encode(chars);
    refreshLabel();
}

void TextField::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    refreshLabel();
}

void TextField::setColorSpaceHolder(Color3B c) {
    placeholderColor_ = c;
    refreshLabel();
}

void TextField::setTextColor(Color3B c) {
    textColor_ = c;
    refreshLabel();
}

bool TextField::attachWithIME() {
    if (isAttachedWithIME()) return true;
    // Asked before the other field is detached, so a refusal leaves that one attached.
    if (delegate_ && delegate_->onTextFieldAttachWithIME(this)) return false;
    if (TextField* other = TextInput::instance().getAttachedField()) other->detachWithIME();
    TextInput::instance().attach(this);
    return true;
}

bool TextField::detachWithIME() {
    if (!isAttachedWithIME()) return false;
    if (delegate_ && delegate_->onTextFieldDetachWithIME(this)) return false;
    TextInput::instance().detach(this);
    return true;
}

bool TextField::isAttachedWithIME() const { return TextInput::instance().getAttachedField() == this; }

void TextField::insertText(const std::string& text) {
    std::string typed = text;
    bool closes = false;
    // Input is cut at the first newline: "ab\ncd" inserts "ab", drops "cd" and then closes.
    if (auto nl = typed.find('\n'); nl != std::string::npos) {
        typed.resize(nl);
        closes = true;
    }
    if (!typed.empty() && !(delegate_ && delegate_->onTextFieldInsertText(this, typed))) {
        auto chars = utf8::decode(text_);
        auto added = utf8::decode(typed);
        // The room left is tested before subtracting, as setMaxLength may leave longer text in
        // place and the unsigned difference would wrap. With limit 5 and 4 characters present,
        // typing 3 adds 1.
        if (maxLength_) added.resize(std::min(added.size(), maxLength_ > chars.size() ? maxLength_ - chars.size() : 0));
        chars.insert(chars.end(), added.begin(), added.end());
        text_ = utf8::encode(chars);
        refreshLabel();
    }
    if (closes) detachWithIME();
}

void TextField::deleteBackward() {
    auto chars = utf8::decode(text_);
    if (chars.empty()) return;
    std::string deleted = utf8::encode(chars.back());
    if (delegate_ && delegate_->onTextFieldDeleteBackward(this, deleted)) return;
    chars.pop_back();
    text_ = utf8::encode(chars);
    refreshLabel();
}

}  // namespace eng
