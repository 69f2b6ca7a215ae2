// Rooms against a loopback server after a real login: the records and their buttons, entering
// (accepted, refused, left), the room scene's queue, hints, leaving and giving, the entry wait,
// and the panels on the manual clock.
#include "RoomsFixture.h"

#include "CommonLayout.h"
#include "Hall/RoomEntryWait.h"
#include "Hall/SceneHall.h"
#include "Hall/SceneRoom.h"
#include "Hall/WRoomAnimation.h"
#include "Hall/WRoomDesc.h"
#include "Hall/WRoomList.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LListView.h"
#include "LRichText.h"
#include "LUIManager.h"
#include "NetManager.h"
#include "Packets/PacketCatalogue.h"
#include "Player.h"
#include "PlayerManager.h"
#include "SceneManager.h"
#include "StringUtil.h"
#include "WMsgBox.h"
#include "WMsgBoxInput.h"
#include "LEditBox.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

using namespace packettest;
namespace Id = Packets::Id;

namespace rooms_test {
namespace {

// The picture an image shows is the cached texture of that file.
bool shows(LImage* image, const std::string& file) {
    // A file that is not in the cache gives null, which counts as not shown. Without that check it
    // would match an image that has no texture.
    engine::Texture* t = engine::TextureCache::getInstance()->getTextureForKey(file);
    return image && image->getSprite() && t && image->getSprite()->getTexture() == t;
}

// The images and labels on a room button, in the order the list adds them.
template <class T>
std::vector<T*> childrenOf(LButton* b) {
    // Children of other types are skipped and the order is kept, so callers may pick images and
    // labels by index.
    std::vector<T*> out;
    for (engine::Node* n : b->getChildren())
        if (T* t = dynamic_cast<T*>(n)) out.push_back(t);
    return out;
}

// ---- the road ---------------------------------------------------------------------------------

TEST_F(RoomsTest, FromTheRoomListThroughTheQueueToATableAndBack) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    ASSERT_NO_FATAL_FAILURE(sendRooms());
    list_->setVisible(true);
    // Section 0 lists its four rooms, three to a row.
    EXPECT_EQ(list_->getList()->getCount(), 2);
    // Room 4 belongs to section 1, so it has a record but no button while section 0 is shown.
    ASSERT_NE(list_->getRoomButton(1), nullptr);
    EXPECT_EQ(list_->getRoomButton(4), nullptr);

    // The handler is called directly with the button. The button's tag tells it which room is
    // meant.
    list_->onBtnRoomClick(list_->getRoomButton(1), engine::Vec2());
    Bytes body;
    ASSERT_TRUE(sent(Id::CSEnterRoom, body));
    EXPECT_EQ(body, le16(1));
    EXPECT_EQ(list_->m_nRoomId, 1);
    // The indicator stays up until the server's answer arrives or the entry wait runs out.
    EXPECT_TRUE(CommonLayout::singleton()->isWaiting());

    // Result 0, room 1, three table states and flag word 4. The answer carries neither name nor
    // rate: those checked below come from the record sendRooms() delivered for id 1.
    serverSends(Id::SCEnterRoom, enterRoomBody(0, 1, {1, 0, 2}, 4));
    ASSERT_TRUE(until([this] { return SceneManager::scene() == room_; }));
    EXPECT_FALSE(CommonLayout::singleton()->isWaiting());
    EXPECT_EQ(room_->m_nCurRoomId, 1);
    EXPECT_EQ(room_->m_vTableStates, (std::vector<uint8_t>{1, 0, 2}));
    EXPECT_EQ(room_->m_nTableCount, 3);
    EXPECT_EQ(room_->m_wRoomFlags, 4);
    EXPECT_EQ(room_->m_sRoomName, "初级场");
    EXPECT_STREQ(room_->getRoomRateLabel()->getCaption(), "倍率: x50");
    // Entering asks for a queue place by itself, exactly once. The box is not ticked by that
    // request but by the SCQueue answer.
    EXPECT_EQ(count(Id::CSQueue), 1);
    // The box shows only what the server says.
    EXPECT_FALSE(room_->getQueueBox()->isChecked());

