// The leaderboards against a local HTTP server: batches, replies, lists, the own panel, crowns
// and prize picks.
#include <gtest/gtest.h>

#include <cstring>

#include "CommonLayout.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LListItem.h"
#include "LListView.h"
#include "Md5.h"
#include "Player.h"
#include "PlayerManager.h"
#include "RewardFixture.h"
#include "Reward/WLeaderboard.h"
#include "UIConfig.h"
#include "WMsgBox.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace reward_test {
namespace {

// Checks the leaderboard window from its request batch to what the player sees. A batch asks for
// three boards, with a top list and an own row for each, and the window judges the result when the
// last reply is in. Most tests register replies, run a quiet batch, open the window and then read
// its lists, own panel, crown or buttons. The parsing tests call the row parsers directly and need
// no server. Replies that a test does not set come from the fixture, which gives four rows and a
// weekly prize that can be picked.
const std::string kBoardDir = "pic/iphone/common/wLeaderboard/";

// Compares texture pointers. This works because the cache hands out the same texture for the same
// file, so equal pointers mean the same picture. An image without a sprite counts as not showing
// it.
bool shows(LImage* image, const std::string& file) {
    if (!image || !image->getSprite()) return false;
    return image->getSprite()->getTexture() == engine::TextureCache::getInstance()->addImage(file);
}

// Adds helpers that reach into the lists by child position, so they depend on the order in which a
// row's parts are added.
class Leaderboard : public RewardTest {
protected:
    // The quiet batch after a login, answered.
    void quietBatch() {
        // Leaves the window hidden with its data loaded, so a later showLeaderboard() has nothing
        // to wait for.
        layout()->queryLeaderboard();
        ASSERT_TRUE(settle());
    }
    // The row window of a board list's row i.
    LWindow* rowWindow(LListView* list, size_t i) {
        // at() throws on a missing row instead of reading past the end. The row's content is the
        // window in the item's first subitem.
        auto* item = dynamic_cast<LListItem*>(list->getChildren().at(i));
        return item ? dynamic_cast<LWindow*>(item->getSubitem(0)) : nullptr;
    }
    // Looks at direct children and keeps their order. Nested parts are left out: a medal's stars
    // are found by calling this on the medal, not on the row.
    template <class T>
    std::vector<T*> partsOf(engine::Node* node) {
        std::vector<T*> out;
        for (engine::Node* c : node->getChildren())
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
};

// Three boards with two requests each make the six. Once they are answered the reply counter is
// back at 0, and opening the window uses the data it already has.
TEST_F(Leaderboard, QuietBatchAsksSixRequestsThenOpeningShowsAtOnce) {
    quietBatch();
    auto q = queries("/rank/query");
    ASSERT_EQ(q.size(), 6u);
    std::multiset<std::string> asked;
    for (const Query& one : q) {
        EXPECT_EQ(value(one, "gameid"), "53");
        EXPECT_FALSE(value(one, "rnd").empty());
        // A request with chrid asks for the player's own row, one without it for a top list. That
        // gives keys such as "wkgold:7001" and "wkgold:top50". A multiset ignores the order of
        // arrival but still notices a request sent twice.
        asked.insert(value(one, "op") + (one.count("chrid") ? ":" + value(one, "chrid") : ":top" + value(one, "top")));
    }
    EXPECT_EQ(asked, (std::multiset<std::string>{"tdgold:top50", "tdgold:7001", "wkgold:top50", "wkgold:7001",
                                                  "wingold:top50", "wingold:7001"}));
    EXPECT_FALSE(board()->isVisible());
    EXPECT_TRUE(board()->replyArrived);
    EXPECT_EQ(board()->arrivedReplies(), 0);

    forgetQueries();
    layout()->showLeaderboard();
    EXPECT_TRUE(board()->isVisible());
    EXPECT_FALSE(board()->getHintLabel()->isVisible());
    EXPECT_EQ(board()->getTotalGoldList()->getCount(), 4);
    EXPECT_TRUE(board()->getTotalGoldList()->isVisible());
    EXPECT_FALSE(board()->getYesterdayList()->isVisible());
    // Lets a few frames pass so that a request started by the opening would show up in the log.
    frames(2);
    EXPECT_TRUE(queries("/rank/query").empty());
}

// One bad reply among six fails the whole batch, but the hint must wait for the last reply. Until
// then it shows the loading text.
TEST_F(Leaderboard, AnOpeningBatchWithOneFailureShowsTheFailureAtItsLastReply) {
    answer("tdgold:own", "500");
    layout()->showLeaderboard();
    EXPECT_TRUE(board()->isVisible());
    EXPECT_EQ(board()->getHintLabel()->getCaption(), std::string("正在获取排行榜数据..."));
    ASSERT_TRUE(settle());
    EXPECT_EQ(queries("/rank/query").size(), 6u);
    EXPECT_FALSE(board()->dataOk);
    EXPECT_TRUE(board()->getHintLabel()->isVisible());
    EXPECT_EQ(board()->getHintLabel()->getCaption(), std::string("获取数据失败!"));
    // The tabs stay inactive while the hint shows.
    board()->getYesterdayTab()->setChecked(true);
    // The handler is called directly, as a tap would do it. The list staying empty shows that the
    // handler did nothing.
    board()->onCbYesterdayEarn(board()->getYesterdayTab(), engine::Vec2());
    EXPECT_EQ(board()->getYesterdayList()->getCount(), 0);

    // The next opening sends the batch again and shows the boards.
    answer("tdgold:own", "12,7001,买家,120000,1,0");
    // The window has to be closed first so that the next call counts as a new opening.
    board()->setVisible(false);
    forgetQueries();
    layout()->showLeaderboard();
    ASSERT_TRUE(settle());
    EXPECT_EQ(queries("/rank/query").size(), 6u);
    EXPECT_FALSE(board()->getHintLabel()->isVisible());
    EXPECT_EQ(board()->getTotalGoldList()->getCount(), 4);
}

// A refused connection has to count as a reply too. If it did not, the counter would not get back
// to 0 and the loading hint would stay up.
TEST_F(Leaderboard, ATransferFailureStillCompletesTheBatch) {
    engine::ValueMap* box = LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox");
    (*LControl::getSectionByKey(box, "wLeaderboard"))["queryAddr"] =
        engine::Value("http://127.0.0.1:" + std::to_string(support::unusedLoopbackPort()) + "/rank/query");
    layout()->showLeaderboard();
    ASSERT_TRUE(settle());
    EXPECT_EQ(board()->arrivedReplies(), 0);
    EXPECT_EQ(board()->getHintLabel()->getCaption(), std::string("获取数据失败!"));
    EXPECT_FALSE(layout()->isWaiting());
}

TEST_F(Leaderboard, ThreeRowsGetMedalsStarsAndRankChanges) {
    // The fields are rank, id, nickname, amount, rank change and a last one that is 0 here. The
    // changes 2, -1 and 0 cover a rise, a fall and no change, and the fourth row lies past the
    // medals.
    answer("tdgold", "1,11,甲,300,2,0|2,12,乙,200,-1,0|3,13,丙,100,0,0|4,14,丁,50,1,0");
    quietBatch();
    layout()->showLeaderboard();
    LListView* list = board()->getTotalGoldList();
    ASSERT_EQ(list->getCount(), 4);
    // The stars are 4 minus the rank. A change is shown without its sign, so -1 becomes "1" under
    // the falling picture, and a change of 0 hides the label.
    struct Expect {
        int stars;
        const char* change;
        const char* picture;
    } expect[] = {{3, "2", "rise.png"}, {2, "1", "fall.png"}, {1, nullptr, "nochange.png"}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        LWindow* row = rowWindow(list, i);
        ASSERT_NE(row, nullptr);
        std::vector<LImage*> images = partsOf<LImage>(row);
        // The medal and the rank change picture; the stars hang below the medal and are not
        // counted here.
        ASSERT_EQ(images.size(), 2u);
        const char* medals[] = {"medal1.png", "medal2.png", "medal3.png"};
        EXPECT_TRUE(shows(images[0], kBoardDir + medals[i]));
        EXPECT_EQ(partsOf<LImage>(images[0]).size(), size_t(expect[i].stars));
        EXPECT_TRUE(shows(images[1], kBoardDir + expect[i].picture));
        std::vector<LLabelTTF*> labels = partsOf<LLabelTTF>(row);
        ASSERT_EQ(labels.size(), 3u);  // name, amount, change
        if (expect[i].change) {
            EXPECT_TRUE(labels[2]->isVisible());
            EXPECT_EQ(labels[2]->getCaption(), std::string(expect[i].change));
            engine::Color3B c = labels[2]->getColor();
            // Red for a rise and green for a fall. Comparing the red and green parts is enough to
            // tell the two apart.
            engine::Color3B want = i == 0 ? engine::Color3B{255, 80, 80} : engine::Color3B{80, 210, 90};
            EXPECT_EQ(c.r, want.r);
            EXPECT_EQ(c.g, want.g);
        } else {
            EXPECT_FALSE(labels[2]->isVisible());
        }
    }
    // The first row's third star is the rotating one.
    LImage* gold = partsOf<LImage>(rowWindow(list, 0))[0];
    EXPECT_FLOAT_EQ(partsOf<LImage>(gold)[2]->getRotation(), -45);
    EXPECT_EQ(partsOf<LImage>(gold)[2]->getNumberOfRunningActions(), 3u);
    // The fourth row shows its rank number instead of a medal.
    LWindow* fourth = rowWindow(list, 3);
    // With no medal, the rank change picture is the one image left, and the rank number comes
    // first among the labels.
    EXPECT_TRUE(partsOf<LImage>(fourth).size() == 1u);
    EXPECT_EQ(partsOf<LLabelTTF>(fourth).at(0)->getCaption(), std::string("4"));
}

// With the area set to {0,36} there is no width to choose from, so x must stay at the origin of 6
// while y may lie from 6 up to but not including 42. The board is created after the change so that
// it is built with the new size.
TEST_F(Leaderboard, TwinklingStarsStayOnTheOriginWhenTheAreaHasNoWidth) {
    engine::ValueMap* box = LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox");
    (*LControl::getSectionByKey(box, "wLeaderboard"))["sizeBlinkStar"] = engine::Value("{0,36}");
    WLeaderboard* narrow = WLeaderboard::create();
    ASSERT_NE(narrow, nullptr);
    LImage* star = LImage::create();
    // Repeated because y may differ from call to call, and one try could miss a value outside the
    // range.
    for (int i = 0; i < 20; ++i) {
        narrow->noRotateStarCallBack(star);
        EXPECT_FLOAT_EQ(star->getPositionX(), 6);
        EXPECT_GE(star->getPositionY(), 6);
        EXPECT_LT(star->getPositionY(), 6 + 36);
        EXPECT_FLOAT_EQ(star->getScale(), 0.1f);
    }
    // The star and the board were both created by this test, which gives up its references here.
    star->release();
    narrow->release();
}

struct ReplyCase {
    const char* name;
    const char* body;
    std::vector<std::string> nicknames;
};

class BoardReplies : public Leaderboard, public ::testing::WithParamInterface<ReplyCase> {};

// Calls the parser on the body alone. Comparing nicknames shows both which parts became rows and
// their order.
TEST_P(BoardReplies, RowsInReplyOrder) {
    std::vector<std::string> names;
    for (const RankInfo& r : parseRankRows(GetParam().body)) names.push_back(r.nickname);
    EXPECT_EQ(names, GetParam().nicknames);
}

// Rows are split at "|" and empty parts are skipped, so a double or final bar adds no row. A part
// that is too short still makes one: "7" gives a row with an empty nickname.
INSTANTIATE_TEST_SUITE_P(
    Parts, BoardReplies,
    ::testing::Values(ReplyCase{"TwoRows", "1,1,a,5,0,0|2,2,b,3,0,0", {"a", "b"}},
                      ReplyCase{"EmptyBetween", "1,1,a,5,0,0||2,2,b,3,0,0", {"a", "b"}},
                      ReplyCase{"FinalBar", "1,1,a,5,0,0|", {"a"}},
                      ReplyCase{"ShortRow", "7", {""}},
                      ReplyCase{"Nothing", "", {}}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

// Twenty characters of 3 bytes make 60 bytes. The cut at 42 bytes leaves exactly 14 whole
// characters; a cut inside one would leave broken UTF-8 at the end of the name.
TEST(RankRow, LongNicknamesAreCutAtACharacterBoundary) {
    std::string name;
    for (int i = 0; i < 20; ++i) name += "长";  // 60 bytes
    RankInfo row = parseRankRow("3,9," + name + ",100,-2,0");
    EXPECT_EQ(std::strlen(row.nickname), 42u);
    EXPECT_EQ(std::string(row.nickname), name.substr(0, 42));
    EXPECT_EQ(row.rank, 3);
    EXPECT_EQ(row.rankChange, -2);
    std::string state;
    // The seventh field is handed back through the optional pointer, which the call above leaves
    // out.
    parseRankRow("1,2,x,5,0,0,1", &state);
    EXPECT_EQ(state, "1");
}

// An own-row reply for one of the two tabs and the texts it must give. winTab selects both the
// reply to replace and the tab to open.
struct OwnCase {
    const char* name;
    bool winTab;
    const char* row;
    const char* rank;
    const char* amount;
    bool pay;
};

class OwnRows : public Leaderboard, public ::testing::WithParamInterface<OwnCase> {};

// The replies are set before the batch, since the panel shows what the batch brought. The window
// opens on the gold tab, so a win case has to switch first.
TEST_P(OwnRows, PersonalPanel) {
    const OwnCase& c = GetParam();
    answer(c.winTab ? "wingold:own" : "tdgold:own", c.row);
    // No weekly prize to pick, so the pick button stays hidden.
    answer("wkgold:own", "12,7001,买家,0,0,0,0");
    quietBatch();
    layout()->showLeaderboard();
    if (c.winTab) {
        // Calling the handler does not tick the box, so the tab is checked by hand first, as a
        // real tap would leave it.
        board()->getYesterdayTab()->setChecked(true);
        board()->onCbYesterdayEarn(board()->getYesterdayTab(), engine::Vec2());
    }
    EXPECT_EQ(board()->getMyRank()->getCaption(), std::string(c.rank));
    EXPECT_EQ(board()->getMyAmount()->getCaption(), std::string(c.amount));
    EXPECT_EQ(board()->getPayButton()->isVisible(), c.pay);
    EXPECT_EQ(board()->getPayButton()->getQVTag(), 7);
}

// The win tab puts a plus before gains, and for rank 0 it replaces the amount as well as the rank
// with the unranked text. The gold tab keeps the amount at rank 0 and offers the pay button. A
// gold rank of 1001 writes no rank, so the label stays empty.
INSTANTIATE_TEST_SUITE_P(
    Tabs, OwnRows,
    ::testing::Values(OwnCase{"WinRankZero", true, "0,7001,买家,3000,0,0,0", "未入榜", "未入榜", false},
                      OwnCase{"WinPositive", true, "5,7001,买家,3000,1,0,0", "5", "+3000", false},
                      OwnCase{"WinNegative", true, "5,7001,买家,-3000,1,0,0", "5", "-3000", false},
                      OwnCase{"WinZero", true, "5,7001,买家,0,1,0,0", "5", "0", false},
                      OwnCase{"GoldRankZeroOffersPay", false, "0,7001,买家,120000,0,0", "未入榜", "120000", true},
                      OwnCase{"GoldRanked", false, "12,7001,买家,3000,0,0", "12", "3000", false},
                      OwnCase{"GoldAboveThousandLeavesLabel", false, "1001,7001,买家,1,0,0", "", "1", false}),
    [](const ::testing::TestParamInfo<OwnCase>& info) { return std::string(info.param.name); });

// Rank 0 would bring up the pay button, as in GoldRankZeroOffersPay, but the fixture's weekly
// prize can be picked and the pick button takes precedence.
TEST_F(Leaderboard, APickablePrizeHidesThePayButton) {
    answer("tdgold:own", "0,7001,买家,120000,0,0");
    quietBatch();
    ASSERT_TRUE(board()->canPickWkGift());
    layout()->showLeaderboard();
    EXPECT_TRUE(board()->getPickButton()->isVisible());
    EXPECT_FALSE(board()->getPayButton()->isVisible());
}

// A nickname to look up, whether the player's own prize is still open, and the crown class
// expected, where 0 means no crown.
struct NameCase {
    const char* name;
    const char* nickname;
    bool pickable;
    int expect;
};

class InLeaderboard : public Leaderboard, public ::testing::WithParamInterface<NameCase> {};

// Ranks 2 and 3 give their own number as the class, 17 gives 4 and 60 gives none. The player's row
// is third on the board, yet the class is 0 while the prize waits to be picked.
TEST_P(InLeaderboard, CrownClass) {
    answer("wkgold", "1,1,甲,0,0,0|2,2,乙,0,0,0|17,3,丙,0,0,0|60,4,丁,0,0,0|3,5,买家,0,0,0");
    answer("wkgold:own", std::string("3,7001,买家,0,0,0,") + (GetParam().pickable ? "1" : "0"));
    quietBatch();
    EXPECT_EQ(board()->hasInLeaderboard(GetParam().nickname), GetParam().expect);
}

INSTANTIATE_TEST_SUITE_P(Names, InLeaderboard,
                         ::testing::Values(NameCase{"Second", "乙", false, 2}, NameCase{"Seventeenth", "丙", false, 4},
                                           NameCase{"Sixtieth", "丁", false, 0}, NameCase{"Absent", "戊", false, 0},
                                           NameCase{"OwnNotPickable", "买家", false, 3},
                                           NameCase{"OwnWhilePickable", "买家", true, 0}),
                         [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

// The same nickname stands at ranks 2, 60 and 30. The result is 4, from rank 30, so the search
// neither stops at the first match nor keeps the best one.
TEST_F(Leaderboard, TheLastMatchingRowDecides) {
    answer("wkgold", "2,1,甲,0,0,0|60,2,甲,0,0,0|30,3,甲,0,0,0");
    quietBatch();
    EXPECT_EQ(board()->hasInLeaderboard("甲"), 4);
}

class Crown : public Leaderboard, public ::testing::WithParamInterface<std::pair<int, int>> {};

// Here the rank comes from the player's own row and not from the list. Ranks 50 and 51 mark the
// edge: 50 still gets crown 4, 51 gets none.
TEST_P(Crown, PictureByWeeklyRank) {
    answer("wkgold:own", std::to_string(GetParam().first) + ",7001,买家,0,0,0,0");
    quietBatch();
    layout()->showLeaderboard();
    LImage* crown = board()->getCrown();
    int cls = GetParam().second;
    EXPECT_EQ(crown->isVisible(), cls != 0);
    // A hidden crown may hold any picture, so the file is compared just for the visible classes.
    if (cls) {
        EXPECT_TRUE(shows(crown, kBoardDir + "crown" + std::to_string(cls) + ".png"));
    }
}

INSTANTIATE_TEST_SUITE_P(Ranks, Crown,
                         ::testing::Values(std::make_pair(1, 1), std::make_pair(2, 2), std::make_pair(3, 3),
                                           std::make_pair(4, 4), std::make_pair(50, 4), std::make_pair(0, 0),
                                           std::make_pair(51, 0)));

// Follows a weekly prize from open to picked. The signature joins gwkgold, 53 and 7001 into
// "gwkgold537001", then adds rnd and the salt.
TEST_F(Leaderboard, APickIsSignedAndASuccessClosesThatPrizeForTheRun) {
    quietBatch();
    ASSERT_TRUE(board()->canPickWkGift());
    layout()->showLeaderboard();
    ASSERT_TRUE(board()->getPickButton()->isVisible());
    answer("/rank/pick", "1|领取成功");
    board()->onBtnPickGift(board()->getPickButton(), engine::Vec2());
    ASSERT_TRUE(settle());
    auto picks = queries("/rank/pick");
    ASSERT_EQ(picks.size(), 1u);
    const Query& q = picks[0];
    EXPECT_EQ(value(q, "op"), "gwkgold");
    EXPECT_EQ(value(q, "chrid"), "7001");
    std::string rnd = value(q, "rnd");
    ASSERT_EQ(rnd.find('_'), 14u);
    EXPECT_EQ(value(q, "auth"), test_md5::hex("gwkgold537001" + rnd + "salt-for-tests16"));
    EXPECT_TRUE(msgShown());
    EXPECT_EQ(msgText(), "领取成功");
    EXPECT_FALSE(board()->getPickButton()->isVisible());
    // The window stays open after a success, and just the pick button goes away.
    EXPECT_FALSE(board()->canPickWkGift());
    EXPECT_TRUE(board()->isVisible());

    // No more weekly own rows are asked for; the win board still is.
    layout()->m_pMsgBox->setVisible(false);
    // Drops the loaded rows, so the missing weekly request below must come from the remembered
    // pick and not from data still at hand.
    board()->clearData();
    forgetQueries();
    board()->queryCanPickGift();
    ASSERT_TRUE(settle());
    auto q2 = queries("/rank/query");
    ASSERT_EQ(q2.size(), 1u);
    EXPECT_EQ(value(q2[0], "op"), "wingold");
    EXPECT_EQ(value(q2[0], "chrid"), "7001");
}

// The code -1 marks a failure and its text goes to the message box. The prize stays open, so the
// player can try again. The window was not opened before the pick, and the reply must not open it.
TEST_F(Leaderboard, AFailedPickShowsTheTextAndChangesNothing) {
    quietBatch();
    answer("/rank/pick", "-1|已经领取过了");
    board()->pickGift("gwkgold");
    ASSERT_TRUE(settle());
    EXPECT_EQ(msgText(), "已经领取过了");
    EXPECT_TRUE(board()->canPickWkGift());
    EXPECT_FALSE(board()->isVisible());
}

// 1000 is the largest top that is sent. Trying 1001 first keeps the log empty up to the second
// call, so the single query found must be the allowed one.
TEST_F(Leaderboard, TopAboveAThousandSendsNothing) {
    board()->httpRequest("tdgold", 1001, 0, 0);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(queries("/rank/query").empty());
    board()->httpRequest("tdgold", 1000, 0, 0);
    ASSERT_TRUE(settle());
    auto q = queries("/rank/query");
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(value(q[0], "top"), "1000");
}

// The gold tab is selected on opening, so the weekly prizes are shown and the win prizes stay
// hidden. A touch on the table's back closes it again.
TEST_F(Leaderboard, PrizeTableShowsTheListOfTheSelectedTab) {
    quietBatch();
    layout()->showLeaderboard();
    board()->onBtnSeePrize(board()->getPrizeButton(), engine::Vec2());
    EXPECT_TRUE(board()->getPrizeTable()->isVisible());
    EXPECT_TRUE(board()->getWkPrizeList()->isVisible());
    EXPECT_FALSE(board()->getWinPrizeList()->isVisible());
    EXPECT_EQ(board()->getWkPrizeList()->getCount(), 4);
    EXPECT_EQ(texts(board()->getWkPrizeList()).at(0), (std::vector<std::string>{"第1名", "500000金币", "1份"}));
    board()->onBackTouchEnd(board()->getPrizeTable(), engine::Vec2());
    EXPECT_FALSE(board()->getPrizeTable()->isVisible());
}

// Closing by the button also sets showWhenDone, which lets the end of the next batch open the
// window without another call.
TEST_F(Leaderboard, TheCloseButtonHidesItAndOpensItselfAtTheNextBatch) {
    quietBatch();
    layout()->showLeaderboard();
    ASSERT_TRUE(board()->isVisible());
    board()->onBtnCloseClick(nullptr, engine::Vec2());
    EXPECT_FALSE(board()->isVisible());
    EXPECT_TRUE(board()->showWhenDone);
}

} // namespace
} // namespace reward_test
