// Text input as a person types it: through the engine's input method, with real touches.
#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "LButton.h"
#include "LEdit.h"
#include "LEditBox.h"
#include "LogCapture.h"
#include "QVTextFieldTTF.h"
#include "engine/IME.h"
#include "engine/Sprite.h"
#include "engine/TouchDispatcher.h"

using namespace controls_test;
using engine::Size;
using engine::Vec2;

namespace {

struct FieldEvents {
    std::vector<std::string> log;
    void changed(QVTextFieldTTF* f) { log.push_back("changed:" + f->getInputText()); }
    void shown(QVTextFieldTTF*) { log.push_back("show"); }
    void hidden(QVTextFieldTTF*) { log.push_back("hide"); }
};

// A window at (100,100) 600x300 with two edit boxes whose fields live under the scene.
class TextInputTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        window = addWindow("W", Vec2(100, 100), Size(600, 300));
        e1 = makeBox(Vec2(10, 10));
        e2 = makeBox(Vec2(10, 100));
        frame();
    }
    LEditBox* makeBox(const Vec2& pos) {
        LEditBox* e = LEditBox::create(scene_);
        e->setPosition(pos);
        e->setContentSize(Size(200, 40));
        e->setOnChanged(&events, &FieldEvents::changed);
        window->addChild(e);
        return e;
    }
    void type(const std::string& s) { engine::IMEDispatcher::getInstance()->dispatchInsertText(s); }
    void backspace(int n = 1) {
        for (int i = 0; i < n; ++i) engine::IMEDispatcher::getInstance()->dispatchDeleteBackward();
    }
    std::string shown(LEditBox* e) { return e->getTextField()->getString(); }

    TraceWindow* window = nullptr;
    LEditBox* e1 = nullptr;
    LEditBox* e2 = nullptr;
    FieldEvents events;
};

}  // namespace

TEST_F(TextInputTest, TypesAsciiAndChinese) {
    e1->openIME();
    EXPECT_EQ(QVTextFieldTTF::getFocusEditor(), e1->getTextField());
    EXPECT_TRUE(e1->getTextField()->getCursor()->isVisible());
    type("abc");
    type("中文");
    EXPECT_EQ(e1->getInputText(), "abc中文");
    EXPECT_EQ(shown(e1), "abc中文");
    EXPECT_FLOAT_EQ(e1->getTextField()->getCursor()->getPositionX(), e1->getTextField()->getContentSize().width);
    // Typing alone never reports a change.
    EXPECT_TRUE(events.log.empty());
}

TEST_F(TextInputTest, LengthLimitInGbkBytes) {
    struct Row {
        const char* what;
        int limit;
        std::vector<std::string> keys;
        std::string expected;
    } rows[] = {
        {"eleven digits", 11, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "1", "2"}, "12345678901"},
        {"six Chinese in twelve", 12, {"一", "二", "三", "四", "五", "六", "七"}, "一二三四五六"},
        // 10 bytes + 2 would be 13 > 11: the text never exceeds the field.
        {"odd limit", 11, {"一", "二", "三", "四", "五", "六"}, "一二三四五"},
        {"pasted text is cut back", 4, {"abcdef"}, "abcd"},
        {"pasted Chinese cut at a character", 5, {"ab中文字"}, "ab中"},
        {"no limit", 0, {std::string(300, 'x')}, std::string(300, 'x')},
    };
    for (const Row& row : rows) {
        e1->setInputText("");
        e1->setMaxLength(row.limit);
        e1->openIME();
        for (const std::string& k : row.keys) type(k);
        EXPECT_EQ(e1->getInputText(), row.expected) << row.what;
        EXPECT_LE(QVTextFieldTTF::gbkLength(e1->getInputText()), row.limit > 0 ? row.limit : 1000) << row.what;
    }
    EXPECT_EQ(QVTextFieldTTF::gbkLength("a中b"), 4);
    EXPECT_EQ(QVTextFieldTTF::gbkLength(""), 0);
}

TEST_F(TextInputTest, BackspaceRemovesWholeCharacters) {
    e1->openIME();
    type("a中b文");
    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        backspace();
        seen.push_back(e1->getInputText());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a中b", "a中", "a", "", ""}));
    EXPECT_EQ(e1->getTextField()->getCursor()->getPositionX(), 0);
}

