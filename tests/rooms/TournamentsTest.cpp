// Tournaments against a loopback server after a real login: the room's tournament state, the
// tournament list and its grid, the details with match rooms, fees and sign-up, the prize
// cache, the revive offer and the diploma.
#include "RoomsFixture.h"

#include "CommonLayout.h"
#include "Hall/SceneHall.h"
#include "Hall/SceneRoom.h"
#include "Hall/WDiploma.h"
#include "Hall/WMatchInfo.h"
#include "Hall/WMatchList.h"
#include "Hall/WMatchPlayerList.h"
#include "Player.h"
#include "PlayerManager.h"
#include "Hall/WRelive.h"
#include "Hall/WRoomDesc.h"
#include "Hall/WRoomList.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LLabelTTF.h"
#include "LListView.h"
#include "LWindow.h"
#include "NetManager.h"
#include "Packets/PacketCatalogue.h"
#include "SceneManager.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "Screenshot.h"
#include "Login/SceneLogin.h"
#include "LPlistReader.h"

#include <algorithm>

using namespace packettest;
namespace Id = Packets::Id;

namespace rooms_test {
namespace {

// One tournament record as the tests vary it. Trailing members left out of a braced list keep
// their defaults, so {11, "甲", 0, 3} means 100 places, no entrants and no fees.
struct WireMatch {
    int32_t id = 0;
    std::string name;
    uint32_t start = 0;
    uint8_t state = 0;
    int16_t maxEntrants = 100;
    int16_t entrants = 0;
    std::vector<std::pair<int32_t, std::string>> fees = {};
};

// Writes the record in wire order; the fields no test varies go out as zeros between the others.
// The fee count is a single byte, so a record can carry at most 255 fees.
Bytes matchWire(const WireMatch& m) {
    Bytes b = cat({le32(uint32_t(m.id)), {0}, str(gbk(m.name)), le32(m.start), {m.state}, le32(0), le16(0),
                   le16(uint16_t(m.maxEntrants)), le16(uint16_t(m.entrants)), {0}, {uint8_t(m.fees.size())}});
    // Each fee is an amount followed by the item's name, and the client reads as many pairs as the
    // count byte above announced.
    for (const auto& f : m.fees) b = cat({b, le32(uint32_t(f.first)), str(gbk(f.second))});
    return b;
}

// A 16-bit count, then the records back to back. They have no length of their own, so a wrong
// field in one would shift the reading of every later one.
Bytes matchListBody(const std::vector<WireMatch>& list) {
    Bytes b = le16(uint16_t(list.size()));
    for (const WireMatch& m : list) b = cat({b, matchWire(m)});
    return b;
}

// The constants are checked by the tests: 64 comes back as playerLimit and 20 as m_nRate. The time
// is signed and keeps its two's complement bits through the cast, so -90 reaches the client as
// -90.
Bytes matchInfoBody(uint16_t id, const std::string& name, uint8_t state, int32_t time, uint8_t flags = 0) {
    return cat({le16(id), str(gbk(name)), {state}, le16(64), le16(3), {7}, le32(uint32_t(time)), le32(20), {flags}});
}

// One match room in nine bytes: id, state, start on the UTC+8 clock and its own entrant count,
// which the details show in place of the tournament's.
Bytes matchRoom(int16_t room, uint8_t state, uint32_t start, int16_t entrants) {
    return cat({le16(uint16_t(room)), {state}, le32(start), le16(uint16_t(entrants))});
}

// Fixture for tests that share windows living outside any single test. Whatever a test shows or
// adds there must be undone, which the destructor does even when an assertion ended the test
// early.
class Tournaments : public RoomsTest {
protected:
    // Runs before the base fixture's destructor, so the windows are put away while the scenes and
    // the connection of RoomsTest are still there.
    ~Tournaments() override {
        if (WMatchInfo* w = info()) w->setVisible(false);
        if (WRelive* r = CommonLayout::singleton()->m_pRelive) r->setVisible(false);
        if (WDiploma* d = CommonLayout::singleton()->m_pDiploma) d->setVisible(false);
        // The list lives for the run: the next test starts from none.
        for (const Packets::TITLEMATCHINFO& r : std::vector<Packets::TITLEMATCHINFO>(list()->records())) {
            Packets::TITLEMATCHINFO gone = r;
            // An empty name is the protocol's own removal, so the list is emptied the way a server
            // would do it. The loop walks a copy of the records because each update takes one out
            // of the live vector.
            gone.name[0] = '\0';
            list()->updateMatchInfo(gone);
        }
        list()->setVisible(false);
        // A tournament message can hold back the ones behind it; the next test must not start with
        // such a wait still running.
        NetManager::BlockProcess(0);
    }
    static WMatchList* list() { return WMatchList::shared(); }
    static WMatchInfo* info() { return CommonLayout::singleton()->m_pMatchInfo; }
    // Start times travel as seconds on the UTC+8 clock, so a test that wants "in 90 seconds" adds
    // 90 to UTC plus 28800 (8 x 3600).
    long long utc8() const { return (long long)TimeManager::singleton()->GetANSITime() + 28800; }
    // The grid's buttons in order, as match ids.
    std::vector<int> gridOrder() {
        // Reads the order from the node tree itself, row by row, so it checks what the grid was
        // really built with and not the order of the records.
        std::vector<int> ids;
        for (engine::Node* row : list()->getGrid()->getChildren())
            for (engine::Node* b : row->getChildren()) ids.push_back(b->getTag());
        return ids;
    }
    // Adds the list to the hall only when it has no parent yet, since a node can hang under one
    // parent only. The frame afterwards lets the list act on being shown.
    void showList() {
        if (!list()->getParent()) hall_->getBack()->addChild(list());
        list()->setVisible(true);
        frame(1);
    }
};

// ---- the room's tournament state ----------------------------------------------------------------

struct InfoCase {
    uint16_t id;
    int state;
    int sign;  // the time value's sign
};

// The fixture is already a gtest class, so the parameter comes in through WithParamInterface;
// deriving from TestWithParam as well would bring in a second Test base. The tuple holds id, state
// and the sign of the time.
class MatchInfoCases : public Tournaments, public ::testing::WithParamInterface<std::tuple<int, int, int>> {};

// The expectations are worked out from the id, state and time by the rules below instead of a
// table of 40 rows. The borders differ on purpose: some rules begin at id 100, others at 101.
TEST_P(MatchInfoCases, LabelPanelLayoutQueueBoxAndTime) {
    const uint16_t id = uint16_t(std::get<0>(GetParam()));
    const int state = std::get<1>(GetParam());
    const int time = std::get<2>(GetParam()) * 90;
    ASSERT_NO_FATAL_FAILURE(enterHall());
    // The box starts unchecked and the name starts as a known one, so a case that must leave them
    // alone can be told from one that must change them.
    room_->getQueueBox()->setChecked(false);
    room_->m_sRoomName = "原名";
    long long now = TimeManager::singleton()->GetANSITime();
    serverSends(Id::SCMatchInfo, matchInfoBody(id, "冠军杯", uint8_t(state), time, 0x0C));
    // For id 0 the id alone could match before the message arrives, so the flags are waited for
    // too. 0x0C is sent and 0x04 is what remains stored.
    ASSERT_TRUE(until([this, id] { return room_->matchInfo.matchId == id && room_->matchInfo.matchFlags == 0x04; }));
    const MATCHINFO& m = room_->matchInfo;
    bool playing = id != 0 && state == 2;
    // Playing always shows the label; sign-up shows it only above id 100 and with time left. Id
    // 101 in state 1 with +90 shows it, with -90 it does not, and id 100 in state 1 never does.
    bool label = playing || (id > 100 && state == 1 && time > 0);
    EXPECT_EQ(room_->getMatchStateLabel()->isVisible(), label);
    if (label) {
        // The caption splits at 100, not 101: in state 2 id 99 reads as rest time left, while id
        // 100 reads as the time the match has been running.
        const char* caption = id > 99 ? (state == 2 ? "比赛已经进行：" : "报名剩余时间：") : "剩余休息时间：";
        EXPECT_STREQ(room_->getMatchStateLabel()->getCaption(), caption);
    }
    // The description and the top panel share the place, so exactly one of them is visible in
    // every case.
    bool desc = id > 100 || playing;
    EXPECT_EQ(room_->getRoomDesc()->isVisible(), desc);
    EXPECT_EQ(room_->getTop()->isVisible(), !desc);
    // Not simply the opposite of desc: id 100 in state 1 has no description, yet its hint already
    // stands at the home point. Id 5 leaves the ordinary point only in state 2.
    bool ordinary = id == 0 || (id <= 99 && state != 2);
    EXPECT_EQ(room_->getRoomHintLabel()->getPosition(), ordinary ? room_->getHintRoomPoint() : room_->getHintHome());
    EXPECT_EQ(room_->getQueueBox()->isChecked(), id > 99);
    // Below 100 the room keeps its own name, while the rate and the player limit are taken over
    // for every id.
    EXPECT_EQ(room_->m_sRoomName, id > 99 ? "冠军杯" : "原名");
    EXPECT_EQ(room_->m_nRate, 20);
    EXPECT_EQ(m.playerLimit, 64);
    // The message gives a span and the client stores a moment. In state 2 the span has passed, so
    // 90 gives now - 90; in state 1 it is still to come, so 90 gives now + 90. Other states store
    // 0.
    long long expected = state == 2 ? now - time : state == 1 ? now + time : 0;
    // The clock was read before the message was handled, so a second may have turned over in
    // between.
    EXPECT_NEAR(double(m.matchTime), double(expected), 1.0);
}

// 99, 100 and 101 stand on both sides of the two borders, 0 is no tournament and 5 a small id: 5
// ids x 4 states x 2 signs make 40 cases.
INSTANTIATE_TEST_SUITE_P(IdsStatesSigns, MatchInfoCases,
                         ::testing::Combine(::testing::Values(0, 5, 99, 100, 101), ::testing::Values(0, 1, 2, 3),
                                            ::testing::Values(-1, 1)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int, int>>& i) {
                             // Test names may hold only letters, digits and underscores, so the
                             // sign is spelled as a word; a minus would not be accepted.
                             return "Id" + std::to_string(std::get<0>(i.param)) + "State" +
                                    std::to_string(std::get<1>(i.param)) +
                                    (std::get<2>(i.param) < 0 ? "Past" : "Ahead");
                         });

// Both messages are sent together. The marker 9 in m_nRoomId shows whether the second has been
// handled, since that one sets it to 3.
TEST_F(Tournaments, TheNextBlockingMessageWaits300Ms) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    ASSERT_NO_FATAL_FAILURE(sendRooms());
    list_->m_nRoomId = 9;
    serverSends(Id::SCMatchInfo, matchInfoBody(5, "赛", 1, 0));
    serverSends(Id::SCEnterRoom, enterRoomBody(2, 3));
    ASSERT_TRUE(until([this] { return room_->matchInfo.matchId == 5; }));
    // Five frames of 1 ms stay far below the 300 ms wait, so the room entry must still be pending
    // here.
    frames(5, 1);
    EXPECT_EQ(list_->m_nRoomId, 9);
    frame(300);
    ASSERT_TRUE(until([this] { return list_->m_nRoomId == 3; }));
}

// The tournament message goes first, as the others fill in details of the tournament it announces.
// Points are matched by nickname: the label shows the 777 sent for 小明.
TEST_F(Tournaments, RuleTableAndPointMessages) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    serverSends(Id::SCMatchInfo, matchInfoBody(120, "大奖赛", 2, 30));
    serverSends(Id::SCMatchRuleInfo, cat({{1}, str(gbk("淘汰赛")), str(gbk("第二")), le16(9)}));
    serverSends(Id::SCMatchTableInfo, cat({le32(40), {3}, str(gbk("决赛"))}));
    serverSends(Id::SCMatchPoint, cat({str(gbk("小明")), le32(777)}));
    serverSends(Id::SCMatchPoint, cat({str(gbk("无名")), le32(5)}));
    ASSERT_TRUE(until([this] { return std::string(room_->getGoldLabel()->getCaption()) == "积分:777"; }));
    EXPECT_EQ(room_->matchInfo.ruleText, "淘汰赛");
    EXPECT_EQ(room_->matchInfo.ruleNumber, 9);
    EXPECT_EQ(room_->matchInfo.tableRound, 3);
    EXPECT_EQ(room_->matchInfo.stageText, "决赛");
    // The first message had set the rate to 20; the table message carries its own and replaces it.
    EXPECT_EQ(room_->m_nRate, 40);
    EXPECT_STREQ(room_->getRoomNameLabel()->getCaption(), "大奖赛");
}

