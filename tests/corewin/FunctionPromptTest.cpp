// Function hints with the login window stand-in (an LWindow) and tagged children as root: the
// daily counts in the settings (good and damaged records, another day), the pick and the two-level
// search, hidden or ticked controls, the bubble's size, arrow and edge clamp, the ten-second limit.
#include "WidgetsFixture.h"

#include <string>
#include <vector>

#include "Hall/SceneHall.h"
#include "LCheckBox.h"
#include "LImage.h"
#include "LRichText.h"
#include "Login/SceneLogin.h"
#include "Login/WLogin.h"
#include "Login/WRegister.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "WFunctionPrompt.h"

namespace corewin_test {
namespace {

// Builds function-prompt windows over rewritten settings and layout data and checks what they
// list, count, show and draw. A test places tagged controls under a screen's root, then make()
// writes the record string, the day and the hints of one screen before it creates the window, and
// showPrompt picks a hint, looks for its control and counts the show. Results are read back from
// the window and from the strShowCount setting. Settings, layout dictionary and roots are shared
// with other tests, so the fixture resets the first and takes its controls out again.
struct Hint {
    int tag;
    std::string detail;
};

// The keys are numbered by position, so two hints become prompt0 and prompt1, each a map with a
// tag and a detail. An empty vector gives an empty map, a screen without hints.
engine::ValueMap screenOf(const std::vector<Hint>& hints) {
    engine::ValueMap screen;
    for (size_t i = 0; i < hints.size(); ++i)
        screen["prompt" + std::to_string(i)] = engine::Value(
            engine::ValueMap{{"tag", engine::Value(hints[i].tag)}, {"detail", engine::Value(hints[i].detail)}});
    return screen;
}

class Prompts : public WidgetsTest {
public:
    // Clears the records and sets the stored day to today, so a test starts with zero counts
    // whatever ran before it.
    explicit Prompts(int height = 540) : WidgetsTest(height) {
        root_ = SceneLogin::singleton()->getLogin();
        UIConfig::writeStr("strShowCount", "");
        UIConfig::writeInt("PromptDayTime", today());
    }
    // The roots belong to singleton scenes, so a control left in place could be found by a later
    // test's search. Each control is detached first, then loses the reference that control() kept.
    ~Prompts() override {
        for (LControl* c : tagged_) {
            c->removeFromParent();
            c->release();
        }
        if (prompt_) prompt_->release();
        // Undoes the type set by the right-button test, since the settings object is shared.
        UIConfig::singeton()->verType = 0;
    }
    static int today() { return TimeManager::singleton()->GetDayTime(); }
    // Creates the window over the layout's own section with these home-screen hints.
    WFunctionPrompt* make(const std::vector<Hint>& home, const std::string& records = "", int day = today(),
                          int screen = SCENETYPE_HOME) {
        UIConfig::writeStr("strShowCount", records);
        UIConfig::writeInt("PromptDayTime", day);
        engine::ValueMap* dict = UIConfig::sharedDict();
        // This is a copy of the section: the changes below reach the layout only when it is stored
        // back, which must happen before create().
        engine::ValueMap section = (*dict)["wFunctionPrompt"].asValueMap();
        // The screen argument indexes this array, so its order has to follow the SCENETYPE_
        // values.
        static const char* const keys[] = {"Home", "Login", "Register", "Hall", "Game", "Match"};
        // Drops the hints of all six screens, both the layout's own and those of an earlier
        // make(), so that only the given ones are listed.
        for (const char* key : keys) section.erase(key);
        section[keys[screen]] = engine::Value(screenOf(home));
        (*dict)["wFunctionPrompt"] = engine::Value(section);
        if (prompt_) prompt_->release();
        prompt_ = WFunctionPrompt::create();
        add(prompt_);
        return prompt_;
    }
    // A control with the QV tag under the parent.
    LControl* control(engine::Node* parent, int tag, float x = 100, float y = 100, LControl* made = nullptr) {
        // A ready-made control, such as a check box, can be passed in; its reference then goes to
        // tagged_ and the destructor releases it. The 80 by 40 size set below is the base of the
        // positions the tests expect.
        LControl* c = made ? made : LControl::create();
        c->setQVTag(tag);
        c->setPosition(engine::Vec2(x, y));
        c->setContentSize(engine::Size(80, 40));
        parent->addChild(c);
        tagged_.push_back(c);
        return c;
    }
    // The "?" default tells a missing setting from an empty record string.
    std::string records() const { return UIConfig::readStr("strShowCount", "?"); }

