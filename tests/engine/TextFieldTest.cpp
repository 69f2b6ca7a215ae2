// Input-method text fields and the native-style edit box, driven through the dispatchers as
// the platform would drive them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EditBox.h"
#include "engine/IME.h"
#include "engine/Scale9Sprite.h"
#include "engine/TextField.h"
#include "engine/TouchDispatcher.h"

using namespace engine;

namespace {

using Trace = std::vector<std::string>;

// Writes each callback into the shared trace and answers from its flags. For attaching and
// inserting, true means the delegate steps in: the attach is refused, or the field leaves its text
// alone. False lets the field proceed.
struct Recorder : TextFieldDelegate {
    explicit Recorder(Trace& t) : trace(t) {}
    bool onTextFieldAttachWithIME(TextField*) override {
        trace.push_back("attach");
        return refuseAttach;
    }
    bool onTextFieldDetachWithIME(TextField*) override {
        trace.push_back("detach");
        return false;
    }
    bool onTextFieldInsertText(TextField*, const char* text, size_t length) override {
        // The text comes as pointer and length, so the string is built from both and does not
        // depend on a terminating zero.
        trace.push_back("insert:" + std::string(text, length));
        return takeInsert;
    }
    bool onTextFieldDeleteBackward(TextField*, const char* deleted, size_t length) override {
        trace.push_back("delete:" + std::string(deleted, length));
        return false;
    }
    Trace& trace;
    bool refuseAttach = false;
    bool takeInsert = false;
};

// The password pattern of the controls: the delegate keeps the typed text itself, shows one
// star per byte, and lets the field finish each deletion.
struct PasswordDelegate : TextFieldDelegate {
    bool onTextFieldInsertText(TextField* f, const char* text, size_t length) override {
        // The length is tested first so that empty text is not read. Returning false hands the
        // return key back to the field.
        if (length && text[0] == '\n') return false;
        typed.append(text, length);
        f->setString(std::string(typed.size(), '*'));
        // True keeps the field from adding the plain text after the stars: typing "c" after "ab"
        // leaves "***" and not "***c".
        return true;
    }
    bool onTextFieldDeleteBackward(TextField* f, const char*, size_t length) override {
        // The field holds stars, one byte each, so length counts typed bytes as well. It must not
        // exceed typed.size(), since the unsigned subtraction would wrap.
        typed.resize(typed.size() - length);
        f->setString(std::string(typed.size(), '*'));
        // The field now holds the shortened stars and still finishes its own deletion. From "***"
        // the result has to be "**", so that finishing must not take a further star.
        return false;
    }
    std::string typed;
};

// Puts keyboard events and delegate callbacks into one trace, so tests can check their order
// against each other. The dispatcher is a singleton, so each test has to leave it with no field
// attached and no handler.
class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        ime->setKeyboardHandler([this](bool open, LKeyboardType type) {
            trace.push_back(std::string(open ? "keyboard-open:" : "keyboard-close:") + std::to_string(int(type)));
        });
    }
    void TearDown() override {
        // Detaching can call the delegate and the keyboard handler, so it comes first, while both
        // still exist. The handler captures this fixture and must be gone before the fixture is.
        // The fields are released last.
        if (ime->getAttached()) ime->detach(ime->getAttached());
        ime->setKeyboardHandler(nullptr);
        AutoreleasePool::getInstance()->clear();
    }
    IMEDispatcher* ime = IMEDispatcher::getInstance();
    // Declared ahead of the recorder, because members are initialized in this order and the
    // recorder binds a reference to it.
    Trace trace;
    // Delegates outlive the fields of a test (the tear-down may still detach through them).
    Recorder r{trace};
    PasswordDelegate p;
};

TEST_F(TextFieldTest, TypingDeletingAndReturn) {
    TextField* f = TextField::create("请输入", "sans", 20);
    f->setDelegate(&r);
    f->setKeyboardType(KEYBOARD_PHONE);
    EXPECT_EQ(f->getString(), "");
    EXPECT_EQ(f->getDisplayedString(), "请输入");
    float placeholderWidth = f->getContentSize().width;
    EXPECT_GT(placeholderWidth, 0);

    EXPECT_TRUE(f->attachWithIME());
    EXPECT_TRUE(f->isAttachedWithIME());
    ime->dispatchInsertText("ab");
    ime->dispatchInsertText("中");
    EXPECT_EQ(f->getString(), "ab中");
    EXPECT_EQ(f->getDisplayedString(), "ab中");
    // Characters are counted, not bytes: the string is five bytes long in UTF-8.
    EXPECT_EQ(f->getCharCount(), 3u);
    ime->dispatchDeleteBackward();   // the whole last character, all three bytes
    EXPECT_EQ(f->getString(), "ab");
    ime->dispatchInsertText("c\n");  // return closes the keyboard
    EXPECT_EQ(f->getString(), "abc");
    EXPECT_FALSE(f->isAttachedWithIME());
    // With no field attached the text goes nowhere, and the delegate is not told either: the trace
    // below has no entry for it.
    ime->dispatchInsertText("lost");
    EXPECT_EQ(f->getString(), "abc");

    // The delegate is asked before the keyboard opens and told before it closes. The input "c\n"
    // reaches it as two inserts, the letter and then the return, and the return detaches the
    // field.
    EXPECT_EQ(trace, (Trace{"attach", "keyboard-open:1", "insert:ab", "insert:中", "delete:中", "insert:c",
                            "insert:\n", "detach", "keyboard-close:1"}));
    f->setString("");
    EXPECT_EQ(f->getDisplayedString(), "请输入");
    EXPECT_FLOAT_EQ(f->getContentSize().width, placeholderWidth);
}