// ---- the list ---------------------------------------------------------------------------------

TEST_F(Tournaments, ListOrderMergesAndUpdates) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    showList();
    serverSends(Id::SCTitleMatchList, matchListBody({{11, "甲", 0, 3}, {12, "乙", 0, 1}, {13, "丙", 0, 0},
                                                     {14, "丁", 0, 2}, {15, "戊", 0, 1}}));
    // Having the records is not enough: the grid is rebuilt later, so the test also waits until no
    // redraw is due before it reads the buttons.
    ASSERT_TRUE(until([this] { return list()->records().size() == 5 && !list()->needsRedraw(); }));
    // The grid goes by state in the order 1, 2, 3, 0, and equal states keep the order of the
    // records: 12 and 15 (state 1), 14 (2), 11 (3), 13 (0).
    EXPECT_EQ(gridOrder(), (std::vector<int>{12, 15, 14, 11, 13}));

    // A repeated id is replaced where it stands.
    serverSends(Id::SCTitleMatchList, matchListBody({{13, "丙二", 0, 0, 100, 9}}));
    ASSERT_TRUE(until([this] { return std::string(list()->getTitleMatchInfo(13)->name) == "丙二"; }));
    EXPECT_EQ(list()->records()[2].matchId, 13);

    // 0 -> 1 rebuilds with the tournament among the first.
    serverSends(Id::SCUpdateMatchInfo, matchWire({13, "丙二", 0, 1, 100, 10}));
    ASSERT_TRUE(until([this] { return list()->getTitleMatchInfo(13)->state == 1 && !list()->needsRedraw(); }));
    // 13 joins the state 1 group. It lands between 12 and 15 because it still stands between them
    // in the records.
    EXPECT_EQ(gridOrder(), (std::vector<int>{12, 13, 15, 14, 11}));

    // 1 -> 2 changes the button in place.
    serverSends(Id::SCUpdateMatchInfo, matchWire({12, "乙", 0, 2, 100, 33}));
    ASSERT_TRUE(until([this] { return list()->getTitleMatchInfo(12)->state == 2; }));
    EXPECT_FALSE(list()->needsRedraw());
    // Sorted anew, 12 would now come after 13 and 15. The unchanged order shows that the grid was
    // not rebuilt, only the button was altered.
    EXPECT_EQ(gridOrder(), (std::vector<int>{12, 13, 15, 14, 11}));
    auto* players = dynamic_cast<LLabelTTF*>(list()->getMatchButton(12)->getChildByTag(2));
    ASSERT_NE(players, nullptr);
    EXPECT_STREQ(players->getCaption(), "比赛人数:33");

    // An empty name removes the tournament and hides its details; for an unknown id nothing.
    info()->showMatchInfo(14, true);
    serverSends(Id::SCUpdateMatchInfo, matchWire({14, "", 0, 2}));
    serverSends(Id::SCUpdateMatchInfo, matchWire({99, "", 0, 1}));
    ASSERT_TRUE(until([this] { return list()->getTitleMatchInfo(14) == nullptr; }));
    // The wait above ends with the removal of 14; these frames give the update for the unknown id
    // 99 its turn before the checks.
    frames(3, 1);
    EXPECT_FALSE(info()->isVisible());
    EXPECT_EQ(list()->getTitleMatchInfo(99), nullptr);
    EXPECT_EQ(list()->records().size(), 4u);
}

