// The task window and its message handlers: tabs and rows from the records, the sort, the row
// buttons' requests at the loopback game server and their actions, the badge and the popup.
#include <gtest/gtest.h>

#include <cstring>

#include "CommonLayout.h"
#include "Hall/SceneHall.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LLabelTTF.h"
#include "LListItem.h"
#include "LListView.h"
#include "LPlistReader.h"
#include "Packets/AllPackets.h"
#include "Packets/PacketCatalogue.h"
#include "Reward/RewardHandlers.h"
#include "Reward/WTask.h"
#include "RewardFixture.h"
#include "Shop/WMall.h"
#include "UIConfig.h"
#include "LUIManager.h"
#include "WMsgBox.h"
#include "WRedPoint.h"

namespace reward_test {
namespace {

using Packets::TASKINFO;

// Builds a record as the server would send it. Everything not set stays zero from the memset, and
// the defaults make a task with action 0, no progress and an empty link. The id is part of the
// name, so a failing row can be recognised.
TASKINFO task(uint32_t id, int tab, int state, int action = 0, uint32_t done = 0, uint32_t goal = 0,
              const char* link = "") {
    TASKINFO t;
    std::memset(&t, 0, sizeof t);
    t.taskId = id;
    t.tab = static_cast<uint8_t>(tab);
    t.flag = static_cast<uint8_t>(state);
    t.action = static_cast<uint8_t>(action);
    t.data1 = done;
    t.data2 = goal;
    std::snprintf(t.name, sizeof t.name, "任务%u", id);
    std::snprintf(t.reward, sizeof t.reward, "%s", "1000金币");
    std::snprintf(t.link, sizeof t.link, "%s", link);
    return t;
}

// A host that records shares and pages.
class ShareHost : public shop_test::ProviderHost {
public:
    // Joins the five texts with | in the order they were passed, so a test can compare a whole
    // share, order included, with one string.
    void shareToQQ(const char* a, const char* b, const char* c, const char* d, const char* e) override {
        shares.push_back(std::string(a) + "|" + b + "|" + c + "|" + d + "|" + e);
    }
    std::vector<std::string> shares;
};

// Gives each test an empty, hidden task window that is part of the scene. The window itself is
// shared through the layout, so constructor and destructor both clear it. The helpers send records
// through the real message handlers and read the result back from rows, tabs and badge.
class Tasks : public RewardTest {
protected:
    Tasks() {
        HostBridge::install(&share_);
        window()->clearTaskList();
        window()->showList(nullptr);
        window()->setVisible(false);
        window()->getRewardPopup()->setVisible(false);
        if (!window()->getParent()) scene()->getUIManager()->addControl(window());
    }
    ~Tasks() override {
        window()->clearTaskList();
        window()->showList(nullptr);
        window()->setVisible(false);
        if (window()->getParent()) window()->getParent()->removeChild(window(), false);
        // The recording host is a member of this object and is about to be destroyed, so the
        // fixture's own host is installed again first.
        HostBridge::install(&provider_);
    }
    WTask* window() const { return layout()->m_pTask; }
    void list(const std::vector<TASKINFO>& tasks) {
        Packets::SCTaskList message;
        message.count = static_cast<int16_t>(tasks.size());
        // Allocates at least one element, so an empty list still hands the handler a real array,
        // with a count of 0.
        message.tasks = new TASKINFO[tasks.size() ? tasks.size() : 1];
        for (size_t i = 0; i < tasks.size(); ++i) message.tasks[i] = tasks[i];
        EXPECT_EQ(Packets::SCTaskListHandle::Execute(&message, nullptr), 2);
    }
    void update(uint16_t id, int state, uint32_t done, bool details = false, int tab = 0, int action = 0) {
        Packets::SCTaskInfo message;
        message.taskId = id;
        message.flag = static_cast<uint8_t>(state);
        message.data1 = done;
        message.details = details ? 1 : 0;
        message.tab = static_cast<uint8_t>(tab);
        message.action = static_cast<uint8_t>(action);
        // The message's icon is wider than the record's: 0x10003 is stored as 3, which the test of
        // a new tab checks.
        message.icon = 0x10003;
        std::snprintf(message.name, sizeof message.name, "新任务%u", id);
        EXPECT_EQ(Packets::SCTaskInfoHandle::Execute(&message, nullptr), 2);
    }
    // The action button of the row with that tag, in any tab list.
    LButton* buttonOf(int tag) {
        for (LListView* view : window()->tabLists())
            for (engine::Node* row : view->getChildren())
                if (row->getTag() == tag) {
                    engine::Node* bar = static_cast<LListItem*>(row)->getSubitem(0);
                    for (engine::Node* c : bar->getChildren())
                        if (auto* b = dynamic_cast<LButton*>(c)) return b;
                }
        return nullptr;
    }
    std::string progressOf(LButton* button) {
        for (engine::Node* c : button->getChildren())
            if (auto* l = dynamic_cast<LLabelTTF*>(c)) return l->getCaption();
        // A marker instead of an empty text, so a button without a label can be told from one
        // whose label is empty.
        return "<none>";
    }
    // The argument is the position of the tab in the window, not the tab number of the records:
    // position 0 can hold tab number 2.
    std::vector<int> rowTags(size_t tab) {
        std::vector<int> tags;
        for (engine::Node* row : window()->tabLists().at(tab)->getChildren()) tags.push_back(row->getTag());
        return tags;
    }
    // Reads the x position from the loaded layout, so the expected tab places follow a changed
    // layout and are not fixed in the test.
    float layoutX(const char* key) {
        engine::ValueMap* s = LControl::getSectionByKey(LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox"), "WTask");
        engine::Vec2 p;
        LPlistReader::readPoint(*LControl::getSectionByKey(s, key), "pos", p);
        return p.x;
    }
    int badge() { return SceneHall::singleton()->getTaskBadge()->getCount(); }
    ShareHost share_;
};

TEST_F(Tasks, TabsFollowTheSortedRecords) {
    // The sort puts the states in the order 2, 1, 0, so the records become 3, 2, 1. Tabs are made
    // in the order their numbers first turn up, which gives tab 2 and then tab 0, and tab 2 holds
    // the rows 3 and 1.
    list({task(1, 2, 0), task(2, 0, 1), task(3, 2, 2)});
    ASSERT_EQ(window()->tabNumbers(), (std::vector<int>{2, 0}));
    EXPECT_FLOAT_EQ(window()->tabs()[0]->getPositionX(), layoutX("cbTask2"));
    // The second tab stands 185 to the right of the place the layout gives for its key.
    EXPECT_FLOAT_EQ(window()->tabs()[1]->getPositionX(), layoutX("cbTask0") + 185);
    EXPECT_EQ(rowTags(0), (std::vector<int>{3, 1}));
    EXPECT_EQ(rowTags(1), (std::vector<int>{2}));
    // The first tab is the one shown.
    EXPECT_TRUE(window()->tabs()[0]->isChecked());
    EXPECT_TRUE(window()->tabLists()[0]->isVisible());
    EXPECT_FALSE(window()->tabLists()[1]->isVisible());
    window()->onCbTabClick(window()->tabs()[1], engine::Vec2());
    EXPECT_FALSE(window()->tabLists()[0]->isVisible());
    EXPECT_TRUE(window()->tabLists()[1]->isVisible());
    // A rebuild keeps the chosen tab.
    window()->showList(nullptr);
    EXPECT_TRUE(window()->tabs()[1]->isChecked());
}

TEST_F(Tasks, TheSortIsStableByStateGroup) {
    // The groups come in the order of states 2, 1, 0, 3, 4. Tasks 3 and 7 share state 2, and 2 and
    // 5 share state 1; both pairs keep the order in which they arrived.
    list({task(1, 0, 3), task(2, 0, 1), task(3, 0, 2), task(4, 0, 4), task(5, 0, 1), task(6, 0, 0), task(7, 0, 2)});
    std::vector<uint32_t> ids;
    for (const TASKINFO& t : window()->m_vTaskList) ids.push_back(t.taskId);
    EXPECT_EQ(ids, (std::vector<uint32_t>{3, 7, 2, 5, 6, 1, 4}));
}

// One row of the table: the state, action and progress of a task, and the layout key and progress
// text its button must show. The name becomes part of the test name and so must be unique.
struct ButtonCase {
    const char* name;
    int state;
    int action;
    uint32_t done, goal;
    const char* key;
    const char* progress;
};

class Buttons : public Tasks, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(Buttons, LayoutKeyAndProgress) {
    const ButtonCase& c = GetParam();
    list({task(9, 0, c.state, c.action, c.done, c.goal)});
    LButton* b = buttonOf(9);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getLayoutKey(), c.key);
    EXPECT_EQ(progressOf(b), c.progress);
    // A button in state 4 takes no touch; in the other states listed below it does.
    EXPECT_EQ(b->isCanTouch(), c.state != 4);
}

INSTANTIATE_TEST_SUITE_P(
    States, Buttons,
    ::testing::Values(ButtonCase{"Open", 0, 0, 0, 0, "btnAct0", "<none>"},
                      ButtonCase{"ActionWithoutProgress", 1, 3, 0, 0, "btnAct5", "<none>"},
                      ButtonCase{"AskAgainZeroOfZero", 1, 0, 0, 0, "btnAct1", "0/0"},
                      ButtonCase{"Progress", 1, 3, 500, 1000, "btnAct1", "500/1000"},
                      ButtonCase{"RewardWaiting", 2, 0, 0, 0, "btnAct2", "<none>"},
                      ButtonCase{"Share", 3, 0, 0, 0, "btnAct3", "<none>"},
                      ButtonCase{"Completed", 4, 0, 0, 0, "btnAct4", "<none>"}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

struct TapCase {
    const char* name;
    int state;
    int action;
    uint16_t id;  // 0: nothing is sent
};

class Taps : public Tasks, public ::testing::WithParamInterface<TapCase> {};

// Clicks the row's button and reads what reaches the loopback server. The id 0x1234 has two
// different bytes, so the expected body 34 12 also proves that the low byte goes first.
TEST_P(Taps, RequestAtTheServer) {
    const TapCase& c = GetParam();
    list({task(0x1234, 0, c.state, c.action, 1, 5)});
    window()->onBtnActivityClick(buttonOf(0x1234), engine::Vec2());
    std::vector<uint8_t> body;
    if (c.id) {
        ASSERT_TRUE(sent(c.id, body));
        EXPECT_EQ(body, (std::vector<uint8_t>{0x34, 0x12}));
    } else {
        // Nothing can be waited for here, so the test watches for a short while that no task
        // request comes.
        EXPECT_FALSE(sent(Packets::Id::CSTaskInfo, body, 150));
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, Taps,
    ::testing::Values(TapCase{"AcceptOpen", 0, 0, Packets::Id::CSTaskInfo},
                      TapCase{"AskAgainInProgress", 1, 0, Packets::Id::CSTaskInfo},
                      TapCase{"ClaimReward", 2, 0, Packets::Id::CSDelTask},
                      TapCase{"CompletedSendsNothing", 4, 0, 0},
                      TapCase{"OtherKindSendsNothing", 1, 9, 0}),
    [](const ::testing::TestParamInfo<TapCase>& info) { return std::string(info.param.name); });

TEST_F(Tasks, AButtonOfNoRecordDoesNothing) {
    list({task(5, 0, 0)});
    // This button is in no list and its tag matches no record, so the handler has to give up at
    // the lookup of the task.
    LButton* stray = LButton::create();
    stray->setTag(77);
    window()->onBtnActivityClick(stray, engine::Vec2());
    stray->release();
    std::vector<uint8_t> body;
    EXPECT_FALSE(sent(Packets::Id::CSTaskInfo, body, 150));
}

struct LinkCase {
    const char* name;
    const char* link;
    bool opened;
};

class Links : public Tasks, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(Links, OnlyWebAddressesOpen) {
    list({task(4, 0, 1, 4, 0, 0, GetParam().link)});
    // Calls made to the host before the click are dropped, so the comparison sees just those
    // caused by the button.
    share_.calls.clear();
    window()->onBtnActivityClick(buttonOf(4), engine::Vec2());
    if (GetParam().opened) {
        EXPECT_EQ(share_.calls, (std::vector<std::string>{std::string("url:") + GetParam().link}));
    } else {
        EXPECT_TRUE(share_.calls.empty());
    }
}

// The links go through a task of action 4 in state 1. The two web addresses must reach the host
// unchanged, query part included; the other schemes and the empty link must cause no call.
INSTANTIATE_TEST_SUITE_P(Kind4, Links,
                         ::testing::Values(LinkCase{"Http", "http://127.0.0.1/act", true},
                                           LinkCase{"Https", "https://example.invalid/a?b=1", true},
                                           LinkCase{"Telephone", "tel:10086", false},
                                           LinkCase{"Script", "javascript:alert(1)", false},
                                           LinkCase{"Empty", "", false}),
                         [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

TEST_F(Tasks, AShareCarriesTheFiveTexts) {
    list({task(6, 0, 3)});
    window()->onBtnActivityClick(buttonOf(6), engine::Vec2());
    ASSERT_EQ(share_.shares.size(), 1u);
    EXPECT_EQ(share_.shares[0],
              "鹤翁牛牛!|完成了任务!|imageUrl|http://127.0.0.1:9180/share/task.png|http://127.0.0.1:9180/share/");
}

TEST_F(Tasks, APayTaskOffersQuickPayAtPointTen) {
    sellNothing();
    list({task(8, 0, 1, 1, 0, 0)});
    window()->onBtnActivityClick(buttonOf(8), engine::Vec2());
    // The pay point travels as a tag on the window's close button, which is why the test looks for
    // 10 there.
    EXPECT_EQ(window()->getCloseButton()->getQVTag(), 10);
    // Nothing to buy through quick pay: the mall's fallback asks for the official build.
    EXPECT_TRUE(msgShown());
    layout()->m_pMsgBox->setVisible(false);
}

TEST_F(Tasks, BadgeCountsOpenAndWaitingAfterAListThenWaitingAfterAnUpdate) {
    // After a list the badge counts states 0 and 2, here tasks 1 and 3. After an update it counts
    // state 2 alone: task 3 is left, and once that has moved to state 3 the count is 0 and the
    // badge is hidden.
    list({task(1, 0, 0), task(2, 0, 1), task(3, 0, 2), task(4, 0, 3)});
    EXPECT_EQ(badge(), 2);
    update(2, 1, 3);
    EXPECT_EQ(badge(), 1);
    update(3, 3, 0);
    EXPECT_EQ(badge(), 0);
    EXPECT_FALSE(SceneHall::singleton()->getTaskBadge()->isVisible());
}

TEST_F(Tasks, TheSameListTwiceHoldsEachTaskTwiceWithOneRowEach) {
    std::vector<TASKINFO> tasks{task(1, 0, 0), task(2, 0, 1)};
    list(tasks);
    // A list adds its records to those already held, it does not replace them: two lists of two
    // give four records. Rows are made once per task id, so there are still two.
    list(tasks);
    EXPECT_EQ(window()->m_vTaskList.size(), 4u);
    EXPECT_EQ(window()->tabLists().at(0)->getCount(), 2);
}

TEST_F(Tasks, AnUpdateOfANewTabAddsItAtOnceAndARemovalBeforeARebuildLeavesTheRow) {
    list({task(1, 0, 0)});
    // An update with details for an unknown id adds a record. Tab 3 does not exist yet, so it is
    // created at once, but stays hidden because the first tab is still the chosen one.
    update(50, 1, 2, true, 3, 0);
    ASSERT_EQ(window()->tabNumbers(), (std::vector<int>{0, 3}));
    EXPECT_FALSE(window()->tabLists()[1]->isVisible());
    EXPECT_EQ(window()->m_vTaskList.back().icon, 3);
    EXPECT_EQ(rowTags(1), (std::vector<int>{50}));
    Packets::SCDelTask del;
    del.taskId = 50;
    EXPECT_EQ(Packets::SCDelTaskHandle::Execute(&del, nullptr), 2);
    // The removal takes the record away while the row stays in its tab. The next showList builds
    // from the records alone, so the row goes and tab 3, now without tasks, goes with it.
    EXPECT_EQ(window()->m_vTaskList.size(), 1u);
    EXPECT_EQ(rowTags(1), (std::vector<int>{50}));
    window()->showList(nullptr);
    EXPECT_EQ(window()->tabNumbers(), (std::vector<int>{0}));
}

TEST_F(Tasks, RemovalsTakeTheRowOrChangeNothing) {
    list({task(1, 0, 0), task(2, 0, 1)});
    Packets::SCDelTask del;
    // An unknown id leaves the records as they are. For a task that came with the list, the
    // removal takes record and row together, without a rebuild.
    del.taskId = 99;
    Packets::SCDelTaskHandle::Execute(&del, nullptr);
    EXPECT_EQ(window()->m_vTaskList.size(), 2u);
    del.taskId = 2;
    Packets::SCDelTaskHandle::Execute(&del, nullptr);
    EXPECT_EQ(window()->m_vTaskList.size(), 1u);
    EXPECT_EQ(rowTags(0), (std::vector<int>{1}));
}

TEST_F(Tasks, AnUpdateOfAKindOtherThanFourKeepsTheLink) {
    list({task(1, 0, 1, 4, 0, 0, "http://127.0.0.1/keep")});
    // The update brings details and changes the action from 4 to 3. The link from the list has to
    // survive this.
    update(1, 1, 1, true, 0, 3);
    EXPECT_STREQ(window()->m_vTaskList[0].link, "http://127.0.0.1/keep");
    EXPECT_EQ(window()->m_vTaskList[0].action, 3);
}

TEST_F(Tasks, AClaimedTaskSinksAtTheNextShowing) {
    list({task(1, 0, 1), task(2, 0, 1)});
    // The window is hidden, so the update only notes that a rebuild is due and the rows keep their
    // order. Showing the window sorts task 1, now in state 3, behind task 2 in state 1 and takes
    // the note back.
    update(1, 3, 0);
    EXPECT_EQ(rowTags(0), (std::vector<int>{1, 2}));
    EXPECT_EQ(window()->rebuildOnShow(), 1);
    window()->setVisible(true);
    EXPECT_EQ(rowTags(0), (std::vector<int>{2, 1}));
    EXPECT_EQ(window()->rebuildOnShow(), 0);
}

class Popup : public Tasks, public ::testing::WithParamInterface<int> {};

TEST_P(Popup, ItemsSpreadEvenly) {
    Packets::SCTaskPrize prize;
    int n = GetParam();
    // At most 32 prizes are sent, so the parameter 40 tests a full message. With 0 the popup must
    // still open, without any item.
    prize.count = static_cast<uint8_t>(n > 32 ? 32 : n);
    for (int k = 0; k < prize.count; ++k) {
        std::snprintf(prize.names[k], sizeof prize.names[k], "物品%d", k);
        prize.counts[k] = 100 + k;
    }
    EXPECT_EQ(Packets::SCTaskPrizeHandle::Execute(&prize, nullptr), 2);
    ASSERT_TRUE(window()->getRewardPopup()->isVisible());
    const auto& items = window()->rewardItems();
    ASSERT_EQ(items.size(), size_t(prize.count));
    if (n == 1) {
        float back = window()->getRewardBack()->getContentSize().width;
        float w = items[0]->getContentSize().width;
        // A single item is centred, and the half is cut to a whole number: a back 500 wide and an
        // item 101 wide would give 199, not 199.5.
        EXPECT_FLOAT_EQ(items[0]->getPositionX(), static_cast<int>((back - w) / 2));
    }
    // Not a VIP: the offer and both buttons.
    EXPECT_TRUE(window()->getCancelButton()->isVisible());
    window()->onBtnClick(window()->getCancelButton(), engine::Vec2());
    EXPECT_FALSE(window()->getRewardPopup()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Counts, Popup, ::testing::Values(1, 0, 40),
                         ::testing::PrintToStringParamName());

TEST_F(Tasks, TheHallButtonShowsTheWindowAndClearsTheBadge) {
    list({task(1, 0, 0)});
    ASSERT_EQ(badge(), 1);
    // Opening the window counts as having seen the tasks: the badge drops to 0 although task 1 is
    // still open.
    SceneHall::singleton()->onbtnTaskClick(nullptr, engine::Vec2());
    EXPECT_TRUE(window()->isVisible());
    EXPECT_EQ(badge(), 0);
    window()->onBtnClick(window()->getCloseButton(), engine::Vec2());
    EXPECT_FALSE(window()->isVisible());
}

} // namespace
} // namespace reward_test