TEST_F(TextFieldTest, DelegateCanRefuseAttachOrTakeOverInsertion) {
    TextField* f = TextField::create("", "sans", 20);
    f->setDelegate(&r);
    r.refuseAttach = true;
    EXPECT_FALSE(f->attachWithIME());
    EXPECT_EQ(ime->getAttached(), nullptr);
    r.refuseAttach = false;
    ASSERT_TRUE(f->attachWithIME());
    r.takeInsert = true;
    ime->dispatchInsertText("x");
    EXPECT_EQ(f->getString(), "");
}

TEST_F(TextFieldTest, PasswordStarsStayInStepWithTheTypedText) {
    TextField* f = TextField::create("", "sans", 20);
    f->setDelegate(&p);
    f->setKeyboardType(KEYBOARD_PASSWORD);
    ASSERT_TRUE(f->attachWithIME());
    for (const char* s : {"a", "b", "c"}) ime->dispatchInsertText(s);
    EXPECT_EQ(p.typed, "abc");
    EXPECT_EQ(f->getString(), "***");
    ime->dispatchDeleteBackward();
    EXPECT_EQ(p.typed, "ab");
    EXPECT_EQ(f->getString(), "**");
    // This delegate writes nothing to the trace, so the first entry is the keyboard opening with
    // the type set above.
    EXPECT_EQ(trace.front(), "keyboard-open:2");
}

TEST_F(TextFieldTest, OneFieldAtATimeAndKeyboardNotifications) {
    TextField* a = TextField::create("", "sans", 20);
    TextField* b = TextField::create("", "sans", 20);
    a->setDelegate(&r);
    ASSERT_TRUE(a->attachWithIME());
    ASSERT_TRUE(b->attachWithIME());   // takes the keyboard from a
    EXPECT_FALSE(a->isAttachedWithIME());
    EXPECT_TRUE(b->isAttachedWithIME());
    // Passing the keyboard on opens it again for b without closing it in between. There is one
    // "attach" because b has no delegate to record a second.
    EXPECT_EQ(trace, (Trace{"attach", "keyboard-open:0", "detach", "keyboard-open:0"}));
    ime->dispatchInsertText("z");
    EXPECT_EQ(a->getString(), "");
    EXPECT_EQ(b->getString(), "z");
    EXPECT_FALSE(a->detachWithIME());   // not attached

    // These delegates are never attached or added by hand; being constructed is enough for them to
    // hear keyboard notifications.
    struct Hider : IMEDelegate {
        int hides = 0;
        void keyboardWillHide() override { ++hides; }
    } h1, h2;
    ime->dispatchKeyboardWillHide();
    EXPECT_EQ(h1.hides, 1);
    EXPECT_EQ(h2.hides, 1);
}

TEST_F(TextFieldTest, DestroyedAttachedFieldClosesTheKeyboard) {
    auto* f = TextField::create("", "sans", 20);
    // The extra reference carries the field through the emptying of the pool, so that release()
    // below destroys it while it is still attached.
    f->retain();
    ASSERT_TRUE(f->attachWithIME());
    AutoreleasePool::getInstance()->clear();
    f->release();
    EXPECT_EQ(ime->getAttached(), nullptr);
    EXPECT_EQ(trace.back(), "keyboard-close:0");
    ime->dispatchInsertText("x");   // nobody to type into; no crash
}