TEST_F(TextInputTest, PasswordShowsStars) {
    e1->setPassword(true);
    EXPECT_EQ(e1->getTextField()->getKeyboardType(), engine::KEYBOARD_PASSWORD);
    e1->openIME();
    type("abc");
    EXPECT_EQ(shown(e1), "***");
    EXPECT_EQ(e1->getInputText(), "abc");
    backspace();
    EXPECT_EQ(shown(e1), "**");
    EXPECT_EQ(e1->getInputText(), "ab");
    // One star per byte; backspace still takes the whole character, never half of it.
    type("中");
    EXPECT_EQ(shown(e1), "*****");
    backspace();
    EXPECT_EQ(e1->getInputText(), "ab");
    EXPECT_EQ(shown(e1), "**");
    e1->setInputText("xyz");
    EXPECT_EQ(shown(e1), "***");
    EXPECT_EQ(e1->getInputText(), "xyz");
}

TEST_F(TextInputTest, FocusMovesBetweenTwoBoxes) {
    e1->getTextField()->setOnImeShow(&events, &FieldEvents::shown);
    e1->getTextField()->setOnImeHide(&events, &FieldEvents::hidden);
    e1->openIME();
    type("one");
    e2->openIME();
    EXPECT_EQ(events.log, (std::vector<std::string>{"show", "hide", "changed:one"}));
    EXPECT_FALSE(e1->getTextField()->getCursor()->isVisible());
    EXPECT_EQ(QVTextFieldTTF::getFocusEditor(), e2->getTextField());
    type("two");
    EXPECT_EQ(e1->getInputText(), "one");
    EXPECT_EQ(e2->getInputText(), "two");
    // closeIME on a box that does not have the keyboard does nothing.
    e1->closeIME();
    EXPECT_EQ(QVTextFieldTTF::getFocusEditor(), e2->getTextField());
    // Return closes the keyboard and reports the change.
    type("\n");
    EXPECT_EQ(events.log.back(), "changed:two");
    EXPECT_EQ(QVTextFieldTTF::getFocusEditor(), nullptr);
    EXPECT_FALSE(engine::IMEDispatcher::getInstance()->isKeyboardOpen());
}

TEST_F(TextInputTest, KeyboardWillHideClosesTheFocusedField) {
    e2->openIME();
    type("hi");
    engine::IMEDispatcher::getInstance()->dispatchKeyboardWillHide();
    EXPECT_EQ(events.log, std::vector<std::string>{"changed:hi"});
    EXPECT_EQ(QVTextFieldTTF::getFocusEditor(), nullptr);
    EXPECT_FALSE(e2->getTextField()->getCursor()->isVisible());
    // Typing now reaches nobody.
    type("x");
    EXPECT_EQ(e2->getInputText(), "hi");
}

TEST_F(TextInputTest, TapOnAFieldOpensItAndATapElsewhereClosesIt) {
    struct Clicks {
        int n = 0;
        void onClick(LControl*, const Vec2&) { ++n; }
    } clicks;
    LButton* b = LButton::create(&clicks, &Clicks::onClick);
    b->setFileName(solidImage("b.png", 60, 30, {0, 0, 255, 255}).c_str());
    b->setPosition(Vec2(400, 10));
    window->addChild(b);
    frame();
    // The field sits at the box's world position + (8, 8).
    EXPECT_EQ(e1->getTextField()->getPosition(), Vec2(118, 118));
    tap(130, 125);
    EXPECT_EQ(QVTextFieldTTF::getFocusEditor(), e1->getTextField());
    EXPECT_FALSE(LControl::isEditorHandleTouch());  // the manager declined it and cleared the flag
    // A tap on a button closes the keyboard (reporting the change) and still presses the button.
    type("abc");
    tap(510, 120);
    EXPECT_EQ(QVTextFieldTTF::getFocusEditor(), nullptr);
    EXPECT_EQ(events.log, std::vector<std::string>{"changed:abc"});
    EXPECT_EQ(clicks.n, 1);
}

TEST_F(TextInputTest, ReleaseOnTheBoxOpensTheKeyboardAndTheNextTouchIsDeclined) {
    // Below the field's touch area (the field starts 8 points in), so the box itself gets it.
    tap(112, 112);
    EXPECT_EQ(QVTextFieldTTF::getFocusEditor(), e1->getTextField());
    EXPECT_TRUE(LControl::isEditorHandleTouch());
    // The next touch is declined and leaves the keyboard open.
    trace_.clear();
    tap(600, 350);
    EXPECT_TRUE(trace_.empty());
    EXPECT_EQ(QVTextFieldTTF::getFocusEditor(), e1->getTextField());
    // The one after is routed and closes it.
    tap(600, 350);
    EXPECT_EQ(QVTextFieldTTF::getFocusEditor(), nullptr);
    EXPECT_EQ(trace_.front(), "W:began(500,250)");
}