    serverSends(Id::SCQueue, {1});
    serverSends(Id::SCQueueLen, le32(3));
    // The length is sent after the queue answer, so once it has arrived the queue answer has been
    // handled as well.
    ASSERT_TRUE(until([this] { return room_->m_nQueueLen == 3; }));
    EXPECT_TRUE(room_->m_bQueued);
    EXPECT_TRUE(room_->getQueueBox()->isChecked());
    EXPECT_TRUE(room_->getTipsLabel()->isVisible());
    EXPECT_NE(std::string(room_->getTipsLabel()->getCaption()), "");
    EXPECT_TRUE(room_->getRoomAnimation()->getRunner()->isVisible());
    EXPECT_STREQ(room_->getRoomHintLabel()->getCaption(), "请稍候，正在为您寻找合适对手...");

    // Seated: the registry seats the own player (the five-seat scene itself is not built yet).
    Packets::CLIENTUSER me = login_test::user(1001, "小明", 5000, 0x09);
    me.seat = 2;
    serverSends(Id::SCEnterTable, cat({le16(7), login_test::userWire(me)}));
    ASSERT_TRUE(until([] { return PlayerManager::Myself()->getUserInfo().seat == 2; }));

    room_->onToHallClick(nullptr, engine::Vec2());
    ASSERT_TRUE(sent(Id::CSEnterRoom, body));
    // Leaving is a request to enter room -1, which is 0xFFFF as an unsigned 16-bit value.
    EXPECT_EQ(body, le16(0xFFFF));
    // Set to a tournament only so that the check at the end can see the return to the hall clear
    // it.
    room_->matchInfo.matchId = 120;
    serverSends(Id::SCEnterRoom, enterRoomBody(0, -1, {}, 0, true));
    ASSERT_TRUE(until([this] { return SceneManager::scene() == hall_; }));
    EXPECT_EQ(room_->matchInfo.matchId, 0);
}

// ---- entry answers ------------------------------------------------------------------------------

struct Refusal {
    const char* name;
    // The result byte of the answer. Zero would mean accepted, so the cases use other values.
    uint8_t result;
    // The room named in the answer; -1 names none.
    int16_t room;
    const char* text;  // what the box shows; empty: no box
    int reqRoom;       // the room list's requested room afterwards
};

class EnterRefusal : public RoomsTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(EnterRefusal, BackInTheHallWithItsText) {
    const Refusal& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(enterHall());
    ASSERT_NO_FATAL_FAILURE(sendRooms());
    // No record has id 9, so a 9 afterwards means that the answer left the requested room alone.
    list_->m_nRoomId = 9;
    // Start from the room scene, so that arriving in the hall is a change the answer has caused.
    SceneManager::changeScene(room_);
    frame(1);
    serverSends(Id::SCEnterRoom, enterRoomBody(c.result, c.room));
    ASSERT_TRUE(until([this] { return SceneManager::scene() == hall_; }));
    frames(2, 1);
    EXPECT_EQ(list_->m_nRoomId, c.reqRoom);
    // An empty text stands for no box at all, not for a box without words.
    EXPECT_EQ(boxShowing(), c.text[0] != '\0');
    if (c.text[0]) {
        EXPECT_EQ(boxText(), c.text);
    }
}

// The gold text takes its 100000 from the minimum in room 3's record, so the rooms have to be sent
// first. The room in the answer becomes the requested one, except when it is -1 or the result is
// one without a text: both leave the 9.
INSTANTIATE_TEST_SUITE_P(
    Results, EnterRefusal,
    ::testing::Values(
        Refusal{"Full", 2, 1, "本房间游戏人数已满，建议您去其他房间游戏", 1},
        Refusal{"FullWithoutRoom", 2, -1, "本房间游戏人数已满，建议您去其他房间游戏", 9},
        Refusal{"TooLittleGold", 3, 3, "进入本房间需要100000金币,您金币不足，不能进入房间，请充值。", 3},
        Refusal{"AboveTheLimit", 50, 0, "您金币已超出本房间上限，建议您去其他房间游戏", 0},
        Refusal{"NoRoomAtAll", 100, 2, "您当前的金币不足以进入任何一个房间，请充值。", 2},
        Refusal{"OtherResult", 7, 2, "", 9}),
    [](const ::testing::TestParamInfo<Refusal>& i) { return std::string(i.param.name); });

TEST_F(RoomsTest, AboveTheLimitOffersAnotherRoomOnOkOnly) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    ASSERT_NO_FATAL_FAILURE(sendRooms());
    // Section 1 differs from the default 0, so the byte in the quick start request cannot be right
    // by accident. Room 4 is in section 1 as well.
    list_->m_btSection = 1;
    // 2 stands for cancel and 1 for OK. Cancel comes first and must send nothing; the same answer
    // from the server then opens the box anew for OK.
    for (int answer : {2, 1}) {
        serverSends(Id::SCEnterRoom, enterRoomBody(50, 4));
        ASSERT_TRUE(until([this] { return boxShowing(); }));
        WMsgBox* box = CommonLayout::singleton()->m_pMsgBox;
        box->onButton(answer == 1 ? box->getOKButton() : box->getCancelButton(), engine::Vec2());
        Bytes body;
        if (answer == 1) {
            ASSERT_TRUE(sent(Id::CSDoFastPlay, body));
            EXPECT_EQ(body, Bytes{1});
        } else {
            // Absence can only be shown by waiting, here for 150 ms.
            EXPECT_FALSE(sent(Id::CSDoFastPlay, body, 150));
        }
    }
}