// The window and the cache part ways here: a second list for the same id is shown, but the stored
// one stays the first.
TEST_F(Tournaments, TheFirstPrizeListStaysCached) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    // Each line is text split by bars, the place first and then item and amount. The number of
    // lines is one byte.
    auto prize = [](uint16_t id, const std::vector<std::string>& lines) {
        Bytes b = cat({le16(id), {uint8_t(lines.size())}});
        for (const std::string& l : lines) b = cat({b, str(gbk(l))});
        return b;
    };
    serverSends(Id::SCMatchPrize, prize(301, {"1|金币|100"}));
    serverSends(Id::SCMatchPrize, prize(301, {"1|金币|1", "2|话费|2"}));
    // Two rows can only come from the second message, so once they are there the cache has had its
    // chance to be overwritten.
    ASSERT_TRUE(until([this] { return info()->getPrizeList()->getCount() == 2; }));
    ASSERT_NE(list()->getMatchPrize(301), nullptr);
    EXPECT_EQ(*list()->getMatchPrize(301), (std::vector<std::string>{"1|金币|100"}));
}

// ---- details and sign-up ---------------------------------------------------------------------

TEST_F(Tournaments, MatchRoomsInReverseAndTheFirstRowEntersTheLast) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    serverSends(Id::SCTitleMatchList, matchListBody({{21, "快赛", uint32_t(utc8() + 3600), 2, 50, 10}}));
    ASSERT_TRUE(until([this] { return list()->getTitleMatchInfo(21) != nullptr; }));
    // Throws away what the client has sent so far, so the requests read next are those made by
    // opening the details.
    drain();
    info()->showMatchInfo(21, true);
    Bytes body;
    ASSERT_TRUE(sent(Id::CSMatchRoomList, body));
    EXPECT_EQ(body, le16(21));
    ASSERT_TRUE(sent(Id::CSMatchPrize, body));
    // Starts are seconds on the UTC+8 clock: 36000 is 10:00 and 40000 is 11:06:40, shown as 11:06.
    // Room 203 is in state 1, so its row invites to sign up and shows no time.
    serverSends(Id::SCMatchRoomList, cat({le16(21), le16(3), matchRoom(201, 2, 36000, 5), matchRoom(202, 3, 40000, 6),
                                          matchRoom(203, 1, 43200 + 1800, 7)}));
    ASSERT_TRUE(until([this] { return info()->getMatchRooms().size() == 3; }));
    frames(2, 1);
    // The rows run opposite to the message, so row 0 is the room sent last.
    EXPECT_EQ(info()->getMatchRooms()[0].roomId, 203);
    EXPECT_EQ(WMatchInfo::rowText(info()->getRoomList(), 0), "              报名当前场比赛");
    EXPECT_EQ(WMatchInfo::rowText(info()->getRoomList(), 1), "             11:06");
    EXPECT_EQ(WMatchInfo::rowText(info()->getRoomList(), 2), "             10:00");
    EXPECT_EQ(info()->selectedRoom(), 0);
    // The 7 is the entrant count of room 203 and the 50 the limit of the tournament; the
    // tournament's own 10 entrants give way to the room's.
    EXPECT_STREQ(info()->getPlayersLabel()->getCaption(), "报名人数:7/50");
    // The chosen room signs up (state 1): the box is not the running tournament's.
    EXPECT_FALSE(info()->getEnterBox()->isChecked());
    info()->onMatchRoomSelected(info()->getRoomList(), engine::Vec2());
    LControl row2;
    // The handler takes the row from the tag of the control it is given, so a bare control with
    // tag 2 stands in for a tap on the third row, room 201.
    row2.setTag(2);
    info()->onMatchRoomSelected(&row2, engine::Vec2());
    // Room 201 is in state 2, a running match, and the box follows the chosen room.
    EXPECT_TRUE(info()->getEnterBox()->isChecked());
    // The handler is called directly, without a real click, so the test flips the box itself
    // first, as the click would have done.
    info()->getEnterBox()->setChecked(!info()->getEnterBox()->isChecked());
    info()->onBtnEnterforClick(info()->getEnterBox(), engine::Vec2());
    ASSERT_TRUE(sent(Id::CSEnterforMatch, body));
    // With a room chosen its id follows the tournament's. The free sign-up without rooms further
    // down sends no room id and a first byte of 0.
    EXPECT_EQ(body, cat({{2}, le16(21), le16(201)}));
    EXPECT_TRUE(CommonLayout::singleton()->isWaiting());
    // No answer ever comes, so the waiting state must end by itself after ten seconds; the second
    // frame lets the expiry take effect.
    frame(10001);
    frame(1);
    EXPECT_FALSE(CommonLayout::singleton()->isWaiting());
}

