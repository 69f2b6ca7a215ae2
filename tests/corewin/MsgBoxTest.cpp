// The message box on simulated frames with a settable clock: presses, the back key, auto-close,
// outside taps, replacement and the pop-in.
#include "SharedWindowsFixture.h"

#include <functional>

#include "CommonLayout.h"
#include "LButton.h"
#include "LRichText.h"
#include "WMsgBox.h"

namespace corewin_test {
namespace {

// The asker: counts answers and notes the result and visibility inside the callback.
struct Asker {
    WMsgBox* box = nullptr;
    int calls = 0;
    // Starts at -1, which no row of the table expects, so a callback that never ran cannot pass
    // for an answer.
    int result = -1;
    bool visibleAtCall = false;
    void onAnswer(LControl* sender) {
        ++calls;
        result = box->getModalResult();
        visibleAtCall = box->isVisible();
        EXPECT_EQ(sender, box);
    }
};

// Declared early because the two types need each other: BoxCase::act takes a MsgBoxTest&, while
// MsgBoxTest derives from a template over BoxCase.
class MsgBoxTest;

struct BoxCase {
    const char* name;
    bool ok;
    bool cancel;
    // Whether the asker is registered. It also picks the text: with a callback the message carries
    // a colour tag, without one it is plain.
    bool callback;
    int autoCloseMs;
    std::function<void(MsgBoxTest&)> act;
    // The modal result expected at the end. An open box already reads 2, so 2 alone does not prove
    // an answer; only together with calls does it tell a cancel (2, 1) from an ignored key (2, 0).
    int result;
    int calls;
    bool visible;
};

class MsgBoxTest : public SharedWindowsTest, public ::testing::WithParamInterface<BoxCase> {
public:
    WMsgBox* box() const { return layout()->m_pMsgBox; }
    void press(LButton* button) {
        engine::Vec2 c = centreOf(button);
        tap(c.x, c.y);
    }
    // Frames until ms have passed since the box was shown.
    void waitMs(int ms) {
        // Counts from the showing, not from this call. Steps are at most 33 ms and the last is cut
        // to the remainder, so the clock lands exactly on ms: 501 is 15 steps of 33 and one of 6.
        // The 500 and 501 ms rows depend on this.
        int start = shown_;
        while (tick() - start < ms) frame(std::min(33, ms - (tick() - start)));
    }
    int shown_ = 0;
    Asker asker_;
};

// Waits 300 ms so that the 200 ms pop-in is over and the button has its final place and size when
// its centre is taken.
void pressOK(MsgBoxTest& t) {
    t.waitMs(300);
    t.press(t.box()->getOKButton());
}

// Time limits are tried from both sides: the back key is ignored at 500 ms and works at 501, and a
// 3000 ms auto-close is still open at 3000 and gone by 3040.
const BoxCase kCases[] = {
    {"OkPressedAnswersOneAfterHiding", true, true, true, 0, pressOK, 1, 1, false},
    {"CancelPressedAnswersTwo", true, true, true, 0,
     [](MsgBoxTest& t) {
         t.waitMs(300);
         t.press(t.box()->getCancelButton());
     },
     2, 1, false},
    {"ClosePressedAnswersTwo", true, false, true, 0,
     [](MsgBoxTest& t) {
         t.waitMs(300);
         t.press(t.box()->getCloseButton());
     },
     2, 1, false},
    {"BackKeyWithin500msIsIgnored", true, true, true, 0,
     [](MsgBoxTest& t) {
         t.waitMs(500);
         t.back();
     },
     2, 0, true},
    {"BackKeyAt501msActsAsCancel", true, true, true, 0,
     [](MsgBoxTest& t) {
         t.waitMs(501);
         t.back();
     },
     2, 1, false},
    {"AutoCloseWithOnlyOkActsAsOk", true, false, true, 3000, [](MsgBoxTest& t) { t.waitMs(3040); }, 1, 1, false},
    {"AutoCloseWithCancelActsAsCancel", true, true, true, 3000, [](MsgBoxTest& t) { t.waitMs(3040); }, 2, 1, false},
    {"AutoCloseStaysOpenUpToItsDelay", true, true, true, 3000, [](MsgBoxTest& t) { t.waitMs(3000); }, 2, 0, true},
    {"AutoCloseWithoutButtonsJustHides", false, false, true, 1000, [](MsgBoxTest& t) { t.waitMs(1040); }, 2, 0, false},
    {"OutsideTapWithCallbackKeepsTheBox", true, true, true, 0,
     [](MsgBoxTest& t) {
         t.waitMs(300);
         // With a callback registered, an outside tap changes the result from 2 to 0 but neither
         // closes the box nor calls back.
         t.tap(20, 20);
     },
     0, 0, true},
    {"OutsideTapThenOkAnswersOne", true, true, true, 0,
     [](MsgBoxTest& t) {
         t.waitMs(300);
         t.tap(20, 20);
         t.frame();
         t.press(t.box()->getOKButton());
     },
     1, 1, false},
    {"OutsideTapOnThePanelWithoutCallbackCloses", true, true, false, 0,
     [](MsgBoxTest& t) {
         t.waitMs(300);
         // The point is 5 units in from the panel's left and top edges, so a tap on the panel
         // itself, away from the buttons, counts like one outside it.
         engine::Vec2 p = t.box()->getPanel()->getWorldPosition();
         t.tap(p.x + 5, p.y + t.box()->getPanel()->getContentSize().height - 5);
     },
     0, 0, false},
};

TEST_P(MsgBoxTest, Answers) {
    const BoxCase& c = GetParam();
    asker_.box = box();
    if (c.callback)
        box()->showMsg("<C=255>请确认</>", c.ok, c.cancel, &asker_, &Asker::onAnswer, c.autoCloseMs);
    else
        box()->showMsg("请确认", c.ok, c.cancel, nullptr, nullptr, c.autoCloseMs);
    // Must follow showMsg directly, because the waits in act are measured from this tick.
    shown_ = tick();
    EXPECT_EQ(box()->getModalResult(), 2);
    EXPECT_EQ(LControl::getModalWindow(), box());
    c.act(*this);
    // Runs one more frame without moving the clock, so the rows that stop exactly on a limit are
    // not pushed past it.
    frame(0);
    EXPECT_EQ(box()->getModalResult(), c.result);
    EXPECT_EQ(asker_.calls, c.calls);
    if (c.calls) {
        EXPECT_EQ(asker_.result, c.result);
        EXPECT_FALSE(asker_.visibleAtCall);
    }
    EXPECT_EQ(box()->isVisible(), c.visible);
    if (!c.visible) {
        EXPECT_EQ(LControl::getModalWindow(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(MessageBox, MsgBoxTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

class MsgBoxBehaviour : public SharedWindowsTest {
protected:
    WMsgBox* box() const { return layout()->m_pMsgBox; }
};

TEST_F(MsgBoxBehaviour, ASecondMessageReplacesTextButtonsAndCallback) {
    Asker first, second;
    first.box = second.box = box();
    box()->showMsg("first", true, true, &first, &Asker::onAnswer, 0);
    // Twenty frames outlast the first showing's 500 ms, so the ignored key below proves that the
    // second showing starts the wait anew.
    frames(20);
    box()->showMsg("second", true, false, &second, &Asker::onAnswer, 0);
    EXPECT_FALSE(box()->getCancelButton()->isVisible());
    // The back key is ignored again for 500 ms after the second showing.
    frames(10);
    back();
    EXPECT_TRUE(box()->isVisible());
    frames(8);
    back();
    // Replacing a message drops the first callback without calling it.
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(second.result, 2);
}

TEST_F(MsgBoxBehaviour, PanelGrowsAboutItsCentreInTheFirst200ms) {
    LWindow* panel = box()->getPanel();
    box()->showMsg("pop", true, false);
    frame(0);
    engine::Vec2 full = panel->getPosition();  // scale 0: the centre point
    frame(100);
    EXPECT_NEAR(panel->getScale(), 0.5f, 0.02f);
    engine::Size s = panel->getContentSize();
    // Position is the panel's corner, so it must move as the scale grows to keep the centre fixed.
    // At scale 0.5 a panel 320 high has its corner 80 below the centre, at full size 160.
    EXPECT_NEAR(panel->getPosition().x + s.width * panel->getScale() / 2, full.x, 0.5f);
    EXPECT_NEAR(panel->getPosition().y + s.height * panel->getScale() / 2, full.y, 0.5f);
    frame(150);
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
    EXPECT_NEAR(panel->getPosition().x, 200, 0.5f);
    EXPECT_NEAR(panel->getPosition().y, (height_ - 320) / 2, 0.5f);
}

TEST_F(MsgBoxBehaviour, ColourIsIgnoredWhileModal) {
    box()->showMsg("modal", true, false);
    box()->setColor(engine::Color3B(255, 0, 0));
    EXPECT_EQ(box()->getColor(), engine::Color3B(255, 255, 255));
    box()->setVisible(false);
    box()->setColor(engine::Color3B(255, 0, 0));
    EXPECT_EQ(box()->getColor(), engine::Color3B(255, 0, 0));
    // Puts white back because the box belongs to the layout, and the check above expects white as
    // the starting colour.
    box()->setColor(engine::Color3B(255, 255, 255));
}

} // namespace
} // namespace corewin_test