struct Accepted {
    const char* name;
    // Ids 0 to 4 have a record from sendRooms(); others count as tournament rooms.
    int16_t room;
    bool noTables;
    bool ordinary;      // a room with a record
    int section;        // the room list's section afterwards
    int queueRequests;  // CSQueue sent
};

class EnterAccepted : public RoomsTest, public ::testing::WithParamInterface<Accepted> {};

TEST_P(EnterAccepted, TheRoomSceneTakesTheRoom) {
    const Accepted& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(enterHall());
    ASSERT_NO_FATAL_FAILURE(sendRooms());
    // None of the rooms sent is in section 2, so a 2 afterwards means the section was not touched,
    // while a room with a record brings its own.
    list_->m_btSection = 2;
    serverSends(Id::SCEnterRoom, enterRoomBody(0, c.room, {3, 3}, 0x40, c.noTables));
    ASSERT_TRUE(until([this] { return SceneManager::scene() == room_; }));
    EXPECT_EQ(room_->m_nCurRoomId, c.room);
    // A room without a record asks for no queue place. This count also uses up the frames sent on
    // entering.
    EXPECT_EQ(count(Id::CSQueue), c.queueRequests);
    EXPECT_EQ(list_->m_btSection, c.section);
    EXPECT_EQ(room_->getSectionName(), c.ordinary ? "room" : "roomMatch");
    // Without table data both values must be 0 and not left over from a room entered before.
    if (c.noTables) {
        EXPECT_EQ(room_->m_nTableCount, 0);
        EXPECT_EQ(room_->m_wRoomFlags, 0);
    } else {
        EXPECT_EQ(room_->m_nTableCount, 2);
        EXPECT_EQ(room_->m_wRoomFlags, 0x40);
    }
    // Name and rate come from the record, so without one they are emptied.
    if (!c.ordinary) {
        EXPECT_EQ(room_->m_sRoomName, "");
        EXPECT_EQ(room_->m_nRate, 0);
    }
}

// Only -1 means leaving. Another negative id such as -2 is accepted like a tournament room: it
// opens the scene with the tournament layout, leaves section 2 in place and asks for no queue
// place.
INSTANTIATE_TEST_SUITE_P(Rooms, EnterAccepted,
                         ::testing::Values(Accepted{"Ordinary", 2, false, true, 0, 1},
                                           Accepted{"HundredPlayer", 4, false, true, 1, 1},
                                           Accepted{"NoTableData", 1, true, true, 0, 1},
                                           Accepted{"Tournament", 120, false, false, 2, 0},
                                           Accepted{"NegativeId", -2, false, false, 2, 0}),
                         [](const ::testing::TestParamInfo<Accepted>& i) { return std::string(i.param.name); });

TEST_F(RoomsTest, TheSameRoomAgainAsksNoQueuePlace) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    ASSERT_NO_FATAL_FAILURE(sendRooms());
    serverSends(Id::SCEnterRoom, enterRoomBody(0, 2, {1, 1}, 0));
    ASSERT_TRUE(until([this] { return SceneManager::scene() == room_; }));
    // Reads off the request of the first entry, so that the later count of 0 speaks for the second
    // answer alone.
    EXPECT_EQ(count(Id::CSQueue), 1);
    // The second answer differs from the first in both states and flags. The flags are taken over,
    // the table states stay at {1, 1}.
    serverSends(Id::SCEnterRoom, enterRoomBody(0, 2, {0}, 4));
    ASSERT_TRUE(until([this] { return room_->m_wRoomFlags == 4; }));
    EXPECT_EQ(count(Id::CSQueue), 0);
    EXPECT_EQ(room_->m_vTableStates, (std::vector<uint8_t>{1, 1}));
}