// A first fee of 0 makes the whole tournament free: the other two fees vanish and one free row
// remains.
TEST_F(Tournaments, AFreeTournamentSignsUpWithModeZero) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    serverSends(Id::SCTitleMatchList,
                matchListBody({{22, "免费赛", uint32_t(utc8() + 90), 1, 64, 3, {{0, "金币"}, {5, "门票"}, {9, "话费"}}}}));
    ASSERT_TRUE(until([this] { return list()->getTitleMatchInfo(22) != nullptr; }));
    info()->showMatchInfo(22, true);
    frames(2, 1);
    EXPECT_EQ(info()->getFeeList()->getCount(), 1);
    EXPECT_EQ(WMatchInfo::rowText(info()->getFeeList(), 0), "免费报名");
    EXPECT_TRUE(info()->getEnterBox()->isEnabled());
    EXPECT_STREQ(info()->getStateLabel()->getCaption(), "正在报名，截止时间： ");
    EXPECT_STREQ(info()->getDownTimeLabel()->getCaption(), "00:01:30");
    EXPECT_STREQ(info()->getPlayersLabel()->getCaption(), "报名人数:3/64");
    drain();
    info()->getEnterBox()->setChecked(true);
    info()->onBtnEnterforClick(info()->getEnterBox(), engine::Vec2());
    Bytes body;
    ASSERT_TRUE(sent(Id::CSEnterforMatch, body));
    // No match rooms were sent for this tournament, so the request ends after its id.
    EXPECT_EQ(body, cat({{0}, le16(22)}));
}

// Fees that cannot be paid stay listed, so the player sees what is asked; only the sign-up box is
// disabled.
TEST_F(Tournaments, UnaffordableFeesLeaveNoSignUp) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    serverSends(Id::SCTitleMatchList, matchListBody({{23, "门票赛", uint32_t(utc8() + 90), 1, 64, 3, {{1, "门票"}, {5, "金券"}}}}));
    ASSERT_TRUE(until([this] { return list()->getTitleMatchInfo(23) != nullptr; }));
    info()->showMatchInfo(23, true);
    frames(2, 1);
    EXPECT_EQ(info()->getFeeList()->getCount(), 2);
    EXPECT_EQ(WMatchInfo::rowText(info()->getFeeList(), 1), "金券×5");
    EXPECT_FALSE(info()->getEnterBox()->isEnabled());
}

struct DayCase {
    const char* name;
    long long offset;  // seconds from now on the UTC+8 clock
    const char* text;
};

