// The player record, its head picture, info text and voice files, and the seat rule.
#include "PlayersFixture.h"

#include "CardSprite.h"
#include "CommonLayout.h"
#include "Packets/AllPackets.h"
#include "Player.h"
#include "PlayerManager.h"
#include "TestRooms.h"
#include "UIConfig.h"
#include "engine/UserDefault.h"

namespace players_test {
namespace {

// ---- seat rule --------------------------------------------------------------------------------

struct SeatRow {
    // The viewer's own seat number. 0 stands for no seat, and its row expects the same results as
    // seat 1.
    int own;
    // Relative seats of seat numbers 0, 1, 2, 3, 4, 5 and 7.
    int seats[7];
};

// One row per own seat. Each row checks all seven seat numbers, so a change to the wrap-around
// shows up from every viewpoint at once.
class SeatRule : public ::testing::TestWithParam<SeatRow> {};

TEST_P(SeatRule, MapsSeatNumbersRelativeToTheOwnSeat) {
    // Seat 6 is left out, so a column index is not a seat number: column 6 of a row belongs to
    // seat 7.
    const int numbers[7] = {0, 1, 2, 3, 4, 5, 7};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(PlayerManager::relativeSeat(GetParam().own, numbers[i]), GetParam().seats[i]) << "seat " << numbers[i];
}

// The expected value is the seat minus the own seat, plus 5 when that is negative, and -1 for seat
// 0 or a result past 4. With own seat 3, seat 2 gives -1 + 5 = 4 and seat 4 gives 1. Seat 7 gives
// 4 from seat 3, but 5 from seat 2, which becomes -1.
INSTANTIATE_TEST_SUITE_P(OwnSeats, SeatRule,
                         ::testing::Values(SeatRow{0, {-1, 0, 1, 2, 3, 4, -1}}, SeatRow{1, {-1, 0, 1, 2, 3, 4, -1}},
                                           SeatRow{2, {-1, 4, 0, 1, 2, 3, -1}}, SeatRow{3, {-1, 3, 4, 0, 1, 2, 4}},
                                           SeatRow{4, {-1, 2, 3, 4, 0, 1, 3}}, SeatRow{5, {-1, 1, 2, 3, 4, 0, 2}}),
                         [](const ::testing::TestParamInfo<SeatRow>& info) {
                             // The suffix becomes part of the test name, so it has to be unique
                             // per row and made of letters, digits or underscores.
                             return info.param.own ? "Own" + std::to_string(info.param.own) : std::string("Unseated");
                         });

// ---- record and head picture ------------------------------------------------------------------

class PlayerRecord : public PlayersTest {};

// 0x79 is 0111 1001 in binary. Bit 0 is the female bit, and the bits from 3 up are the level: 0x79
// >> 3 = 15. Only bit 0 stays in the stored flags, so the level has to be taken out before the
// record is masked. Seat 0 gives the relative seat -1.
TEST_F(PlayerRecord, FlagsKeepTheFemaleBitAndGiveTheVipLevel) {
    faces(20, 5);
    Player* me = login(user(1, "甲", 0, 100, 0x79));
    EXPECT_EQ(me->getVipLevel(), 15);
    EXPECT_TRUE(me->isFemale());
    EXPECT_EQ(me->getUserInfo().flags, 1);
    EXPECT_EQ(me->getVoiceDir(), "sound/0/girl/");
    EXPECT_EQ(me->getRelativeSeat(), -1);
    EXPECT_NE(me->getChecker(), nullptr);
}

// Heads below vipFaces are for VIP players, and those from vipFaces up to faces - 1 are for
// ordinary ones. With 10 and 5, a VIP draws from 0 to 4 and an ordinary player from 5 to 9.
struct HeadCase {
    const char* name;
    int faces, vipFaces;
    uint8_t flags;
    // The index put in the configuration before the login, which may lie outside the valid range.
    int stored;
    // -1: any index in [low, high], written back; else the stored index kept.
    int kept;
    // Inclusive bounds of a newly drawn index, read only when kept is negative.
    int low, high;
};

class HeadPick : public PlayersTest, public ::testing::WithParamInterface<HeadCase> {};

// An ordinary player loses a VIP head (3 with five VIP heads), and an index equal to the count (10
// of 10) is already out of range. When the group to draw from is empty, the result is 0 instead of
// a draw from an empty range.
const HeadCase kHeads[] = {
    {"OrdinaryPlayerOnAVipHeadGetsANewOne", 10, 5, 0x00, 3, -1, 5, 9},
    {"VipPlayerKeepsItsVipHead", 10, 5, 0x08, 3, 3, 0, 0},
    {"OrdinaryHeadIsKept", 10, 5, 0x00, 7, 7, 0, 0},
    {"IndexBeyondTheCountIsReplaced", 10, 5, 0x00, 10, -1, 5, 9},
    {"NegativeIndexIsReplaced", 10, 5, 0x08, -2, -1, 0, 4},
    {"NoCountsGiveHeadZero", 0, 0, 0x00, 0, -1, 0, 0},
    {"VipWithoutVipHeadsGetsHeadZero", 10, 0, 0x08, 12, -1, 0, 0},
};

// The counts, the picture path and the stored index all have to be in place before login, because
// building the own player is what checks and replaces the index.
TEST_P(HeadPick, TheOwnPlayersRememberedHead) {
    const HeadCase& c = GetParam();
    faces(c.faces, c.vipFaces);
    CommonLayout::singleton()->facePath = "pic/face/";
    UIConfig::writeInt("headIdx4", c.stored);
    // No own player yet: the player the login builds uses the stored index.
    Player* me = login(user(1, "甲", 0, 100, c.flags));
    // The default -100 matches no kept index and lies below every low bound, so a missing key
    // fails in either branch.
    int stored = UIConfig::readInt("headIdx4", -100);
    if (c.kept >= 0) {
        EXPECT_EQ(stored, c.kept);
    } else {
        EXPECT_GE(stored, c.low);
        EXPECT_LE(stored, c.high);
        // Written to the device, not only to memory.
        EXPECT_NE(dir_.read(engine::UserDefault::FILE_NAME).find("headIdx4"), std::string::npos);
    }
    // The picture name is built from the index that was finally stored, so a kept 7 gives
    // "pic/face/boy7.png". It is a boy picture because no case sets flag bit 0.
    EXPECT_EQ(me->getHeadPath(), "pic/face/boy" + std::to_string(stored) + ".png");
    EXPECT_EQ(me->getInfoHeadPath(), me->getHeadPath());
    // The path lives in a shared singleton and the PlayersTest destructor restores only the two
    // counts, so it is cleared here.
    CommonLayout::singleton()->facePath.clear();
}

INSTANTIATE_TEST_SUITE_P(Heads, HeadPick, ::testing::ValuesIn(kHeads),
                         [](const ::testing::TestParamInfo<HeadCase>& info) { return std::string(info.param.name); });

// The own player is ordinary and 7 is a valid ordinary head, so the login leaves it alone. A later
// change of the stored index could therefore only come from the other player.
TEST_F(PlayerRecord, OtherPlayersGetAFreshHeadAndLeaveTheStoredOneAlone) {
    faces(10, 5);
    UIConfig::writeInt("headIdx4", 7);
    login(user(1, "甲", 0));
    Packets::CLIENTUSER other = user(2, "乙", 0, 100, 0x08);
    Player* p = PlayerManager::Singleton()->newPlayer(&other);
    // The head is drawn anew by each setUserData call, so the loop repeats it to make an index
    // outside the VIP range likely to show up.
    for (int i = 0; i < 20; ++i) {
        p->setUserData(other);
        char name[16];
        // sscanf returns 0 when the text does not start with "girl", and EOF for an empty path,
        // which also fails. With no picture path set, the name starts with "boy", so skipping
        // three characters leaves the index: "boy4.png" gives 4.
        ASSERT_EQ(std::sscanf(p->getHeadPath().c_str(), "girl%15s", name), 0);
        int index = std::atoi(p->getHeadPath().c_str() + 3);
        EXPECT_GE(index, 0);
        EXPECT_LE(index, 4);
    }
    EXPECT_EQ(UIConfig::readInt("headIdx4", -1), 7);
}

// ---- info text ----------------------------------------------------------------------------------

struct InfoCase {
    const char* name;
    bool own;
    // The losses are derived as games minus wins, so 1 of 3 means two losses.
    int wins, games;
    const char* rate;
    // Whether the line with the diamonds is expected; the test checks its absence as strictly as
    // its presence.
    bool diamondLine;
};

class Info : public PlayersTest, public ::testing::WithParamInterface<InfoCase> {};

// 1 of 3 is rounded to 33.33% and 2 of 4 keeps its zeros as 50.00%. With no games there is nothing
// to divide by, so a text takes the place of the number.
const InfoCase kInfos[] = {
    {"OneWinInThree", true, 1, 3, "<C=$FFFF00>胜率：</>33.33%\n", true},
    {"NoGames", true, 0, 0, "<C=$FFFF00>胜率：</>不统计\n", true},
    {"AnotherPlayerShowsNoSecondCurrency", false, 2, 4, "<C=$FFFF00>胜率：</>50.00%\n", false},
};

TEST_P(Info, BuildsTheInfoCardText) {
    const InfoCase& c = GetParam();
    login(user(1, "自己", 0));
    Packets::CLIENTUSER u = user(c.own ? 1 : 2, c.own ? "自己" : "别人", 0);
    u.wins = c.wins;
    u.losses = c.games - c.wins;
    Player* p = c.own ? PlayerManager::Myself() : PlayerManager::Singleton()->newPlayer(&u);
    // The login used a record without wins or losses, so the own player only gets the counts of
    // the case here.
    p->setUserData(u);
    std::string info = p->getInfo();
    EXPECT_NE(info.find(c.rate), std::string::npos) << info;
    EXPECT_EQ(info.find("<C=$FFFF00>钻石</>：7\n") != std::string::npos, c.diamondLine) << info;
}

INSTANTIATE_TEST_SUITE_P(InfoTexts, Info, ::testing::ValuesIn(kInfos),
                         [](const ::testing::TestParamInfo<InfoCase>& info) { return std::string(info.param.name); });

// The whole text is compared, so the order of the lines and their line breaks count too. Flags
// 0x10 give VIP level 0x10 >> 3 = 2, and 3 wins with 1 loss give 75.00%. The level, experience,
// charm, diamonds and region come from the defaults of user().
TEST_F(PlayerRecord, InfoTextInFull) {
    Packets::CLIENTUSER u = user(1, "张三", 0, 5000, 0x10);
    u.wins = 3;
    u.losses = 1;
    std::snprintf(u.guildName, sizeof u.guildName, "%s", "青龙会");
    std::snprintf(u.guildPosition, sizeof u.guildPosition, "%s", "堂主");
    Player* me = login(u);
    // These values are set on the player itself after the login, not through the user record.
    me->m_sHonourTitle = "赌神";
    me->m_nLovePoints = 12;
    me->setMatchScore(880);
    support::TestRooms::setRooms({{101, "冠军赛", 10, 5, 0, 0}});
    support::TestRooms::enterRoom(0, 0, {120, 2, 4});
    EXPECT_EQ(me->getInfo(),
              "<C=$FFFF00>荣誉称号：</>赌神\n"
              "<C=$FFFF00>VIP等级：</>2\n"
              "<C=$FFFF00>昵称：</>张三\n"
              "<C=$FFFF00>来自：</>北京\n<C=$FFFF00>金币：</>5000\n"
              "<C=$FFFF00>钻石</>：7\n"
              "<C=$FFFF00>爱心点：</>12\n"
              "<C=$FFFF00>比赛积分：</>880\n"
              "<C=$FFFF00>等级：</>3\n<C=$FFFF00>经验：</>120/300\n<C=$FFFF00>胜率：</>75.00%\n"
              "<C=$FFFF00>魅力：</>9\n"
              "<C=$FFFF00>公会：</>青龙会\n<C=$FFFF00>职位：</>堂主\n");
}

// ---- registry -------------------------------------------------------------------------------

TEST_F(PlayerRecord, DeletingAReplacedPlayerLeavesItsSuccessorSeated) {
    Player* me = login(user(1, "我", 3));
    EXPECT_EQ(me->getRelativeSeat(), 0);
    // Both records claim seat 4, which is relative seat 4 - 3 = 1 for an own player on seat 3. The
    // later one takes the seat, while the first stays registered, hence three players.
    Packets::CLIENTUSER a = user(2, "乙", 4), b = user(3, "丙", 4);
    Player* first = PlayerManager::Singleton()->newPlayer(&a);
    Player* second = PlayerManager::Singleton()->newPlayer(&b);
    EXPECT_EQ(log_.countContaining("原来座位号有人:4"), 1u);
    EXPECT_EQ(PlayerManager::Singleton()->getSeat(1), second);
    EXPECT_EQ(PlayerManager::Singleton()->getPlayers().size(), 3u);
    // Deleting a player may empty its seat only if that seat still points to it; otherwise the
    // second player would vanish from the table.
    PlayerManager::Singleton()->delPlayer(first);
    EXPECT_EQ(PlayerManager::Singleton()->getSeat(1), second);
    EXPECT_EQ(PlayerManager::Singleton()->getPlayer(2), nullptr);
    // A null player is ignored, so the count of two afterwards reflects only the deletion before
    // it.
    PlayerManager::Singleton()->delPlayer(nullptr);
    EXPECT_EQ(PlayerManager::Singleton()->getPlayers().size(), 2u);
    PlayerManager::Singleton()->delPlayer(me);
    EXPECT_EQ(PlayerManager::Myself(), nullptr);
    EXPECT_EQ(PlayerManager::Singleton()->getSeat(0), nullptr);
}

TEST_F(PlayerRecord, APlayerKeptByAnotherHolderOutlivesItsDeletion) {
    Packets::CLIENTUSER u = user(2, "乙", 2);
    Player* p = PlayerManager::Singleton()->newPlayer(&u);
    frame();
    // This reference belongs to the test. After the deletion and a frame it is the last one left,
    // so the record stays readable until the release below.
    p->retain();
    PlayerManager::Singleton()->delPlayer(p);
    frame();
    EXPECT_EQ(p->getReferenceCount(), 1u);
    EXPECT_STREQ(p->getUserInfo().nickname, "乙");
    p->release();
}

// ---- hooks --------------------------------------------------------------------------------------

TEST_F(PlayerRecord, VoiceFilesComeFromTheVoiceDirectoryUnlessGivenAsAPath) {
    // Flags 0 select the boy directory. A plain name gets that directory in front and ".ogg"
    // behind, while a name starting with a slash is used unchanged.
    Player* me = login(user(1, "甲", 0));
    EXPECT_EQ(me->soundFileFor("hello"), "sound/0/boy/hello.ogg");
    EXPECT_EQ(me->soundFileFor("/sound/common/win.ogg"), "/sound/common/win.ogg");
    // Without a table scene the bubble is skipped; nothing else happens.
    me->setRelativeSeat(0);
    me->playSound("hello", "你好");
}

TEST_F(PlayerRecord, RoundFlags) {
    Player* me = login(user(1, "甲", 1));
    me->doReady();
    EXPECT_EQ(me->m_btReady, 1);
    EXPECT_EQ(me->m_btPlaying, 1);
    // doReady leaves this flag alone here, so it is set by hand to show that gameOver clears all
    // three.
    me->m_btInRound = 1;
    me->gameOver();
    EXPECT_EQ(me->m_btReady + me->m_btPlaying + me->m_btInRound, 0);
    // Back at the table after a round: no table scene yet, the flag still clears.
    me->m_btReady = 1;
    me->returnTable(false);
    EXPECT_EQ(me->m_btReady, 0);
}

TEST_F(PlayerRecord, ParkedMessagesAreHeldUntilThePlayerGoes) {
    Packets::CLIENTUSER u = user(2, "乙", 0);
    Player* p = PlayerManager::Singleton()->newPlayer(&u);
    // A null message is logged and not parked, so the list holds just one entry after the real
    // message.
    p->sendMsg(nullptr);
    EXPECT_EQ(log_.countContaining("Assert failed: Argument must be non-nil"), 1u);
    auto* message = new Packets::SCWinExp();
    p->sendMsg(message);
    // One reference is the test's from new, the other the player's for as long as the message is
    // parked.
    EXPECT_EQ(message->getReferenceCount(), 2u);
    ASSERT_EQ(p->getParkedMessages().size(), 1u);
    // Keeps the player alive past its deletion, so that the release below is what destroys it and
    // gives up its reference to the message.
    p->retain();
    PlayerManager::Singleton()->delPlayer(p);
    frame();
    p->release();
    EXPECT_EQ(message->getReferenceCount(), 1u);
    message->release();
}

} // namespace
} // namespace players_test