TEST_F(RoomsTest, ASectionOutsideTheTableNamesIsLogged) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    ASSERT_NO_FATAL_FAILURE(sendRooms({{0, 7, "七号", 1, 0, 0}}));
    serverSends(Id::SCEnterRoom, enterRoomBody(0, 0, {1}, 0));
    ASSERT_TRUE(until([this] { return SceneManager::scene() == room_; }));
    // The section is kept as the server sent it, although no table layout belongs to it. The log
    // line must appear exactly once.
    EXPECT_EQ(list_->m_btSection, 7);
    EXPECT_EQ(log_.countContaining("section 7 names no table layout"), 1u);
}

TEST_F(RoomsTest, TheEntryWaitClosesAfterTenSeconds) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    ASSERT_NO_FATAL_FAILURE(sendRooms());
    list_->enterRoom(0);
    CommonLayout* l = CommonLayout::singleton();
    ASSERT_TRUE(l->isWaiting());
    // 9990 and 1 make 9991 ms, still inside the 10000. The 20 and 1 below bring it to 10012 and
    // past the limit. The short frame after each jump lets whatever fell due take effect before
    // the check.
    frame(9990);
    frame(1);
    EXPECT_TRUE(l->isWaiting());
    frame(20);
    frame(1);
    EXPECT_FALSE(l->isWaiting());
    EXPECT_EQ(log_.countContaining("no answer within 10000 ms"), 1u);

    // An answer ends the wait: the indicator of a later request stays.
    list_->enterRoom(1);
    // Result 7 has no text, so this answer ends the wait without opening a box.
    serverSends(Id::SCEnterRoom, enterRoomBody(7, 1));
    ASSERT_TRUE(until([&l] { return !l->isWaiting(); }));
    EXPECT_FALSE(RoomEntryWait::armed());
    // An indicator that has nothing to do with entering a room. Were the entry's timer still
    // armed, the 11000 ms below would close this one.
    l->showWaiting("x", true);
    frame(11000);
    frame(1);
    EXPECT_TRUE(l->isWaiting());
}

TEST_F(RoomsTest, TheNextBlockingMessageRunsAtOnce) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    ASSERT_NO_FATAL_FAILURE(sendRooms());
    Packets::CLIENTUSER me = login_test::user(1001, "小明", 5000, 0x09);
    me.seat = 3;
    // Both messages are sent without a wait between them, so the seat message is already behind
    // the entry when the entry is handled.
    serverSends(Id::SCEnterRoom, enterRoomBody(0, 0, {1}, 0));
    serverSends(Id::SCEnterTable, cat({le16(1), login_test::userWire(me)}));
    // No clock moves: a block left by the entry would hold the seat back.
    ASSERT_TRUE(until([] { return PlayerManager::Myself()->getUserInfo().seat == 3; }));
}

// ---- the room list ------------------------------------------------------------------------------

struct AutoChoice {
    const char* name;
    // The own player's gold, compared with one and a half times a room's minimum.
    int gold;
    std::vector<WireRoom> rooms;
    // The chosen room id, or -1 when no room qualifies.
    int expected;
};

class AutoRoom : public RoomsTest, public ::testing::WithParamInterface<AutoChoice> {};

TEST_P(AutoRoom, LargestMinimumCoveredOneAndAHalfTimes) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    ASSERT_NO_FATAL_FAILURE(sendRooms(GetParam().rooms));
    // Set after the rooms have arrived, directly in the player's data. The choice is made from
    // records and gold at the moment of the call.
    PlayerManager::Myself()->getUserInfo().gold = GetParam().gold;
    EXPECT_EQ(list_->autoGetRoomId(), GetParam().expected);
}