// Needs no fixture: the text is made by a static function that takes the present time as an
// argument, so no server or scene is involved.
class StartDays : public ::testing::TestWithParam<DayCase> {};

TEST_P(StartDays, Words) {
    // 2026-12-27 12:00 on the UTC+8 clock.
    const long long nowUtc = 1798372800LL - 28800;
    // The start is on the UTC+8 clock but the present is passed as plain UTC; the function has to
    // bring both to the same clock before it compares days.
    EXPECT_EQ(WMatchInfo::startTimeText(uint32_t(1798372800LL + GetParam().offset), nowUtc), GetParam().text);
}

// Two days either way have a word of their own. Five days on crosses the year's end, from 27
// December to 1 January, and shows as month and day.
INSTANTIATE_TEST_SUITE_P(Offsets, StartDays,
                         ::testing::Values(DayCase{"Today", 3600, "比赛时间:今天 13:00"},
                                           DayCase{"Tomorrow", 86400 + 60, "比赛时间:明天 12:01"},
                                           DayCase{"DayAfter", 2 * 86400, "比赛时间:后天 12:00"},
                                           DayCase{"Yesterday", -86400, "比赛时间:昨天 12:00"},
                                           DayCase{"DayBefore", -2 * 86400, "比赛时间:前天 12:00"},
                                           DayCase{"Later", 5 * 86400, "比赛时间:01-01 12:00"}),
                         [](const ::testing::TestParamInfo<DayCase>& i) { return std::string(i.param.name); });

// The start is on the UTC+8 clock, now is not, hence the 28800 in base. In state 1 a start 2
// seconds past still shows zero, 4 seconds past shows the text for starting when full.
TEST(MatchCountdown, OverdueAndRunning) {
    const long long now = 1000000;
    const uint32_t base = uint32_t(now + 28800);
    EXPECT_EQ(WMatchInfo::countdownText(base - 2, 1, now), "00:00:00");
    EXPECT_EQ(WMatchInfo::countdownText(base - 4, 1, now), "人满即开赛");
    // In state 2 the clock counts up from the start: 75 seconds ago gives 00:01:15.
    EXPECT_EQ(WMatchInfo::countdownText(base - 75, 2, now), "00:01:15");
    // 90061 is 86400 + 3600 + 60 + 1, one of each unit, so a wrong split would show in the text.
    EXPECT_EQ(WMatchInfo::countdownText(base + 90061, 0, now), "01天01:01:01");
}


// ---- rankings --------------------------------------------------------------------------------

Bytes entryWire(uint16_t rank, uint8_t status, const std::string& name, int32_t score) {
    // Rank and status share 16 bits: the low 13 hold the rank, the top three the status. Rank 2
    // with status 3 is 2 + 24576 = 24578, so ranks up to 8191 fit.
    return cat({le16(uint16_t(rank | status << 13)), str(gbk(name)), str(std::string()), le32(uint32_t(score))});
}

class Rankings : public Tournaments {
protected:
    WMatchPlayerList* ranking() { return CommonLayout::singleton()->m_pMatchPlayerList; }
    std::vector<std::pair<std::string, int>> ranks() {
        std::vector<std::pair<std::string, int>> out;
        for (const auto& e : ranking()->m_vPlayers) out.emplace_back(std::string(e.nickname), int(e.rank));
        // The window's vector need not be in rank order, so the pairs are sorted here to compare
        // ranks alone.
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        return out;
    }
    // The header carries the player's own rank and the total apart from the entries, so a message
    // may bring a single changed entry and still give both.
    void sendRanking(uint16_t own, uint16_t total, const std::vector<Bytes>& entries) {
        Bytes b = cat({le16(uint16_t(entries.size())), le16(own), le16(total), le16(0)});
        for (const Bytes& e : entries) b = cat({b, e});
        serverSends(Id::SCMatchPlayerList, b);
    }
    // The ranking window outlives the test, and left-over entrants would shift the ranks of the
    // next one.
    ~Rankings() override { ranking()->clearMatchPlayers(); }
};

// ---- revive and diploma ----------------------------------------------------------------------

TEST_F(Tournaments, TheReviveOfferAnswersOnceOnOkCancelOrTimeOut) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    CommonLayout* l = CommonLayout::singleton();
    SceneManager::changeScene(room_);
    ASSERT_TRUE(until([this] { return SceneManager::scene() == room_; }));
    drain();
    int32_t fees[3] = {0, 0, 0};
    // Ten seconds to answer and two revives left. With a first fee of 0 the offer is free, so only
    // one row appears and it is ticked already.
    l->showReliveMsg(10, 2, fees, {});
    WRelive* r = l->m_pRelive;
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getMessageText(), "您还可以复活<C=255>2</>次，复活后可以继续比赛。请于<TIME=-10 C=255>内复活！");
    ASSERT_EQ(r->getFeeList()->getCount(), 1);
    EXPECT_TRUE(r->rowBox(0)->isChecked());
    // 9999 + 1 ms is exactly the limit, and the offer still stands. Two more milliseconds pass it,
    // and the window closes on the frames that follow.
    frame(9999);
    frame(1);
    EXPECT_TRUE(r->isVisible());
    Bytes body;
    frame(2);
    frame(1);
    EXPECT_FALSE(r->isVisible());
    ASSERT_TRUE(sent(Id::CSRelive, body));
    EXPECT_EQ(body, Bytes{0});
    // Running out counts as a refusal and is sent once; closing the window must not send a second
    // answer.
    EXPECT_EQ(count(Id::CSRelive, 100), 0);

    l->showReliveMsg(10, 2, fees, {});
    r->onBtnClicked(r->getOKButton(), engine::Vec2());
    ASSERT_TRUE(sent(Id::CSRelive, body));
    EXPECT_EQ(body, Bytes{1});

    // Items the bag does not hold: greyed, no OK; r = 1 with a free first fee is free anyway.
    int32_t priced[2] = {3, 5};
    l->showReliveMsg(10, 2, priced, {"门票", "金券"});
    EXPECT_EQ(r->getFeeList()->getCount(), 2);
    EXPECT_FALSE(r->getOKButton()->isEnabled());
    EXPECT_FALSE(r->rowBox(1)->isEnabled());
    // Refusing stays possible when no fee can be paid; otherwise the player could only wait for
    // the time to run out.
    r->onBtnClicked(r->getCancelButton(), engine::Vec2());
    ASSERT_TRUE(sent(Id::CSRelive, body));
    EXPECT_EQ(body, Bytes{0});
    int32_t firstFree[2] = {0, 5};
    l->showReliveMsg(10, 1, firstFree, {"门票", "金券"});
    EXPECT_EQ(r->getFeeList()->getCount(), 1);
    EXPECT_TRUE(r->getOKButton()->isEnabled());
    r->setVisible(false);
}