    LControl* root_ = nullptr;
    WFunctionPrompt* prompt_ = nullptr;
    std::vector<LControl*> tagged_;
};

// A record is four digits, three for the tag and one for the count: the string splits into 0121,
// 0052 and 0121. Tag 12 stands at 1 and stays listed, tag 5 has reached the limit of 2 and drops
// out.
TEST_F(Prompts, TheLastRecordCountsAndHintsAtTheLimitAreNotListed) {
    make({{12, "十二"}, {5, "五"}}, "012100520121");
    EXPECT_FALSE(prompt_->isNewDay());
    EXPECT_EQ(prompt_->getShowCount(12), 1);
    EXPECT_EQ(prompt_->getShowCount(5), 2);
    const auto& list = prompt_->getList(SCENETYPE_HOME);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].tag, 12);
    EXPECT_EQ(list[0].shown, 1);
}

TEST_F(Prompts, AnotherDayListsEveryHintAndStartsTheRecordsAgain) {
    control(root_, 12);
    control(root_, 5, 300);
    make({{12, "十二"}, {5, "五"}}, "012100520121", today() - 1);
    EXPECT_TRUE(prompt_->isNewDay());
    EXPECT_EQ(UIConfig::readInt("PromptDayTime", 0), today());
    ASSERT_EQ(prompt_->getList(SCENETYPE_HOME).size(), 2u);
    prompt_->showPrompt(SCENETYPE_HOME);
    EXPECT_TRUE(prompt_->isVisible());
    int tag = prompt_->curPromptTag();
    char one[8];
    // Either hint may be picked, so the expected record is built from the tag shown: 0121 for tag
    // 12 or 0051 for tag 5. The old records must be gone.
    std::snprintf(one, sizeof one, "%03d1", tag);
    EXPECT_EQ(records(), one);
}

// The show raises the count from 1 to 2 and appends 0122 behind 0121 instead of replacing it,
// which is why the last record has to win. With the list empty the next call hides the window, yet
// curPromptTag keeps its old value.
TEST_F(Prompts, SecondShowRemovesTheHintAndAThirdHides) {
    control(root_, 12);
    make({{12, "十二"}}, "0121");
    prompt_->showPrompt(SCENETYPE_HOME);
    EXPECT_TRUE(prompt_->isVisible());
    EXPECT_EQ(prompt_->curPromptTag(), 12);
    EXPECT_TRUE(prompt_->getList(SCENETYPE_HOME).empty());
    EXPECT_EQ(records(), "01210122");
    prompt_->showPrompt(SCENETYPE_HOME);
    EXPECT_FALSE(prompt_->isVisible());
    EXPECT_EQ(prompt_->curPromptTag(), 12);
}

// A pick that hits the excluded tag still counts. The only hint goes to 1, then to 2, leaves the
// list, and nothing remains to show.
TEST_F(Prompts, ShowPromptExceptThreeAttemptsReachTheDailyLimit) {
    control(root_, 12);
    make({{12, "十二"}});
    prompt_->showPromptExcept(SCENETYPE_HOME, 12);
    EXPECT_FALSE(prompt_->isVisible());
    EXPECT_EQ(records(), "01210122");
    EXPECT_TRUE(prompt_->getList(SCENETYPE_HOME).empty());
}

// The excluded tag 40 is not the one picked, so the first attempt stands and writes a single
// record.
TEST_F(Prompts, AnotherTagStandsAtTheFirstAttempt) {
    control(root_, 12);
    make({{12, "十二"}});
    prompt_->showPromptExcept(SCENETYPE_HOME, 40);
    EXPECT_TRUE(prompt_->isVisible());
    EXPECT_EQ(records(), "0121");
}