// With 1500 gold a minimum of 1000 is just covered, and of two equal rooms the first wins. With
// 1499 it is not, which leaves the room with 500, as that needs 750. Rooms of another section are
// passed over, and a minimum of zero or less never qualifies, however much gold there is.
INSTANTIATE_TEST_SUITE_P(
    Gold, AutoRoom,
    ::testing::Values(AutoChoice{"FirstOfEquals", 1500, {{0, 0, "a", 1, 0, 500}, {1, 0, "b", 1, 0, 1000}, {2, 0, "c", 1, 0, 1000}}, 1},
                      AutoChoice{"JustBelow", 1499, {{0, 0, "a", 1, 0, 1000}, {1, 0, "b", 1, 0, 1000}, {2, 0, "c", 1, 0, 500}}, 2},
                      AutoChoice{"OtherSection", 1500, {{0, 1, "a", 1, 0, 1000}}, -1},
                      AutoChoice{"ZeroMinimum", 100000, {{0, 0, "a", 1, 0, 0}, {1, 0, "b", 1, 0, -5}}, -1}),
    [](const ::testing::TestParamInfo<AutoChoice>& i) { return std::string(i.param.name); });

TEST_F(RoomsTest, ButtonsRowsIconsAndHotPictures) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    // 3000 covers room 1 (2000) one and a half times: the recommended room.
    PlayerManager::Myself()->getUserInfo().gold = 3000;
    // The gold has to be set before this, because the buttons are built when the records arrive.
    // Room 0 needs 1500, room 1 exactly 3000 and room 2 only 750, so room 1 has the largest
    // minimum covered.
    ASSERT_NO_FATAL_FAILURE(sendRooms({{0, 0, "a", 10, 60, 1000},
                                       {1, 0, "b", 20, 61, 2000},
                                       {2, 0, "c", 30, 0, 500},
                                       {3, 0, "d", 40, 61, 0},
                                       {4, 1, "e", 50, 0, 0}}));
    const WRoomList::BTNROOMSETUP& setup = list_->getRoomSetup();
    // Two rooms a row: the star rooms' cards need a row's height each.
    ASSERT_EQ(list_->getList()->getColumnCount(), 2);
    // Four rooms of section 0 at two a row make two rows; room 4 is in section 1 and not counted.
    ASSERT_EQ(list_->getList()->getCount(), 2);
    // The hot picture depends on the hot value: 60 and 0 give hotFile, 61 gives hotBack. Being
    // recommended goes before that, so room 1 shows hotRecommend although its value is 61 too.
    struct Want {
        int id;
        int row;
        const std::string* hot;
        const char* rate;
        const char* gold;
    } wants[] = {{0, 0, &setup.hotFile, "10", "1000"},
                 {1, 0, &setup.hotRecommend, "20", "2000"},
                 {2, 1, &setup.hotFile, "30", "500"},
                 {3, 1, &setup.hotBack, "40", "0"}};
    for (const Want& w : wants) {
        SCOPED_TRACE(w.id);
        LButton* b = list_->getRoomButton(w.id);
        ASSERT_NE(b, nullptr);
        // The row carries its index as its tag: with two columns, room 2 is the first in row 1.
        EXPECT_EQ(b->getParent()->getTag(), w.row);
        std::vector<LImage*> images = childrenOf<LImage>(b);
        // The list adds the icon before the hot picture, and the rate before the minimum gold. The
        // indexes below depend on that order.
        ASSERT_EQ(images.size(), 2u);
        EXPECT_TRUE(shows(images[0], setup.iconPath + std::to_string(w.id) + ".png")) << setup.iconPath;
        EXPECT_TRUE(shows(images[1], *w.hot)) << *w.hot;
        std::vector<LLabelTTF*> labels = childrenOf<LLabelTTF>(b);
        ASSERT_EQ(labels.size(), 2u);
        EXPECT_STREQ(labels[0]->getCaption(), w.rate);
        EXPECT_STREQ(labels[1]->getCaption(), w.gold);
    }
    EXPECT_EQ(list_->getRoomButton(4), nullptr);

    // A tag outside the records: the message only.
    LButton stray;
    // Five records have the ids 0 to 4, so 5 is the first tag outside them.
    stray.setTag(5);
    list_->onBtnRoomClick(&stray, engine::Vec2());
    EXPECT_EQ(boxText(), "房间尚未开放，敬请期待！");
    Bytes body;
    EXPECT_FALSE(sent(Id::CSEnterRoom, body, 100));
    // An empty list.
    serverSends(Id::SCRoomInfo, {0});
    // A count of zero is a valid message: it empties the records, and the rows go with them.
    ASSERT_TRUE(until([this] { return list_->roomCount() == 0; }));
    EXPECT_EQ(list_->getList()->getCount(), 0);
}

