// The input box: answers, the OK flag, outside taps, replacement, the 16-byte GBK limit and the
// edit field following the running scene.
#include "SharedWindowsFixture.h"

#include "CommonLayout.h"
#include "GameScene.h"
#include "LButton.h"
#include "LEditBox.h"
#include "LRichText.h"
#include "WMsgBoxInput.h"

namespace corewin_test {

// Shows the input box held by CommonLayout, taps its buttons or the area outside and checks what a
// callback finds in it. A Reader stands in for the caller and copies the OK flag and the text when
// it is called. The box is one shared object that keeps its text between shows, so the fixture
// clears the field afterwards, and the tests run a frame between showing and tapping.
std::string shownText(LRichText* text);

namespace {

struct Reader {
    WMsgBoxInput* box = nullptr;
    int calls = 0;
    bool ok = false;
    std::string text;
    // Flag and text are read inside the callback, as a real caller would read them.
    void onAnswer(LControl*) {
        ++calls;
        ok = box->isOK();
        text = box->getInputText();
    }
};

class InputBox : public SharedWindowsTest {
protected:
    InputBox() { reader_.box = input(); }
    // Without this, text typed in one test would turn up in the one that expects an empty field.
    ~InputBox() override { input()->getEdit()->setInputText(""); }
    WMsgBoxInput* input() const { return layout()->m_pMsgBoxInput; }
    void press(LButton* button) {
        engine::Vec2 c = centreOf(button);
        tap(c.x, c.y);
    }
    Reader reader_;
};

TEST_F(InputBox, CancelHidesWithTheOkFlagFalse) {
    input()->showMsg("请输入赠送人昵称：", &reader_, &Reader::onAnswer);
    EXPECT_TRUE(input()->isVisible());
    // The box is visible without becoming the modal window, and its text field hangs on the
    // running scene rather than on the box.
    EXPECT_NE(LControl::getModalWindow(), input());
    EXPECT_TRUE(input()->getEdit()->isVisible());
    EXPECT_EQ(input()->getEdit()->getTextField()->getParent(), scene());
    frame();
    press(input()->getCancelButton());
    EXPECT_FALSE(input()->isVisible());
    EXPECT_FALSE(input()->getEdit()->isVisible());
    EXPECT_EQ(reader_.calls, 1);
    EXPECT_FALSE(reader_.ok);
}

// OK does not demand any text, so a callback has to deal with an empty string itself.
TEST_F(InputBox, OkWithAnEmptyFieldStillAnswers) {
    input()->showMsg("请输入赠送人昵称：", &reader_, &Reader::onAnswer);
    frame();
    press(input()->getOKButton());
    EXPECT_EQ(reader_.calls, 1);
    EXPECT_TRUE(reader_.ok);
    EXPECT_EQ(reader_.text, "");
}

TEST_F(InputBox, OutsideTapsCloseOnlyABoxWithoutCallback) {
    input()->showMsg("一", &reader_, &Reader::onAnswer);
    frame();
    tap(10, 10);
    EXPECT_TRUE(input()->isVisible());
    EXPECT_EQ(reader_.calls, 0);
    input()->setVisible(false);
    // Showing without a callback also drops the one from before; if it were still set, the outside
    // tap would not close the box.
    input()->showMsg("二");
    frame();
    tap(10, 10);
    EXPECT_FALSE(input()->isVisible());
}

TEST_F(InputBox, ASecondShowReplacesPromptAndCallbackAndKeepsTheText) {
    Reader other;
    other.box = input();
    input()->showMsg("一", &reader_, &Reader::onAnswer);
    input()->getEdit()->setInputText("张三");
    input()->showMsg("二", &other, &Reader::onAnswer);
    EXPECT_EQ(shownText(input()->getMsg()), "二");
    frame();
    press(input()->getOKButton());
    EXPECT_EQ(reader_.calls, 0);
    EXPECT_EQ(other.calls, 1);
    EXPECT_EQ(other.text, "张三");
}

} // namespace
} // namespace corewin_test