struct BoxRecorder : EditBoxDelegate {
    explicit BoxRecorder(Trace& t) : trace(t) {}
    void editBoxEditingDidBegin(EditBox*) override { trace.push_back("begin"); }
    void editBoxEditingDidEnd(EditBox*) override { trace.push_back("end"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override { trace.push_back("changed:" + text); }
    void editBoxReturn(EditBox*) override { trace.push_back("return"); }
    Trace& trace;
};

// Adds a clean touch dispatcher to the keyboard set-up of the base fixture, as an edit box takes
// part in both.
class EditBoxTest : public TextFieldTest {
protected:
    void SetUp() override {
        TextFieldTest::SetUp();
        TouchDispatcher::getInstance()->removeAllDelegates();
        TouchDispatcher::getInstance()->cancelAllTouches();
    }
    void TearDown() override {
        // Touch delegates go first, before the base class empties the pool that may free the boxes
        // registered here.
        TouchDispatcher::getInstance()->removeAllDelegates();
        TextFieldTest::TearDown();
    }
    void tap(const Vec2& at) {
        auto* d = TouchDispatcher::getInstance();
        d->touchBegan(0, at);
        d->touchEnded(0, at);
    }
    BoxRecorder boxRecorder{trace};
};

TEST_F(EditBoxTest, TapEditsUpToTheMaximumLengthAndReturnEnds) {
    EditBox* box = EditBox::create(Size(200, 40), Scale9Sprite::create());
    ASSERT_NE(box, nullptr);
    box->setDelegate(&boxRecorder);
    box->setPlaceHolder("请输入账号");
    box->setMaxLength(4);
    box->setReturnType(EditBoxReturnType::DONE);
    box->setPosition(Vec2(100, 100));   // centred: spans (0, 80) to (200, 120)
    // Entering is what registers the box for touches; the test calls it directly because there is
    // no scene to do so.
    box->onEnter();
    EXPECT_EQ(TouchDispatcher::getInstance()->getPriority(box), EditBox::DEFAULT_TOUCH_PRIORITY);

    tap(Vec2(300, 100));   // outside
    EXPECT_FALSE(box->isEditing());
    tap(Vec2(10, 85));
    EXPECT_TRUE(box->isEditing());
    ime->dispatchInsertText("ab");
    // The limit counts characters: "ab" uses two of the four, so 字 is dropped although the rest is
    // already eight bytes long.
    ime->dispatchInsertText("中文字");   // only two more characters fit
    ime->dispatchDeleteBackward();
    ime->dispatchInsertText("\n");
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(box->getText(), "ab中");
    // Each change is reported with the text after it, including the deletion. On return the
    // keyboard closes first, then editing ends, then the return is reported.
    EXPECT_EQ(trace, (Trace{"keyboard-open:0", "begin", "changed:ab", "changed:ab中文", "changed:ab中",
                            "keyboard-close:0", "end", "return"}));
    box->onExit();
    EXPECT_FALSE(TouchDispatcher::getInstance()->hasDelegate(box));
}

TEST_F(EditBoxTest, OwnPriorityComesBeforeLayersAndATapOutsideEndsEditing) {
    struct Layerish : TouchDelegate {
        int began = 0;
        bool ccTouchBegan(Touch*) override { ++began; return true; }
    } layer;
    auto* d = TouchDispatcher::getInstance();
    d->addDelegate(&layer, 0, true);
    EditBox* box = EditBox::create(Size(100, 30), nullptr);
    box->setAnchorPoint(Vec2(0, 0));
    box->setPosition(Vec2(0, 0));
    box->onEnter();
    tap(Vec2(50, 15));
    EXPECT_TRUE(box->isEditing());
    EXPECT_EQ(layer.began, 0);   // the box swallowed it
    // This tap misses the box, which spans (0, 0) to (100, 30). The box stops editing but does not
    // claim the touch, so it travels on.
    tap(Vec2(500, 15));
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(layer.began, 1);   // and this one went on to the layer
    // Priority 10 puts the box behind the layer at 0. The layer swallows the next tap, so the box
    // is not asked although the point lies inside it.
    box->setTouchPriority(10);
    tap(Vec2(50, 15));
    EXPECT_EQ(layer.began, 2);
    EXPECT_FALSE(box->isEditing());
    box->onExit();
}

TEST_F(EditBoxTest, HiddenBoxTakesNoTouchAndKeyboardHidingEndsEditing) {
    EditBox* box = EditBox::create(Size(100, 30), nullptr);
    box->setAnchorPoint(Vec2(0, 0));
    box->onEnter();
    box->setVisible(false);
    tap(Vec2(50, 15));
    EXPECT_FALSE(box->isEditing());
    box->setVisible(true);
    box->setPasswordMode(true);
    box->setInputMode(KEYBOARD_PASSWORD);
    tap(Vec2(50, 15));
    ASSERT_TRUE(box->isEditing());
    ime->dispatchInsertText("pw");
    EXPECT_EQ(box->getText(), "pw");
    // Stands for the platform hiding the keyboard by itself. Editing ends, and the trace holds a
    // single close.
    ime->dispatchKeyboardWillHide();
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(trace, (Trace{"keyboard-open:2", "keyboard-close:2"}));
    box->onExit();
}

} // namespace