TEST_F(RoomsTest, EnteringMinusOneSendsNothingAndARoomWithoutRecordKeepsTheSection) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    ASSERT_NO_FATAL_FAILURE(sendRooms());
    // A value of its own, so that the check after enterRoom(-1) can see it was left alone.
    list_->m_nRoomId = 3;
    list_->enterRoom(-1);
    Bytes body;
    EXPECT_FALSE(sent(Id::CSEnterRoom, body, 100));
    EXPECT_EQ(list_->m_nRoomId, 3);
    list_->m_btSection = 1;
    // An id without a record is still sent, as the server decides on it. Only the section cannot
    // be looked up and stays at 1.
    list_->enterRoom(77);
    ASSERT_TRUE(sent(Id::CSEnterRoom, body));
    EXPECT_EQ(body, le16(77));
    EXPECT_EQ(list_->m_btSection, 1);
    // Room 2 has a record, so the section follows it to 0 when the request is made, without
    // waiting for the answer.
    list_->enterRoom(2);
    ASSERT_TRUE(sent(Id::CSEnterRoom, body));
    EXPECT_EQ(list_->m_btSection, 0);
    // An unknown room gives a minimum of 0, not an error.
    EXPECT_EQ(list_->getRoomMingold(77), 0);
    EXPECT_EQ(list_->getRoomMingold(2), 3000);
}

TEST_F(RoomsTest, TheQuickStartButtonSendsTheSection) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    list_->m_btSection = 1;
    LButton* quick = hall_->getButton("btnquickstart");
    ASSERT_NE(quick, nullptr);
    // The button is found through the hall but is a child of the room list, so it shows and hides
    // together with it.
    EXPECT_EQ(quick->getParent(), list_);
    hall_->onbtnQuickStartClick(quick, engine::Vec2());
    Bytes body;
    ASSERT_TRUE(sent(Id::CSDoFastPlay, body));
    // The body is one byte, the section chosen in the list.
    EXPECT_EQ(body, Bytes{1});
}

// ---- the room scene -----------------------------------------------------------------------------

struct Layout {
    const char* name;
    // 0 is no match. From 100 up the id is a tournament, below that a contest whose layout depends
    // on the state.
    uint16_t matchId;
    // As the cases use it: 0 waiting, 1 signing up, 2 playing, 3 ended.
    int state;
    bool tournament;
};

class RoomLayout : public RoomsTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(RoomLayout, ByMatchIdAndState) {
    const Layout& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(enterHall());
    ASSERT_NO_FATAL_FAILURE(sendRooms());
    // The match is set while the hall is open and before the change of scene, because opening the
    // room is what picks the layout.
    room_->matchInfo.matchId = c.matchId;
    room_->matchInfo.matchState = c.state;
    SceneManager::changeScene(room_);
    ASSERT_TRUE(until([this] { return SceneManager::scene() == room_; }));
    EXPECT_EQ(room_->getRoomDesc()->isVisible(), c.tournament);
    EXPECT_EQ(room_->getRoomRateLabel()->isVisible(), !c.tournament);
    // The two labels each have two places. In a tournament the hint is at its home and the name
    // moves; in an ordinary room it is the other way round.
    const engine::Vec2& hint = c.tournament ? room_->getHintHome() : room_->getHintRoomPoint();
    EXPECT_EQ(room_->getRoomHintLabel()->getPosition(), hint);
    const engine::Vec2& name = c.tournament ? room_->getRoomNamePoint() : room_->getRoomNameHome();
    EXPECT_EQ(room_->getRoomNameLabel()->getPosition(), name);
    // From id 100 up, opening the room already counts as queued, without an answer from the
    // server. The playing contest with id 50 shows the tournament layout but is not queued.
    EXPECT_EQ(room_->m_bQueued, c.matchId >= 100);
}

INSTANTIATE_TEST_SUITE_P(Matches, RoomLayout,
                         ::testing::Values(Layout{"NoMatch", 0, 2, false}, Layout{"ContestPlaying", 50, 2, true},
                                           Layout{"ContestSigningUp", 50, 1, false},
                                           Layout{"TournamentWaiting", 100, 0, true},
                                           Layout{"TournamentEnded", 120, 3, true}),
                         [](const ::testing::TestParamInfo<Layout>& i) { return std::string(i.param.name); });