// Flag 0 goes first. Had it opened the window, the wait would end on that text and the comparison
// below would fail.
TEST_F(Tournaments, TheDiplomaShowsForAFlagOnly) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    WDiploma* d = CommonLayout::singleton()->m_pDiploma;
    ASSERT_NE(d, nullptr);
    auto diploma = [](uint8_t flag, const std::string& text) {
        // The length counts GBK bytes, not characters: the seven characters of the second text
        // give 14.
        Bytes t = gbk(text);
        return cat({{flag}, le16(uint16_t(t.size())), t});
    };
    serverSends(Id::SCDiploma, diploma(0, "无"));
    serverSends(Id::SCDiploma, diploma(1, "恭喜获得第一名"));
    ASSERT_TRUE(until([d] { return d->isVisible(); }));
    // The window puts five spaces before the text as an indent.
    EXPECT_EQ(d->getShownText(), "     恭喜获得第一名");
    d->onBtnClicked(d->getCloseButton(), engine::Vec2());
    EXPECT_FALSE(d->isVisible());
}

TEST_F(Rankings, ChangesShiftTheOtherRanks) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    // The tournament is written straight into the room, as the ranking's effect depends on its id,
    // state and flags.
    room_->matchInfo.matchId = 120;
    room_->matchInfo.matchState = 2;
    room_->matchInfo.matchFlags = 4;  // the head box shows the score
    sendRanking(2, 4, {entryWire(1, 0, "甲", 90), entryWire(2, 0, "小明", 80), entryWire(3, 0, "丙", 70), entryWire(4, 0, "丁", 60)});
    ASSERT_TRUE(until([this] { return ranking()->m_vPlayers.size() == 4; }));
    EXPECT_EQ(room_->matchInfo.rankTotal, 4);
    // The own rank in the header is 2, 小明's, so the head box takes the 80 of that entry.
    EXPECT_STREQ(room_->getGoldLabel()->getCaption(), "积分:80");
    EXPECT_EQ(ranking()->ownRankText(), "您的排名：2/4");
    // 丁 moves up to 2: 小明 and 丙 move down one place.
    sendRanking(2, 4, {entryWire(2, 0, "丁", 95)});
    ASSERT_TRUE(until([this] { return ranking()->getMatchPlayer("丁")->rank == 2; }));
    // Moving from 4 to 2 touches only the places between: 2 and 3 become 3 and 4, while 甲 at 1
    // stays.
    EXPECT_EQ(ranks(), (std::vector<std::pair<std::string, int>>{{"甲", 1}, {"丁", 2}, {"小明", 3}, {"丙", 4}}));
    // 甲 drops to 3: those between move up.
    sendRanking(3, 4, {entryWire(3, 0, "甲", 10)});
    ASSERT_TRUE(until([this] { return ranking()->getMatchPlayer("甲")->rank == 3; }));
    // The other direction: 甲 leaves 1 for 3, so 2 and 3 become 1 and 2, and 丙 at 4 lies outside
    // the move.
    EXPECT_EQ(ranks(), (std::vector<std::pair<std::string, int>>{{"丁", 1}, {"小明", 2}, {"甲", 3}, {"丙", 4}}));
    // A newcomer at 2 pushes the rest down; the delete marker closes the gap again.
    sendRanking(3, 5, {entryWire(2, 0, "新", 50)});
    ASSERT_TRUE(until([this] { return ranking()->m_vPlayers.size() == 5; }));
    EXPECT_EQ(ranks(), (std::vector<std::pair<std::string, int>>{{"丁", 1}, {"新", 2}, {"小明", 3}, {"甲", 4}, {"丙", 5}}));
    sendRanking(0xFFFF, 5, {entryWire(0, 0, "新", 0)});
    ASSERT_TRUE(until([this] { return ranking()->getMatchPlayer("新") == nullptr; }));
    EXPECT_EQ(ranks(), (std::vector<std::pair<std::string, int>>{{"丁", 1}, {"小明", 2}, {"甲", 3}, {"丙", 4}}));
    // Rank 0 for a known entrant removes him too.
    sendRanking(2, 4, {entryWire(0, 0, "丁", 0)});
    ASSERT_TRUE(until([this] { return ranking()->getMatchPlayer("丁") == nullptr; }));
    EXPECT_EQ(ranks().front(), (std::pair<std::string, int>{"小明", 1}));
    // The own entry leads the display order.
    ranking()->sortMatchPlayer();
    EXPECT_STREQ(ranking()->m_vPlayers.front().nickname, "小明");
}

