/*
 * Feeds text through the shared TextInput and checks what reaches the field attached to it. Text
 * sent before attaching is dropped, a delegate may refuse an insertion, and the length limit cuts
 * the rest. A newline or removal from the parent detaches the field, which also closes the
 * keyboard.
 */
#include <gtest/gtest.h>

#include "engine/ui/TextField.h"
#include "support/EngineTest.h"

using namespace eng;
using testing_support::EngineTest;

namespace {
struct Recorder : TextFieldDelegate {
    // Copies the text at the moment of detaching; returning false lets the detach go ahead.
    bool onTextFieldDetachWithIME(TextField* f) override { detachedWith = f->getString(); ++detached; return false; }
    bool onTextFieldInsertText(TextField*, const std::string& t) override { return t == "!"; }
    int detached = 0;
    std::string detachedWith;
};
}  // namespace

class TextFieldTest : public EngineTest {};

TEST_F(TextFieldTest, TypedTextGoesToTheAttachedFieldWithinItsLimit) {
    Scene* scene = runScene();
    std::vector<bool> keyboard;
    TextInput::instance().setKeyboardHook([&](bool shown) { keyboard.push_back(shown); });
    TextField* field = TextField::create("请输入您的礼品码", "Thonburi", 26);
    Recorder rec;
    field->setDelegate(&rec);
    field->setMaxLength(10);
    scene->addChild(field);

    TextInput::instance().insertText("lost");
    EXPECT_EQ(field->getString(), "") << "not attached yet";

    ASSERT_TRUE(field->attachWithIME());
    TextInput::instance().insertText("猫cat_");
    TextInput::instance().insertText("!");  // refused by the delegate
    // "猫cat_" is five characters though seven bytes in UTF-8, so five of the nine digits still
    // fit.
    TextInput::instance().insertText("123456789");
    EXPECT_EQ(field->getString(), "猫cat_12345") << "cut at ten characters";
    TextInput::instance().deleteBackward();
    EXPECT_EQ(field->getString(), "猫cat_1234");

    TextInput::instance().insertText("\n");
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_EQ(rec.detached, 1);
    EXPECT_EQ(rec.detachedWith, "猫cat_1234");
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));

    // Leaving the screen closes the keyboard too.
    field->attachWithIME();
    field->removeFromParent();
    EXPECT_EQ(TextInput::instance().getAttachedField(), nullptr);
    // The hook refers to the local vector, and the shared TextInput outlives this test, so it must
    // be cleared here.
    TextInput::instance().setKeyboardHook({});
}