// 86400 + 3600 + 61 seconds are one day, one hour, one minute and one second. The day part appears
// only when there is a day, and a negative rest is shown as zero.
TEST(RoomCountdown, Texts) {
    EXPECT_EQ(SceneRoom::countdownText(86400 + 3600 + 61), "01天01:01:01");
    EXPECT_EQ(SceneRoom::countdownText(59), "00:00:59");
    EXPECT_EQ(SceneRoom::countdownText(75), "00:01:15");
    EXPECT_EQ(SceneRoom::countdownText(-4), "00:00:00");
    EXPECT_EQ(SceneRoom::countdownText(600), "00:10:00");
}

TEST_F(RoomsTest, TheRestCountdownRunsFromTheChangeTickAndStopsAtZero) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    room_->matchInfo.matchId = 5;
    room_->matchInfo.matchState = 2;
    // The countdown is measured from this tick, so at the moment of the change the full 600
    // seconds are left.
    room_->matchInfo.changeTick = uint32_t(tick());
    room_->updateMatchState();
    EXPECT_STREQ(room_->getDownTimeLabel()->getCaption(), "00:10:00");
    // 75 seconds gone leave 525, which is 8 minutes 45.
    advance(75000);
    room_->updateMatchState();
    EXPECT_STREQ(room_->getDownTimeLabel()->getCaption(), "00:08:45");
    // Now 675 seconds have passed, more than the 600. The text stays at zero and does not run
    // below it.
    advance(600000);
    room_->updateMatchState();
    EXPECT_STREQ(room_->getDownTimeLabel()->getCaption(), "00:00:00");
}

struct QueueCase {
    const char* name;
    uint16_t matchId;
    int state;
    // The only byte of the SCQueue message.
    uint8_t byte;
    bool queued;
    // The hint after both messages; "before" means that it was not touched.
    const char* hint;
};

class QueueAnswer : public RoomsTest, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(QueueAnswer, OnlyTheServerSetsTheQueue) {
    const QueueCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(enterHall());
    room_->matchInfo.matchId = c.matchId;
    room_->matchInfo.matchState = c.state;
    room_->matchInfo.playerLimit = 64;
    // A text the client never sets itself, so a hint left alone can be recognized.
    room_->getRoomHintLabel()->setCaption("before");
    serverSends(Id::SCQueue, {c.byte});
    serverSends(Id::SCQueueLen, le32(12));
    // The length is sent last. When it shows 12, the queue byte before it has been handled.
    ASSERT_TRUE(until([this] { return room_->m_nQueueLen == 12; }));
    EXPECT_EQ(room_->m_bQueued, c.queued);
    EXPECT_EQ(room_->getQueueBox()->isChecked(), c.queued);
    EXPECT_STREQ(room_->getRoomHintLabel()->getCaption(), c.hint);
}

// In an ordinary room byte 1 alone means queued; 2 does not. In tournament 120 even byte 0 leaves
// the player queued. While signing up, the hint is made of the queue length and the player limit,
// 12 / 64; while playing, it is left as it was.
INSTANTIATE_TEST_SUITE_P(
    Bytes, QueueAnswer,
    ::testing::Values(QueueCase{"Queued", 0, 0, 1, true, "请稍候，正在为您寻找合适对手..."},
                      QueueCase{"ByteTwoIsNotQueued", 0, 0, 2, false, "请点击【准备】开始游戏"},
                      QueueCase{"TournamentAnyByte", 120, 1, 0, true, "参赛人数：12 / 64(已参赛)"},
                      QueueCase{"TournamentPlayingKeepsTheHint", 120, 2, 0, true, "before"}),
    [](const ::testing::TestParamInfo<QueueCase>& i) { return std::string(i.param.name); });

TEST_F(RoomsTest, RoomHintsAndTheBanner) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    // The body in order: sender, kind byte, an empty string, then the text. Strings go over the
    // wire in GBK.
    auto say = [](uint8_t kind, const std::string& text) {
        return cat({str(gbk("系统")), {kind}, str(std::string()), str(gbk(text))});
    };
    // Kind 13 is a room hint. The single backslash in its text becomes a line break on the label.
    serverSends(Id::SCSay, say(13, "第一行\\第二行"));
    ASSERT_TRUE(until([this] { return std::string(room_->getRoomHintLabel()->getCaption()) == "第一行\n第二行"; }));
    serverSends(Id::SCSay, say(0x8E, "横幅"));
    serverSends(Id::SCSay, say(13, ""));
    serverSends(Id::SCSay, say(3, "别的"));
    serverSends(Id::SCSay, say(13, "最后"));
    // Waiting for the last hint shows that the client has read past the banner, the empty hint and
    // the message of another kind.
    ASSERT_TRUE(until([this] { return std::string(room_->getRoomHintLabel()->getCaption()) == "最后"; }));
}