// A ranking without entries is the signal that a contest, here id 5, is over: the entrants go, the
// id returns to 0 and the state becomes 3.
TEST_F(Rankings, AnEmptyRankingEndsAContest) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    room_->matchInfo.matchId = 5;
    room_->matchInfo.matchState = 2;
    sendRanking(1, 2, {entryWire(1, 0, "小明", 5), entryWire(2, 3, "乙", 1)});
    ASSERT_TRUE(until([this] { return ranking()->m_vPlayers.size() == 2; }));
    // For this id the total is shown as endless although 2 was sent; id 120 in the test above
    // shows the real total.
    EXPECT_EQ(ranking()->ownRankText(), "您的排名：1/∞");
    sendRanking(1, 0, {});
    ASSERT_TRUE(until([this] { return room_->matchInfo.matchId == 0; }));
    EXPECT_EQ(room_->matchInfo.matchState, 3);
    EXPECT_TRUE(ranking()->m_vPlayers.empty());
    EXPECT_EQ(ranking()->ownRankText(), " ");
}

TEST_F(Rankings, TableStatesInsideTheRoomOnly) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    ASSERT_NO_FATAL_FAILURE(sendRooms());
    // Gives the room three tables, so the valid indexes are 0 to 2, and makes it the current
    // scene.
    serverSends(Id::SCEnterRoom, enterRoomBody(0, 0, {0, 0, 0}, 0));
    ASSERT_TRUE(until([this] { return SceneManager::scene() == room_; }));
    serverSends(Id::SCTableState, cat({le32(2), le16(1)}));
    serverSends(Id::SCTableState, cat({le32(3), le16(1)}));
    serverSends(Id::SCTableState, cat({le32(uint32_t(-1)), le16(1)}));
    serverSends(Id::SCTableState, cat({le32(0), le16(1)}));
    // Table 0 is sent last, so its change shows that the three messages before it have been
    // handled too.
    ASSERT_TRUE(until([this] { return room_->m_vTableStates[0] == 1; }));
    EXPECT_EQ(room_->m_vTableStates, (std::vector<uint8_t>{1, 0, 1}));
    // Index 3 is one past the end: it is logged and leaves the states alone. Index -1 alters none
    // of them either.
    EXPECT_EQ(log_.countContaining("SCTableState: table 3 is not one"), 1u);
    EXPECT_TRUE(ranking()->isTablesDirty());
}

// A ranking of an ended tournament (state 3) that arrives outside the room is kept with the
// player's parked messages. Opening the room applies it and empties the store; a message for
// leaving the room drops it.
TEST_F(Rankings, AnEndedTournamentsRankingWaitsForTheRoomThenGoesOnceOnly) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    Player* me = PlayerManager::Myself();
    room_->matchInfo.matchId = 120;
    room_->matchInfo.matchState = 3;
    // At the hall: parked.
    sendRanking(1, 2, {entryWire(1, 0, "小明", 9), entryWire(2, 0, "乙", 3)});
    ASSERT_TRUE(until([me] { return me->getParkedMessages().size() == 1; }));
    EXPECT_TRUE(ranking()->m_vPlayers.empty());
    // The room's opening applies it.
    SceneManager::changeScene(room_);
    ASSERT_TRUE(until([this] { return SceneManager::scene() == room_; }));
    EXPECT_EQ(ranking()->m_vPlayers.size(), 2u);
    EXPECT_TRUE(me->getParkedMessages().empty());
    // Parked again, then back to the hall: dropped, never applied.
    SceneManager::changeScene(hall_);
    ASSERT_TRUE(until([this] { return SceneManager::scene() == hall_; }));
    // Opening the hall forgot the tournament.
    room_->matchInfo.matchId = 120;
    room_->matchInfo.matchState = 3;
    // 丙 takes the place of 乙, so this ranking can be told from the one already applied.
    sendRanking(1, 2, {entryWire(1, 0, "小明", 9), entryWire(2, 0, "丙", 3)});
    ASSERT_TRUE(until([me] { return me->getParkedMessages().size() == 1; }));
    serverSends(Id::SCEnterRoom, enterRoomBody(0, -1, {}, 0, true));
    ASSERT_TRUE(until([me] { return me->getParkedMessages().empty(); }));
    SceneManager::changeScene(room_);
    ASSERT_TRUE(until([this] { return SceneManager::scene() == room_; }));
    // The room has opened again, which would have applied a parked ranking; 丙 missing shows it had
    // been dropped before.
    EXPECT_EQ(ranking()->getMatchPlayer("丙"), nullptr);
}

TEST_F(Rankings, TheTableListOfAPlayingTournamentRoomSeatsAtTheTappedTable) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    // Nine tables, of which only indexes 6 and 8 are in use; the list leaves out those in state 0
    // and so has two rows.
    Bytes tables(9, 0);
    tables[6] = 1;
    tables[8] = 2;
    serverSends(Id::SCEnterRoom, enterRoomBody(0, 120, tables, 0));
    ASSERT_TRUE(until([this] { return SceneManager::scene() == room_; }));
    room_->matchInfo.matchId = 120;
    room_->matchInfo.matchState = 2;
    WMatchPlayerList* w = ranking();
    // Hiding first makes the next call a real change to visible, at which the window picks its
    // switches by the tournament's state.
    w->setVisible(false);
    w->setVisible(true);
    ASSERT_TRUE(w->getTableSwitch()->isVisible());
    EXPECT_TRUE(w->getOrdSwitch()->isChecked());
    // Unchecking the selected switch checks it again; the other one switches.
    w->getOrdSwitch()->setChecked(false);
    w->onCbxOrdListClicked(w->getOrdSwitch(), engine::Vec2());
    EXPECT_TRUE(w->getOrdSwitch()->isChecked());
    // As with the other switch, the box is set by hand because the handler expects the state after
    // the click.
    w->getTableSwitch()->setChecked(true);
    w->onCbxTableListClicked(w->getTableSwitch(), engine::Vec2());
    EXPECT_TRUE(w->getTableList()->isVisible());
    EXPECT_FALSE(w->getPlayerList()->isVisible());
    w->showTables();
    ASSERT_EQ(w->getTableList()->getCount(), 2);
    engine::Node* row = w->getTableList()->getChildren()[0];
    engine::Node* box = row->getChildByTag(7);
    ASSERT_NE(box, nullptr);
    auto* number = dynamic_cast<LLabelTTF*>(box->getChildren()[0]);
    ASSERT_NE(number, nullptr);
    // Tables are numbered from 1 on screen and padded to three digits: index 6 reads 007.
    EXPECT_STREQ(number->getCaption(), "007");
    drain();
    w->onTableClicked(number, engine::Vec2());
    Bytes body;
    ASSERT_TRUE(sent(Id::CSEnterTable, body));
    // The request goes back to the index from 0, so the table shown as 007 is sent as 6.
    EXPECT_EQ(body, cat({le16(6), {0}}));
    // Shown again while the tournament plays: the table list stays selected.
    w->setVisible(false);
    w->setVisible(true);
    EXPECT_TRUE(w->getTableList()->isVisible());
    w->setVisible(false);
}