struct RecordCase {
    const char* name;
    const char* records;
    int tag;
    int count;
};

class PromptRecords : public Prompts, public ::testing::WithParamInterface<RecordCase> {};

// The list size follows from the count: below 2 the hint is still offered, from 2 up it is not.
TEST_P(PromptRecords, OnlyWholeDigitRecordsCount) {
    const RecordCase& c = GetParam();
    make({{c.tag, "提示"}}, c.records);
    EXPECT_EQ(prompt_->getShowCount(c.tag), c.count);
    EXPECT_EQ(prompt_->getList(SCENETYPE_HOME).size(), c.count < 2 ? 1u : 0u);
}

// The strings are cut every four characters and a block with a non-digit is passed over without
// shifting the next ones. "01a201220131" gives 01a2, 0122 and 0131, so tag 13 has count 1; in
// "0121012" the three characters left over are ignored.
const RecordCase kRecords[] = {
    {"Valid", "0121", 12, 1},
    {"SignedRecordSkipped", "-0120121", 12, 1},
    {"PlusSkipped", "+121", 121, 0},
    {"LetterSkipped", "01a201220131", 13, 1},
    {"ShortLastRecordSkipped", "0121012", 12, 1},
    {"HighestThreeDigitTag", "9992", 999, 2},
    {"TextIsNoRecord", "hello world!", 12, 0},
    {"NineIsAbovetheLimit", "0129", 12, 9},
};