TEST_F(TextInputTest, FieldsBehindAModalWindowAreHidden) {
    TraceWindow* modal = addWindow("M", Vec2(300, 300), Size(200, 150));
    LEditBox* inModal = LEditBox::create(scene_);
    inModal->setPosition(Vec2(10, 10));
    inModal->setContentSize(Size(100, 30));
    modal->addChild(inModal);
    modal->showModal();
    frame();
    EXPECT_FALSE(e1->getTextField()->isVisible());
    EXPECT_TRUE(inModal->getTextField()->isVisible());
    modal->setVisible(false);
    frame();
    EXPECT_TRUE(e1->getTextField()->isVisible());
}

TEST_F(TextInputTest, FieldOfAHiddenWindowTakesNoTouch) {
    window->setVisible(false);
    frame(2);
    tap(130, 125);
    EXPECT_EQ(QVTextFieldTTF::getFocusEditor(), nullptr);
    EXPECT_FALSE(LControl::isEditorHandleTouch());
}

TEST_F(TextInputTest, LayoutKeysAndPlainProperties) {
    e1->setPlaceHolder("请输入密码");
    EXPECT_EQ(e1->getTextField()->getPlaceHolder(), "请输入密码");
    EXPECT_EQ(e1->getMaxLength(), QVTextFieldTTF::kDefaultMaxLength);
    e1->setKeyboardType(engine::KEYBOARD_PHONE);
    EXPECT_EQ(e1->getTextField()->getKeyboardType(), engine::KEYBOARD_PHONE);
    e1->setScale(2);
    EXPECT_EQ(e1->getTextField()->getScale(), 2);
    // A missing section reads nothing.
    engine::ValueMap none;
    e1->readFromPlist(&none, "edit");
    EXPECT_EQ(e1->getPosition(), Vec2(10, 10));
}

TEST_F(TextInputTest, FieldJoinsTheDispatcherAgainWhenShownAfterAnExit) {
    QVTextFieldTTF* f = e1->getTextField();
    EXPECT_TRUE(f->isTouchRegistered());
    f->onExit();
    EXPECT_FALSE(f->isTouchRegistered());
    f->onEnter();  // entering does not register again
    EXPECT_FALSE(f->isTouchRegistered());
    e1->setVisible(false);
    e1->setVisible(true);
    EXPECT_TRUE(f->isTouchRegistered());
    EXPECT_EQ(engine::TouchDispatcher::getInstance()->getPriority(f), 0);
}

TEST_F(TextInputTest, NativeEditControl) {
    support::LogCapture log;
    LEdit* edit = keep(LEdit::create(scene_));
    ASSERT_NE(edit->getEditBox(), nullptr);
    EXPECT_EQ(scene_->getChildByTag(LEdit::kEditBoxTag), edit->getEditBox());
    EXPECT_EQ(edit->getEditBox()->getMaxLength(), 20);
    EXPECT_EQ(edit->getEditBox()->getPlaceHolder(), "请输入账号");
    window->addChild(edit);
    edit->retain();  // the window's destructor gives one reference up besides the list's
    edit->setPosition(Vec2(20, 30));
    EXPECT_EQ(edit->getEditBox()->getPosition(), Vec2(120, 130));
    edit->getEditBox()->openKeyboard();
    edit->getEditBox()->closeKeyboard();
    EXPECT_EQ(log.countContaining("editBoxEditingDidBegin"), 1u);
    EXPECT_EQ(log.countContaining("editBoxEditingDidEnd"), 1u);
}

// A font size read again keeps the shown cursor where it stands; another size makes a cursor
// of its height, still shown at the same place.
TEST_F(TextInputTest, SameFontSizeKeepsTheCursor) {
    e1->openIME();
    type("abc");
    QVTextFieldTTF* field = e1->getTextField();
    engine::Sprite* cursor = field->getCursor();
    const float x = cursor->getPositionX(), h = cursor->getContentSize().height;
    field->setFieldFontSize(h);
    EXPECT_EQ(field->getCursor(), cursor);
    field->setFieldFontSize(h + 7);
    ASSERT_NE(field->getCursor(), nullptr);
    EXPECT_EQ(field->getCursor()->getContentSize().height, h + 7);
    EXPECT_TRUE(field->getCursor()->isVisible());
    EXPECT_FLOAT_EQ(field->getCursor()->getPositionX(), x);
}
