// The activity centre against the local HTTP server: the feed's entries, the empty feed, a
// failed answer, the page token and the page handed to the host's browser.
#include <gtest/gtest.h>

#include "CommonLayout.h"
#include "Hall/SceneHall.h"
#include "WRedPoint.h"
#include "LButton.h"
#include "LLabelTTF.h"
#include "LListItem.h"
#include "LListView.h"
#include "Md5.h"
#include "Reward/WActivity.h"
#include "RewardFixture.h"
#include "UIConfig.h"

namespace reward_test {
namespace {

// Records each page request as "address|title|flag" instead of opening it, so one string
// comparison covers all three arguments.
class PageHost : public shop_test::ProviderHost {
public:
    void WebBrowser(const char* address, const char* title, bool flag) override {
        pages.push_back(std::string(address) + "|" + title + "|" + (flag ? "1" : "0"));
    }
    std::vector<std::string> pages;
};

// Builds one feed entry. Status 1 makes the activity open, and op 0 lets its button open the page,
// while a click on an entry with op 1 opens none.
std::string act(int id, int status, int op, const std::string& url) {
    return "<act><id>" + std::to_string(id) + "</id><title>活动" + std::to_string(id) +
           "</title><tdate>今天</tdate><desc>说明</desc><op>" + std::to_string(op) + "</op><pic></pic><status>" +
           std::to_string(status) + "</status><url>" + url + "</url><isbest>0</isbest></act>";
}

class Activity : public RewardTest {
protected:
    // The addresses are pointed at the local server before the window is created. The %s and %d
    // places stay in the text and are filled in per request, so their order and types have to fit
    // the values passed.
    Activity() {
        HostBridge::install(&pages_);
        engine::ValueMap* box = LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox");
        engine::ValueMap* s = LControl::getSectionByKey(box, "wActivity");
        (*s)["xmlurl"] = engine::Value(rewardWeb_.url("/activity/feed") + "?channel=%s&game=%d&carrier=%d");
        (*s)["loginurl"] = engine::Value(rewardWeb_.url("/activity/login") + "?chrid=%d&token=%s&page=");
        window_ = WActivity::create();
    }
    // The recording host is a member and dies with this object, so the fixture's own host is put
    // back before that, after the window is gone.
    ~Activity() override {
        window_->release();
        HostBridge::install(&provider_);
    }
    // Sets the answer before asking, then waits until the request is finished, so callers can
    // check the result at once.
    void feed(const std::string& body) {
        answer("/activity/feed", body);
        window_->httpRequest(3, 1);
        ASSERT_TRUE(settle());
    }
    // Gives the button in the first column of a row, or null when the row has none, as for an
    // activity that is not open. The row has to exist, since at() throws otherwise.
    LButton* buttonOf(size_t row) {
        auto* item = dynamic_cast<LListItem*>(window_->getList()->getChildren().at(row));
        for (engine::Node* c : item->getSubitem(0)->getChildren())
            if (auto* b = dynamic_cast<LButton*>(c)) return b;
        return nullptr;
    }
    WActivity* window_ = nullptr;
    PageHost pages_;
};

// The button's tag is the position in the feed, not the activity's id: the third entry has id 3
// and tag 2. The closed second entry still takes a row, so the tags of later rows do not move up.
TEST_F(Activity, TheFeedListsEveryActivityAndCountsTheOpenOnes) {
    feed("<acts>" + act(1, 1, 0, "a") + act(2, 0, 0, "b") + act(3, 1, 0, "c") + "</acts>");
    auto q = queries("/activity/feed");
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(value(q[0], "game"), "53");
    // The first argument of httpRequest, given as 3 in feed().
    EXPECT_EQ(value(q[0], "carrier"), "3");
    ASSERT_EQ(window_->activities().size(), 3u);
    EXPECT_EQ(window_->openCount(), 2);
    EXPECT_EQ(window_->getList()->getCount(), 3);
    ASSERT_NE(buttonOf(0), nullptr);
    EXPECT_EQ(buttonOf(0)->getTag(), 0);
    EXPECT_EQ(buttonOf(1), nullptr);
    EXPECT_EQ(buttonOf(2)->getTag(), 2);
    EXPECT_FALSE(window_->getHint()->isVisible());
    EXPECT_FALSE(layout()->isWaiting());
}

TEST_F(Activity, TheOpenActivitiesGoOnTheHallsBadgesAndARequestClearsTheMenuCount) {
    SceneHall* hall = SceneHall::singleton();
    ASSERT_NE(hall, nullptr);
    WRedPoint* activity = hall->getActivityBadge();
    WRedPoint* menu = hall->getMenuBadge();
    ASSERT_NE(activity, nullptr);
    ASSERT_NE(menu, nullptr);
    // Starts the menu count at 4 to tell replacing from adding: the request drops the 4 and the
    // answer adds the two open ones, giving 2 and not 6. The next feed has none open, so the count
    // falls to 0.
    menu->show(4);
    feed("<acts>" + act(1, 1, 0, "a") + act(2, 0, 0, "b") + act(3, 1, 0, "c") + "</acts>");
    EXPECT_TRUE(activity->isVisible());
    EXPECT_EQ(activity->getCount(), 2);
    EXPECT_EQ(menu->getCount(), 2);  // the earlier 4 went with the request
    feed("<acts>" + act(1, 0, 0, "a") + "</acts>");
    EXPECT_FALSE(activity->isVisible());
    EXPECT_EQ(menu->getCount(), 0);
    // The hall outlives this test, so its badge is hidden again for the next one.
    menu->hide();
}

TEST_F(Activity, AFeedWithoutActivitiesSaysSo) {
    feed("<acts></acts>");
    EXPECT_EQ(window_->loaded(), 0);
    EXPECT_TRUE(window_->getHint()->isVisible());
    EXPECT_EQ(std::string(window_->getHint()->getCaption()), "暂无活动！");
}

// The list is replaced only by an answer that can be read, so the one activity from the first feed
// survives both bad answers.
TEST_F(Activity, AFailedAnswerKeepsTheList) {
    feed("<acts>" + act(1, 1, 0, "a") + "</acts>");
    feed("404");
    EXPECT_EQ(window_->activities().size(), 1u);
    feed("not xml at all");
    EXPECT_EQ(window_->activities().size(), 1u);
}

// The token is the MD5 of the account in lower case followed by the second text, so "Player01" is
// hashed as "player01".
TEST(ActivityToken, CaseOfTheAccountDoesNotMatter) {
    EXPECT_EQ(WActivity::pageToken("Player01", "0123456789abcdef0123456789abcdef"),
              test_md5::hex(std::string("player01") + "0123456789abcdef0123456789abcdef"));
    EXPECT_EQ(WActivity::pageToken("ABC", "x"), WActivity::pageToken("abc", "x"));
    EXPECT_NE(WActivity::pageToken("abc", "x"), WActivity::pageToken("abd", "x"));
}

TEST_F(Activity, AnOpenActivityOpensItsPageWithTheTokenThatNoLogHolds) {
    feed("<acts>" + act(1, 1, 0, "/page/1") + act(2, 1, 1, "/page/2") + "</acts>");
    // This entry has op 1, so the click must leave the recorded pages empty before the op 0 entry
    // is tried.
    window_->onBtnActivityClick(buttonOf(1), engine::Vec2());
    EXPECT_TRUE(pages_.pages.empty());
    window_->onBtnActivityClick(buttonOf(0), engine::Vec2());
    ASSERT_EQ(pages_.pages.size(), 1u);
    std::string token = WActivity::pageToken("", "");
    // The configured login address gets the character id and the token, then the entry's own url
    // is appended after "page=". The last two parts are the title and the flag added by the
    // recorder.
    EXPECT_EQ(pages_.pages[0], rewardWeb_.url("/activity/login") + "?chrid=7001&token=" + token + "&page=/page/1|活动中心|1");
    EXPECT_EQ(log_.countContaining(token), 0u);
    // A tag beyond the list opens nothing.
    LButton* stray = LButton::create();
    // With two activities only the tags 0 and 1 are valid, so the handler has to check the range
    // before it uses the tag as an index.
    stray->setTag(5);
    window_->onBtnActivityClick(stray, engine::Vec2());
    stray->release();
    EXPECT_EQ(pages_.pages.size(), 1u);
}

} // namespace
} // namespace reward_test