INSTANTIATE_TEST_SUITE_P(Prompts, PromptRecords, ::testing::ValuesIn(kRecords),
                         [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

// Tags 0, 1500 and -3 never enter the list. Tag 1200 does, but it does not fit the three digits of
// a record, so its count lives in the window alone and the setting stays empty; the limit of two
// shows still applies.
TEST_F(Prompts, TagsOutsideTheRangeAreIgnoredAndHighTagsCountForTheRunOnly) {
    control(root_, 1200);
    make({{0, "零"}, {1500, "太大"}, {-3, "负"}, {1200, "高"}});
    ASSERT_EQ(prompt_->getList(SCENETYPE_HOME).size(), 1u);
    prompt_->showPrompt(SCENETYPE_HOME);
    EXPECT_TRUE(prompt_->isVisible());
    EXPECT_EQ(prompt_->curPromptTag(), 1200);
    EXPECT_EQ(prompt_->getShowCount(1200), 1);
    EXPECT_EQ(records(), "");
    prompt_->showPrompt(SCENETYPE_HOME);
    EXPECT_TRUE(prompt_->isVisible());
    EXPECT_TRUE(prompt_->getList(SCENETYPE_HOME).empty());
}

TEST_F(Prompts, SearchGoesTwoLevelsDeep) {
    // Tag 0 marks no hint, so this control only adds a level: 12 sits two levels below the root
    // and 13 three. The expected position is the sum of the offsets, 50 + 10 and 60 + 20.
    LControl* child = control(root_, 0, 50, 60);
    LControl* grandchild = control(child, 12, 10, 20);
    LControl* deeper = control(grandchild, 13, 1, 1);
    (void)deeper;
    make({{12, "孙"}});
    prompt_->showPrompt(SCENETYPE_HOME);
    ASSERT_TRUE(prompt_->isVisible());
    // The window stands at the control's lower-left corner on screen.
    EXPECT_EQ(prompt_->getPosition(), engine::Vec2(60, 80));
    make({{13, "曾孙"}});
    prompt_->showPrompt(SCENETYPE_HOME);
    EXPECT_FALSE(prompt_->isVisible());
    // Not found: not counted.
    EXPECT_EQ(prompt_->getShowCount(13), 0);
    ASSERT_EQ(prompt_->getList(SCENETYPE_HOME).size(), 1u);
}

// With the anchor in the middle the position names the centre, so half the size comes off: 200 -
// 40 = 160 and 100 - 20 = 80.
TEST_F(Prompts, AnchoredControlsPointAtTheirLowerLeftCorner) {
    LControl* c = control(root_, 12, 200, 100);
    c->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    make({{12, "中"}});
    prompt_->showPrompt(SCENETYPE_HOME);
    EXPECT_EQ(prompt_->getPosition(), engine::Vec2(160, 80));
}

struct SkipCase {
    const char* name;
    bool hidden;
    bool ticked;
};

class PromptSkips : public Prompts, public ::testing::WithParamInterface<SkipCase> {};

// Unlike a control that is not found, one that is hidden or already ticked uses up its hint: a
// single call writes both records and empties the list.
TEST_P(PromptSkips, HiddenOrTickedControlsCountAsShown) {
    LCheckBox* box = LCheckBox::create();
    control(root_, 12, 100, 100, box);
    box->setVisible(!GetParam().hidden);
    box->setChecked(GetParam().ticked);
    make({{12, "勾"}});
    prompt_->showPrompt(SCENETYPE_HOME);
    EXPECT_FALSE(prompt_->isVisible());
    EXPECT_EQ(records(), "01210122");
    EXPECT_TRUE(prompt_->getList(SCENETYPE_HOME).empty());
}

const SkipCase kSkips[] = {{"Hidden", true, false}, {"Ticked", false, true}};

INSTANTIATE_TEST_SUITE_P(Prompts, PromptSkips, ::testing::ValuesIn(kSkips),
                         [](const ::testing::TestParamInfo<SkipCase>& info) { return std::string(info.param.name); });

TEST_F(Prompts, BubbleWidthFromTheTextLength) {
    control(root_, 12, 100, 100);
    // 23 letters at 6.5 each give 149.5; one letter more, below, and the bubble takes the width of
    // the text control instead.
    make({{12, "abcdefghijklmnopqrstuvw"}});
    prompt_->showPrompt(SCENETYPE_HOME);
    EXPECT_FLOAT_EQ(prompt_->getBubble()->getContentSize().width, 149.5f);
    EXPECT_FLOAT_EQ(prompt_->getBubble()->getContentSize().height, prompt_->getText()->getTextHeight() + 18.f);
    make({{12, "abcdefghijklmnopqrstuvwx"}});
    prompt_->showPrompt(SCENETYPE_HOME);
    EXPECT_FLOAT_EQ(prompt_->getBubble()->getContentSize().width, prompt_->getText()->getContentSize().width);
    EXPECT_EQ(prompt_->getText()->getPosition(), engine::Vec2(5, 8));
}

TEST_F(Prompts, LowControlsGetTheDownArrowOnTheirTopEdge) {
    control(root_, 12, 100, 100);
    make({{12, "abc"}});
    prompt_->showPrompt(SCENETYPE_HOME);
    LImage* arrow = prompt_->getArrow();
    float aw = arrow->getContentSize().width, ah = arrow->getContentSize().height;
    EXPECT_GT(aw, 0);
    // Positions are relative to the window at the control's lower-left corner: the arrow is
    // centred on half the width of 80 and starts 5 below the top edge at 40.
    EXPECT_EQ(arrow->getPosition(), engine::Vec2(40 - aw / 2, 35));
    // Left half: the bubble moves left by a fifth of its width and up by the arrow less 8.
    float bw = prompt_->getBubble()->getContentSize().width;
    EXPECT_NEAR(prompt_->getBubble()->getPositionX(), 40 - aw / 2 - bw * 0.2f, 0.01);
    EXPECT_NEAR(prompt_->getBubble()->getPositionY(), 35 + ah - 8, 0.01);
}

TEST_F(Prompts, HidesTenSecondsAfterTheAsk) {
    control(root_, 12);
    make({{12, "十秒"}});
    prompt_->showPrompt(SCENETYPE_HOME);
    // Steps of 30 ms end the loop at 9990, just short of the limit; two more frames reach 10050
    // and pass it.
    const int start = tick();
    while (tick() - start < 9990) frame(30);
    EXPECT_TRUE(prompt_->isVisible());
    frames(2, 30);
    EXPECT_FALSE(prompt_->isVisible());
}

// With verType 1 the game screen's list gets an extra entry, tag 599, behind the configured one.
// Without a root neither hint is found, so the window stays hidden and nothing is counted.
TEST_F(Prompts, RightButtonHintForPlatformTypeOneAndNoTableRootYet) {
    UIConfig::singeton()->verType = 1;
    make({{51, "托管"}}, "", today(), SCENETYPE_GAME);
    const auto& list = prompt_->getList(SCENETYPE_GAME);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].tag, 599);
    EXPECT_EQ(list[1].detail, "您还可以使用右键来出牌");
    prompt_->showPrompt(SCENETYPE_GAME);
    EXPECT_FALSE(prompt_->isVisible());
    EXPECT_EQ(records(), "");
}

