// The leaderboards (both tabs), the reward centre, the tasks, the bull-luck box, the notice board
// (both tabs), the activity centre and the flower donation on screen at the three layout heights.
#include <gtest/gtest.h>

#include "CommonLayout.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LImage.h"
#include "LListItem.h"
#include "LListView.h"
#include "RewardFixture.h"
#include "Reward/WGiftBagCentre.h"
#include "Reward/WLeaderboard.h"
#include "Screenshot.h"
#include "WReliefMsgBox.h"
#include "Reward/WNiuqiBox.h"
#include "Reward/WTask.h"
#include "Reward/WActivity.h"
#include "Reward/WDonateFlower.h"
#include "Reward/WNotice.h"
#include "Hall/SceneHall.h"
#include "Hall/WRoomList.h"
#include "engine/ProgressTimer.h"
#include "GameScene.h"
#include "LUIManager.h"
#include "UIConfig.h"
#include <cstring>

namespace reward_test {
namespace {

const engine::Color4B kTabUp(90, 90, 110, 255);
const engine::Color4B kTabDown(220, 160, 40, 255);
const engine::Color4B kGoldMedal(250, 200, 40, 255);
const engine::Color4B kCopperMedal(205, 130, 70, 255);

// Runs each scene once per layout height. The parameter goes to the fixture as the height, and the
// second argument turns pixels on so that screenshots can be read back.
class RewardPixels : public RewardTest, public ::testing::WithParamInterface<int> {
protected:
    RewardPixels() : RewardTest(GetParam(), true) {}
    // Saves the current picture in the test's directory and loads it again. The checks are EXPECTs
    // because an ASSERT cannot be used in a function that returns a value, so a failed screenshot
    // lets the test go on to its pixel checks.
    support::PngImage shot(const std::string& name) {
        std::string path = dir_.file(name + ".png");
        EXPECT_TRUE(director_->screenshot(path));
        support::PngImage image;
        EXPECT_TRUE(image.load(path));
        return image;
    }
    ::testing::AssertionResult at(const support::PngImage& image, const engine::Vec2& p, const engine::Color4B& c) {
        engine::Color4B got = image.atDesign(p.x, p.y, 960, height_);
        if (support::colorNear(got, c, 16)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "at " << p.x << "," << p.y << ": " << support::describe(got)
                                             << " instead of " << support::describe(c);
    }
    // The medal of a board row: left of its centre, inside the disc and away from most stars.
    engine::Vec2 medalPoint(LListView* list, size_t row) {
        // Takes the first image among the direct children of the row's first cell as the medal.
        // Another image placed before it in the tree would be measured instead. A row without an
        // image gives the point 0,0.
        auto* item = dynamic_cast<LListItem*>(list->getChildren().at(row));
        engine::Node* window = item->getSubitem(0);
        for (engine::Node* c : window->getChildren())
            if (auto* medal = dynamic_cast<LImage*>(c)) {
                engine::Vec2 p = centreOf(medal);
                return engine::Vec2(p.x - 14, p.y);
            }
        return engine::Vec2();
    }
};

TEST_P(RewardPixels, BothBoardsAndTheCentre) {
    layout()->queryLeaderboard();
    // The replies have to be in before the board is shown, because the medal checks below need
    // filled rows. Rows 0 and 2 are the first and third entries of the default "tdgold" answer.
    ASSERT_TRUE(settle());
    layout()->showLeaderboard();
    frames(2);
    support::PngImage total = shot("leaderboard_total");
    EXPECT_TRUE(at(total, centreOf(board()->getTotalGoldTab()), engine::Color4B(43, 43, 43, 255)));
    EXPECT_TRUE(at(total, centreOf(board()->getYesterdayTab()), engine::Color4B(56, 68, 85, 255)));
    EXPECT_TRUE(at(total, medalPoint(board()->getTotalGoldList(), 0), engine::Color4B(46, 134, 193, 255)));
    EXPECT_TRUE(at(total, medalPoint(board()->getTotalGoldList(), 2), engine::Color4B(31, 107, 58, 255)));

    board()->getYesterdayTab()->setChecked(true);
    // No touch is simulated, so the test does both halves of a tap itself: it checks the tab and
    // then calls the handler that swaps the lists.
    board()->onCbYesterdayEarn(board()->getYesterdayTab(), engine::Vec2());
    frames(2);
    support::PngImage win = shot("leaderboard_win");
    EXPECT_TRUE(at(win, centreOf(board()->getYesterdayTab()), engine::Color4B(219, 176, 65, 255)));
    EXPECT_TRUE(at(win, centreOf(board()->getTotalGoldTab()), engine::Color4B(253, 246, 227, 255)));
    EXPECT_TRUE(at(win, medalPoint(board()->getYesterdayList(), 0), engine::Color4B(46, 134, 193, 255)));
    EXPECT_FALSE(board()->getTotalGoldList()->isVisible());
    board()->setVisible(false);

    layout()->m_pReliefMsgBox->m_nThreshold = 200000;
    // The threshold and the tries left today make the relief row appear. With the two bags of the
    // answer below that gives three rows, and the relief row is the one at index 2.
    layout()->m_pReliefMsgBox->m_btLeftToday = 2;
    answer("/giftbag/query", "10002#首充礼包#首次充值送<C=$00FFFF>50000金币</>|2001#新手礼包#2000金币和1个喇叭");
    centre()->httpRequest(2, 0, 0);
    ASSERT_TRUE(settle());
    centre()->setVisible(true);
    frames(2);
    support::PngImage gifts = shot("centre");
    // The first-charge bag shows its own icon (bag3: purple), the relief row its red one.
    LListView* list = centre()->getList();
    ASSERT_GE(list->getCount(), 3);
    // Same search as for the medals, but the sample lies 12 units off the icon's centre on both
    // axes, to hit the ground of the icon and not the drawing in its middle.
    auto iconCentre = [&](size_t row) {
        auto* item = dynamic_cast<LListItem*>(list->getChildren().at(row));
        for (engine::Node* c : item->getSubitem(0)->getChildren())
            if (auto* icon = dynamic_cast<LImage*>(c)) {
                engine::Vec2 p = centreOf(icon);
                return engine::Vec2(p.x - 12, p.y - 12);
            }
        return engine::Vec2();
    };
    EXPECT_TRUE(at(gifts, iconCentre(0), engine::Color4B(24, 85, 46, 255)));
    EXPECT_TRUE(at(gifts, iconCentre(2), engine::Color4B(155, 44, 32, 255)));
    // The relief box is shared by the tests, so its values go back to zero; otherwise a later test
    // would find a relief row it did not ask for.
    layout()->m_pReliefMsgBox->m_nThreshold = 0;
    layout()->m_pReliefMsgBox->m_btLeftToday = 0;
    // With REWARD_SHOTS set to an existing directory the pictures are moved there. The height is
    // added to the name, as in leaderboard_total_540.png, so the three runs do not overwrite each
    // other.
    if (const char* keep = std::getenv("REWARD_SHOTS")) {
        for (const char* n : {"leaderboard_total", "leaderboard_win", "centre"})
            std::rename(dir_.file(std::string(n) + ".png").c_str(),
                        (std::string(keep) + "/" + n + "_" + std::to_string(GetParam()) + ".png").c_str());
    }
}

TEST_P(RewardPixels, TaskTabsAndThePopup) {
    WTask* tasks = layout()->m_pTask;
    if (!tasks->getParent()) scene()->getUIManager()->addControl(tasks);
    engine::ValueMap* box = LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox");
    tasks->LWindow::readFromPlist(box, "WTask");
    tasks->clearTaskList();
    auto task = [](uint32_t id, int tab, int state, uint32_t done, uint32_t goal) {
        Packets::TASKINFO t;
        // Clears the whole record first, so the fields not set below are zero and its texts are
        // empty. The text fields are fixed arrays, and snprintf cuts a text that is too long and
        // still ends it.
        std::memset(&t, 0, sizeof t);
        t.taskId = id;
        t.tab = static_cast<uint8_t>(tab);
        t.flag = static_cast<uint8_t>(state);
        t.data1 = done;
        t.data2 = goal;
        t.icon = 1;
        std::snprintf(t.name, sizeof t.name, "任务%u", id);
        std::snprintf(t.description, sizeof t.description, "%s", "赢三局牌");
        std::snprintf(t.reward, sizeof t.reward, "%s", "5000金币");
        return t;
    };
    // The records are put straight into the window, without the message handler, so showList has
    // to be called to build tabs and rows from them. Three tasks go to tab 0 and one to tab 1,
    // which gives the two tabs compared below.
    tasks->m_vTaskList = {task(1, 0, 2, 3, 3), task(2, 0, 1, 1, 3), task(3, 0, 0, 0, 0), task(4, 1, 4, 0, 0)};
    tasks->showList(nullptr);
    // Selects the first tab by hand, so the picture does not depend on the tab an earlier test
    // left chosen.
    tasks->onCbTabClick(tasks->tabs()[0], engine::Vec2());
    tasks->setVisible(true);
    frames(2);
    support::PngImage tabs = shot("tasks");
    EXPECT_TRUE(at(tabs, centreOf(tasks->tabs()[0]), engine::Color4B(219, 176, 65, 255)));
    EXPECT_TRUE(at(tabs, centreOf(tasks->tabs()[1]), engine::Color4B(56, 68, 85, 255)));
    TASKREWARD reward;
    reward.count = 3;
    for (int k = 0; k < 3; ++k) {
        reward.names[k] = "金币";
        reward.counts[k] = 1000 * (k + 1);
    }
    tasks->showTaskReward(reward);
    frames(2);
    support::PngImage popup = shot("task_reward");
    // The popup covers the tabs.
    EXPECT_FALSE(at(popup, centreOf(tasks->getRewardBack()), kTabDown));
    EXPECT_EQ(tasks->rewardItems().size(), 3u);
    // The task window is shared too: popup and window are hidden, the records dropped, the rows
    // rebuilt from the empty list, and the window taken out of the scene, so that the next test
    // starts with nothing.
    tasks->getRewardPopup()->setVisible(false);
    tasks->setVisible(false);
    tasks->clearTaskList();
    tasks->showList(nullptr);
    if (tasks->getParent()) tasks->getParent()->removeChild(tasks, false);
    if (const char* keep = std::getenv("REWARD_SHOTS")) {
        for (const char* n : {"tasks", "task_reward"})
            std::rename(dir_.file(std::string(n) + ".png").c_str(),
                        (std::string(keep) + "/" + n + "_" + std::to_string(GetParam()) + ".png").c_str());
    }
}

TEST_P(RewardPixels, BullLuckBarListAndBoxes) {
    WNiuqiBox* niuqi = layout()->m_pNiuqiBox;
    if (!niuqi->getParent()) scene()->getUIManager()->addControl(niuqi);
    engine::ValueMap* box = LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox");
    niuqi->LWindow::readFromPlist(box, "WNiuqiBox");
    niuqi->initializeData();
    const char* names[] = {"金币", "钻石", "礼券", "喇叭", "金币"};
    // Five rewards for room 0 with counts from 1000 to 5000. The first and last have the same
    // name, so the index is what keeps them apart, and the kind is worked out from the name.
    for (int i = 0; i < 5; ++i) {
        NIUQIREWARD r;
        r.room = 0;
        r.index = static_cast<uint8_t>(i);
        r.name = names[i];
        r.count = 1000 * (i + 1);
        r.kind = niuqiKindOf(r.name);
        niuqi->setReward(r);
    }
    niuqi->CreateRewardList(0, 5);
    niuqi->setCurrentRoom(0);
    // The bar is moved to 60 within a very short time, and the frames after it let that movement
    // end before the picture is taken. Both samples below rely on the bar standing still between
    // its ends.
    niuqi->progressBarAct(0.01f, 60, 0);
    frames(5);
    support::PngImage bar = shot("niuqi_bar");
    // Filled on the left, empty on the right.
    engine::Vec2 b = niuqi->getBar()->getWorldPosition();
    EXPECT_TRUE(at(bar, engine::Vec2(b.x + 40, b.y + 20), engine::Color4B(25, 30, 38, 255)));
    EXPECT_FALSE(at(bar, engine::Vec2(b.x + 280, b.y + 20), engine::Color4B(222, 142, 30, 255)));
    // The same click has two outcomes. With the bar at 60 it opens the list of rewards; after the
    // bar has been moved to 100 further down it opens the boxes to choose from.
    niuqi->onBtnClick(niuqi->getBar(), engine::Vec2());
    frames(2);
    support::PngImage list = shot("niuqi_list");
    EXPECT_TRUE(niuqi->getRewardPanel()->isVisible());
    niuqi->getRewardPanel()->setVisible(false);
    niuqi->progressBarAct(0.01f, 100, 0);
    frames(5);
    niuqi->onBtnClick(niuqi->getBar(), engine::Vec2());
    frames(2);
    support::PngImage boxes = shot("niuqi_boxes");
    EXPECT_TRUE(niuqi->getChoosePanel()->isVisible());
    EXPECT_TRUE(at(boxes, centreOf(niuqi->getBox(0)) + engine::Vec2(-40, -40), engine::Color4B(118, 47, 31, 255)));  // dimmed face up
    // Actions still running on the panel are stopped before it is hidden, so that none of them
    // goes on in a later test with this shared window.
    niuqi->getChoosePanel()->stopAllActions();
    niuqi->getChoosePanel()->setVisible(false);
    niuqi->getProgress()->setPercentage(0);
    niuqi->initializeData();
    if (niuqi->getParent()) niuqi->getParent()->removeChild(niuqi, false);
    if (const char* keep = std::getenv("REWARD_SHOTS")) {
        for (const char* n : {"niuqi_bar", "niuqi_list", "niuqi_boxes"})
            std::rename(dir_.file(std::string(n) + ".png").c_str(),
                        (std::string(keep) + "/" + n + "_" + std::to_string(GetParam()) + ".png").c_str());
    }
}

TEST_P(RewardPixels, NoticeTabsActivitiesAndDonation) {
    engine::ValueMap* dict = UIConfig::sharedDict();
    engine::ValueMap* box = LControl::getSectionByKey(dict, "CommonBox");
    WNotice* notice = layout()->m_pNotice;
    WDonateFlower* donate = layout()->m_pDonateFlower;
    LUIManager* manager = scene()->getUIManager();
    // A window already in the manager is not added a second time. Both are removed at the end of
    // the test.
    for (LControl* w : std::initializer_list<LControl*>{notice, donate})
        if (!manager->hasControl(w)) manager->addControl(w);
    notice->LWindow::readFromPlist(dict, "wNotice");
    donate->LWindow::readFromPlist(box, "wDonate");
    // Centred at every height.
    EXPECT_FLOAT_EQ(notice->getPositionY() * 2 + 460, height_);
    EXPECT_FLOAT_EQ(donate->getPositionY() * 2 + 420, height_);

    notice->showFreeGift();
    frames(2);
    support::PngImage gift = shot("notice_gift");
    EXPECT_TRUE(at(gift, centreOf(notice->getGiftTab()), engine::Color4B(219, 177, 66, 255)));
    EXPECT_TRUE(at(gift, centreOf(notice->getNoticeTab()), engine::Color4B(56, 68, 85, 255)));
    // Each pick button shows its mark: a coin, a calendar, a play sign.
    const engine::Color4B coin(250, 225, 90, 255);
    EXPECT_TRUE(at(gift, centreOf(notice->getPickButton(0)), engine::Color4B(182, 53, 38, 255)));
    EXPECT_TRUE(at(gift, centreOf(notice->getPickButton(1)), engine::Color4B(16, 47, 68, 255)));
    EXPECT_TRUE(at(gift, centreOf(notice->getPickButton(2)), engine::Color4B(248, 242, 219, 255)));
    notice->showNotice();
    frames(2);
    support::PngImage tab = shot("notice_tab");
    EXPECT_TRUE(at(tab, centreOf(notice->getNoticeTab()), engine::Color4B(219, 177, 66, 255)));
    EXPECT_TRUE(at(tab, centreOf(notice->getGiftTab()), engine::Color4B(56, 68, 85, 255)));
    // The pick buttons are gone with the gift panel.
    EXPECT_FALSE(at(tab, centreOf(notice->getPickButton(0)), coin));
    notice->setVisible(false);

    // The activity centre with one open and one finished activity.
    engine::ValueMap* s = LControl::getSectionByKey(box, "wActivity");
    (*s)["xmlurl"] = engine::Value(rewardWeb_.url("/activity/feed") + "?channel=%s&game=%d&carrier=%d");
    // A centre of its own: the held one keeps the addresses of its first layout.
    WActivity* centre = WActivity::create();
    manager->addControl(centre);
    // One activity has status 1 and the other status 0, so the list has an open row at index 0 and
    // a finished one at index 1.
    answer("/activity/feed", "<acts><act><id>1</id><title>开放</title><status>1</status><op>0</op></act>"
                             "<act><id>2</id><title>结束</title><status>0</status><op>0</op></act></acts>");
    centre->httpRequest(3, 0);
    ASSERT_TRUE(settle());
    centre->setVisible(true);
    frames(2);
    support::PngImage acts = shot("activities");
    // Returns the centre of the control with the given layout key among the direct children of the
    // row's first cell, or the point 0,0 when the row has no such control.
    auto cornerOf = [](engine::Node* row, const char* key) {
        for (engine::Node* c : static_cast<LListItem*>(row)->getSubitem(0)->getChildren())
            if (auto* control = dynamic_cast<LControl*>(c); control && control->getLayoutKey() == key)
                return centreOf(control);
        return engine::Vec2();
    };
    ASSERT_EQ(centre->getList()->getCount(), 2);
    engine::Vec2 open = cornerOf(centre->getList()->getChildren().at(0), "btnActivity");
    engine::Vec2 over = cornerOf(centre->getList()->getChildren().at(1), "stateOver");
    support::PngImage ok;
    ASSERT_TRUE(ok.load(std::string(BULL_RESOURCES_DIR) + "/pic/iphone/ctl/list_btnActivity.png"));
    // The expected colour is read from the button's own picture, so new artwork needs no new
    // number here as long as this pixel still matches the middle of the button on screen.
    const engine::Color4B green = ok.at(70, 25);
    EXPECT_TRUE(at(acts, open, green));
    EXPECT_FALSE(at(acts, over, green));
    centre->setVisible(false);

    // Five flowers in rows of three, the first chosen.
    WRoomList* rooms = SceneHall::singleton()->getRoomList();
    // The records live in the hall's room list, which outlasts the test. They are cleared before
    // filling, so that exactly five flowers are offered, and again at the end.
    rooms->flowerRecords.clear();
    for (int i = 0; i < 5; ++i) {
        WRoomList::FLOWERINFO_C f;
        f.flowerId = static_cast<uint32_t>(i + 1);
        f.name = "花" + std::to_string(i);
        f.values[3] = 1000 * (i + 1);
        f.values[4] = i + 1;
        rooms->flowerRecords.push_back(f);
    }
    // The records must be complete before the window is shown, as nothing later in the test tells
    // it about them.
    donate->setVisible(true);
    frames(2);
    support::PngImage flowers = shot("donate");
    ASSERT_EQ(donate->items().size(), 5u);
    const auto& items = donate->items();
    // The chosen item looks unlike the others; every flower shows its yellow heart.
    engine::Vec2 corner0 = centreOf(items[0]) + engine::Vec2(-40, -12);
    engine::Vec2 corner1 = centreOf(items[1]) + engine::Vec2(-40, -12);
    EXPECT_FALSE(support::colorNear(flowers.atDesign(corner0.x, corner0.y, 960, height_),
                                    flowers.atDesign(corner1.x, corner1.y, 960, height_), 16))
        << corner0.x << "," << corner0.y << " " << support::describe(flowers.atDesign(corner0.x, corner0.y, 960, height_))
        << " " << corner1.x << "," << corner1.y << " " << support::describe(flowers.atDesign(corner1.x, corner1.y, 960, height_));
    for (LCheckBox* item : items)
        for (engine::Node* c : item->getChildren())
            if (auto* icon = dynamic_cast<LImage*>(c)) {
                EXPECT_TRUE(at(flowers, centreOf(icon), engine::Color4B(242, 193, 78, 255)));
            }
    // With three in a row, item 3 is the first of the second row. Design heights grow upwards, so
    // it must have the smaller y.
    EXPECT_GT(centreOf(items[0]).y, centreOf(items[3]).y);
    donate->setVisible(false);
    rooms->flowerRecords.clear();
    for (LControl* w : std::initializer_list<LControl*>{notice, donate, centre})
        if (manager->hasControl(w)) manager->delControl(w);
    // The manager lets go of the activity centre first, then the test gives up the reference it
    // got from create.
    centre->release();
    if (const char* keep = std::getenv("REWARD_SHOTS")) {
        for (const char* n : {"notice_gift", "notice_tab", "activities", "donate"})
            std::rename(dir_.file(std::string(n) + ".png").c_str(),
                        (std::string(keep) + "/" + n + "_" + std::to_string(GetParam()) + ".png").c_str());
    }
}

// The parameter becomes the end of the test name, as in
// Heights/RewardPixels.BothBoardsAndTheCentre/540, so one height can be run alone.
INSTANTIATE_TEST_SUITE_P(Heights, RewardPixels, ::testing::Values(540, 640, 720),
                         ::testing::PrintToStringParamName());

} // namespace
} // namespace reward_test