// ---- pictures ----------------------------------------------------------------------------------

class TournamentShot : public Rankings, public ::testing::WithParamInterface<int> {
protected:
    // The parameter is part of the second name, so the pictures of the three heights do not
    // overwrite each other. The height check shows that the size asked for reached the picture.
    void shot(const std::string& name) {
        support::PngImage image = support::shoot(*director_, dir_.file(name + ".png"),
                                                 "tournament_" + name + "_" + std::to_string(GetParam()) + ".png");
        EXPECT_EQ(image.height, GetParam());
    }
};

TEST_P(TournamentShot, ListDetailsRoomWithRankingReviveDiploma) {
    const int H = GetParam();
    // The old director must be gone before the new one is made; assigning directly would build the
    // second while the first still existed.
    director_.reset();
    director_ = std::make_unique<support::HeadlessDirector>(960, H, 0, 0, engine::RenderKind::Software);
    UIConfig::reloadDictionariesForTest();
    // Both scenes are singletons and may have been built for another size; finalizing them lets
    // them be laid out anew for this height.
    SceneHall::singleton()->finalize();
    SceneRoom::singleton()->finalize();
    show(scene_);
    ASSERT_NO_FATAL_FAILURE(enterHall());
    engine::ValueMap* hall = LControl::getSectionByKey(UIConfig::sharedDict(), "hall");
    list()->readFromPlist(hall, "matchlist");
    // One tournament for each state, with starts relative to now so the pictures do not depend on
    // the day: 90000 seconds are 25 hours, which always falls on another date.
    serverSends(Id::SCTitleMatchList,
                matchListBody({{31, "每日冠军赛", uint32_t(utc8() + 600), 1, 64, 3}, {32, "周末大奖赛", uint32_t(utc8() + 90000), 0, 128, 0},
                               {33, "快速赛", uint32_t(utc8() - 300), 2, 32, 32}, {34, "昨日赛", uint32_t(utc8() - 90000), 3, 32, 30}}));
    ASSERT_TRUE(until([this] { return list()->records().size() == 4; }));
    showList();
    frames(5, 33);
    shot("list");
    list()->setVisible(false);

    info()->showMatchInfo(31, true);
    serverSends(Id::SCMatchRoomList, cat({le16(31), le16(2), matchRoom(301, 1, uint32_t(utc8() + 600), 3),
                                          matchRoom(302, 0, uint32_t(utc8() + 4200), 0)}));
    // Handed over directly, without a message. The middle line carries two items, to show a row
    // with more than one prize.
    info()->showMatchPrize({"1|金币|10000", "3|金币|5000|话费|5", "10|金币|1000"});
    ASSERT_TRUE(until([this] { return info()->getMatchRooms().size() == 2; }));
    frames(10, 33);
    shot("details");
    info()->setVisible(false);

    serverSends(Id::SCEnterRoom, enterRoomBody(0, 301, {1, 1, 0, 1}, 0));
    ASSERT_TRUE(until([this] { return SceneManager::scene() == room_; }));
    serverSends(Id::SCMatchInfo, matchInfoBody(301, "每日冠军赛", 2, 75, 4));
    sendRanking(2, 4, {entryWire(1, 0, "甲", 90), entryWire(2, 0, "小明", 80), entryWire(3, 0, "丙", 70), entryWire(4, 3, "丁", 0)});
    ASSERT_TRUE(until([this] { return ranking()->m_vPlayers.size() == 4; }));
    room_->showMatchPrize({"1|金币|10000", "3|金币|5000|话费|5"});
    // About two seconds of frames. The test never shows the ranking itself, so the next check
    // holds only if the room opened it.
    frames(60, 33);
    EXPECT_TRUE(ranking()->isVisible());
    shot("room");

    int32_t fees[2] = {0, 0};
    CommonLayout::singleton()->showReliveMsg(20, 2, fees, {});
    frames(10, 33);
    shot("revive");
    // Hidden before the diploma comes, so the last picture shows one window and not both.
    CommonLayout::singleton()->m_pRelive->setVisible(false);
    CommonLayout::singleton()->m_pDiploma->show("恭喜您在<C=255>每日冠军赛</>中获得第<C=255>2</>名！");
    frames(10, 33);
    shot("diploma");
    // The scenes were laid out for this height; they are dropped again so that the next test does
    // not inherit them.
    UIConfig::reloadDictionariesForTest();
    SceneHall::singleton()->finalize();
    SceneRoom::singleton()->finalize();
}

// The width stays at 960 and only the height varies, the dimension the layout has to adapt to
// here.
INSTANTIATE_TEST_SUITE_P(Heights, TournamentShot, ::testing::Values(540, 640, 720),
                         [](const ::testing::TestParamInfo<int>& i) { return "H" + std::to_string(i.param); });

} // namespace
} // namespace rooms_test