// The root is given as a function because the table is set up before the tests run; the pointer is
// fetched in the test body, once the scenes are there.
struct RootCase {
    const char* name;
    int screen;
    LControl* (*root)();
};

class PromptRoots : public Prompts, public ::testing::WithParamInterface<RootCase> {};

TEST_P(PromptRoots, EachScreenSearchesItsOwnRoot) {
    LControl* root = GetParam().root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(WFunctionPrompt::rootOf(GetParam().screen), root);
    control(root, 77);
    make({{77, "这里"}}, "", today(), GetParam().screen);
    prompt_->showPrompt(GetParam().screen);
    EXPECT_TRUE(prompt_->isVisible());
    EXPECT_EQ(prompt_->curPromptTag(), 77);
}

// The lambdas capture nothing, so they convert to plain function pointers, and the casts give them
// the one return type the field needs.
const RootCase kRoots[] = {
    {"LoginPanel", SCENETYPE_LOGIN, [] { return static_cast<LControl*>(SceneLogin::singleton()->getLogin()->getLoginPanel()); }},
    {"Register", SCENETYPE_REGISTER, [] {
         // The registration window is made when it is first opened.
         WLogin* login = SceneLogin::singleton()->getLogin();
         if (!login->getRegister()) login->onRegisterClick(nullptr, engine::Vec2());
         return static_cast<LControl*>(login->getRegister());
     }},
    {"HallBack", SCENETYPE_HALL, [] { return static_cast<LControl*>(SceneHall::singleton()->getBack()); }},
};

INSTANTIATE_TEST_SUITE_P(Prompts, PromptRoots, ::testing::ValuesIn(kRoots),
                         [](const ::testing::TestParamInfo<RootCase>& info) { return std::string(info.param.name); });

// The control at y 600 needs the taller screen; it would lie above the top of a 540 one.
class TallPrompts : public Prompts {
public:
    TallPrompts() : Prompts(720) {}
};

TEST_F(TallPrompts, TopRightControlGetsTheUpArrowAndTheBubbleStaysOnScreen) {
    control(root_, 12, 900, 600);
    make({{12, "右上角的按钮可以打开设置窗口"}});
    prompt_->showPrompt(SCENETYPE_HOME);
    ASSERT_TRUE(prompt_->isVisible());
    EXPECT_EQ(prompt_->getArrow()->getPosition(), engine::Vec2(-6, -20));
    LWindow* bubble = prompt_->getBubble();
    float bw = bubble->getContentSize().width, bh = bubble->getContentSize().height;
    // 0.7 of the width to the left would end past the right edge: moved back inside.
    ASSERT_GT(900 - 6 - bw * 0.7f + bw, 960);
    EXPECT_NEAR(bubble->getWorldPosition().x, 960 - bw, 0.01);
    // Mirror of the low control: the bubble hangs below, its top edge at -12, overlapping the
    // arrow's lower end by 8.
    EXPECT_NEAR(bubble->getPositionY(), -20 - (bh - 8), 0.01);
}

} // namespace
} // namespace corewin_test