TEST_F(RoomsTest, LeavingFromTheRoomAndFromASeatInARunningGame) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    ASSERT_NO_FATAL_FAILURE(sendRooms());
    serverSends(Id::SCEnterRoom, enterRoomBody(0, 0, {1}, 0));
    ASSERT_TRUE(until([this] { return SceneManager::scene() == room_; }));
    // Entering has sent a queue request; it is read off so that the next frame comes from the
    // leaving.
    drain();
    room_->askLeavePlay();
    Bytes body;
    // From the room scene, leaving is the request for room -1, sent without a question.
    ASSERT_TRUE(sent(Id::CSEnterRoom, body));
    EXPECT_EQ(body, le16(0xFFFF));

    // In a tournament, from elsewhere than the room scene: the table is left. (Opening the
    // hall forgets the tournament, so it is set once there.)
    SceneManager::changeScene(hall_);
    ASSERT_TRUE(until([this] { return SceneManager::scene() == hall_; }));
    room_->matchInfo.matchId = 120;
    room_->askLeavePlay();
    ASSERT_TRUE(sent(Id::CSLeaveTable, body));

    Player* me = PlayerManager::Myself();
    // Seat and playing flag are written straight into the own player, which stands for a running
    // game without a table scene. From then on askLeavePlay() asks before it sends anything.
    me->getUserInfo().seat = 2;
    me->m_btPlaying = 1;
    room_->askLeavePlay();
    EXPECT_EQ(boxText(), "您当前正处于游戏中，离开游戏将会受到锁定账号一段时间或扣分处理。是否确定要离开游戏？");
    // Not at a table scene: the answer does nothing.
    WMsgBox* box = CommonLayout::singleton()->m_pMsgBox;
    box->onButton(box->getOKButton(), engine::Vec2());
    EXPECT_FALSE(sent(Id::CSLeaveTable, body, 100));
    EXPECT_TRUE(NetManager::Singleton()->getConnectState() == 3);
    // The player is shared between tests and RoomsTest's destructor does not reset it, so both
    // values are put back here.
    me->getUserInfo().seat = 0;
    me->m_btPlaying = 0;
}

TEST_F(RoomsTest, TheBackKeyLeavesForTheHall) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    // Called while the hall is still the current scene. The key sends the same request for room -1
    // as the button to the hall.
    room_->onKeypadBackClicked(nullptr);
    Bytes body;
    ASSERT_TRUE(sent(Id::CSEnterRoom, body));
    EXPECT_EQ(body, le16(0xFFFF));
}

TEST_F(RoomsTest, GivingSendsTheNicknameInGbkAndNothingAfterCancel) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    ASSERT_NO_FATAL_FAILURE(sendRooms());
    serverSends(Id::SCEnterRoom, enterRoomBody(0, 0, {1}, 0));
    ASSERT_TRUE(until([this] { return SceneManager::scene() == room_; }));
    // Drops the queue request from entering, so that the frames read below belong to the input
    // box.
    drain();
    WMsgBoxInput* input = CommonLayout::singleton()->m_pMsgBoxInput;
    ASSERT_NE(input, nullptr);
    // Cancel runs first: had its text been kept or sent late, the second round would find a frame
    // too many or a wrong one.
    for (bool ok : {false, true}) {
        serverSends(Id::SCQueryInput, cat({{0}, {0}, str(std::string())}));
        ASSERT_TRUE(until([input] { return input->isVisible(); }));
        // The box is shared by the scenes, so it must have been handed to the room's manager to be
        // operated there.
        EXPECT_TRUE(room_->getUIManager()->hasControl(input));
        input->getEdit()->setInputText("张三");
        input->onButton(ok ? input->getOKButton() : input->getCancelButton(), engine::Vec2());
        Bytes body;
        if (!ok) {
            EXPECT_FALSE(sent(Id::CSInputData, body, 150));
            continue;
        }
        ASSERT_TRUE(sent(Id::CSInputData, body));
        // The nickname leaves in GBK, where 张三 takes 4 bytes, and not in the 6 bytes of UTF-8 that
        // the edit box was given.
        EXPECT_EQ(body, str(gbk("张三"))) << hex(body);
    }
}

} // namespace
} // namespace rooms_test
