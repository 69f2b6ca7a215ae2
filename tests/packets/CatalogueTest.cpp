// The catalogue walk: after both registrars ran, every id's factory, maximum and blocking flag
// against the protocol's table as written here; the registrars' orders; the factory classes.
#include "PacketTestUtil.h"

#include "PacketFactoryManager.h"
#include "Packets/AllPackets.h"
#include "Packets/PacketCatalogue.h"
#include "Packets/PacketFactories.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace packettest;

namespace {

// One hand-written row per message id. The tests interpret the text columns: a registered value
// starting with '-' means no factory class, "unregistered" means a class that no registrar adds,
// and any blocking value other than "-" means the flag is set. maxBody is wide enough to hold both
// -1 and 2147483647, and 0 is a real maximum, as for HeartBeat.
struct Expected {
    int id;
    const char* name;
    const char* direction;
    long long maxBody;       // -1: no factory class
    const char* registered;  // "C<n>", "G<n>", "unregistered", "-"
    const char* blocking;    // "-", "C", "G", "C, G", "C (twice)"
};

// The protocol's message table.
const Expected kTable[] = {
    {  1, "SCConnect",               "SC",           22, "C1",            "-"},
    {  2, "CSLogin",                 "CS",           96, "unregistered",  "-"},
    {  3, "SCLogin",                 "SC",          408, "C3",            "-"},
    {  4, "CSAskUserInfo",           "CS",           -1, "-",             "-"},
    {  6, "SCRoomInfo",              "SC",         6161, "C8",            "-"},
    {  7, "CSEnterRoom",             "CS",           -1, "-",             "-"},
    {  8, "SCEnterRoom",             "SC",          509, "C10",           "C"},
    {  9, "CSEnterTable",            "CS",           -1, "-",             "-"},
    { 10, "SCEnterTable",            "SC",          406, "C6",            "C"},
    { 11, "SCRoomPlayerCount",       "SC",            6, "C9",            "-"},
    { 12, "SCMessageBox",            "SC",         1024, "C11",           "-"},
    { 13, "SCUserOffline",           "SC",           22, "C7",            "-"},
    { 14, "CSLeaveTable",            "CS",           -1, "-",             "-"},
    { 15, "SCLeaveTable",            "SC",            8, "C4",            "C"},
    { 16, "CSPlayerStart",           "CS",           -1, "-",             "-"},
    { 17, "SCPlayerStart",           "SC",            1, "C5",            "C"},
    { 18, "SCStartGame",             "SC",            1, "G8",            "G"},
    { 20, "SCDeal",                  "SC",           27, "G11",           "-"},
    { 21, "CSSay",                   "CS",           -1, "-",             "-"},
    { 22, "SCSay",                   "SC",          600, "C13",           "-"},
    { 23, "CSQueue",                 "CS",           -1, "-",             "-"},
    { 24, "SCQueue",                 "SC",            1, "C12",           "-"},
    { 25, "SCQueueLen",              "SC",            4, "C14",           "-"},
    { 27, "SCTurn",                  "SC",            5, "C16",           "C"},
    { 28, "SCShowCards",             "SC",           10, "G16",           "G"},
    { 29, "SCGameOver",              "SC",          217, "G5",            "G"},
    { 30, "SCTableState",            "SC",            6, "C15",           "C"},
    { 35, "CSVoiceEmotion",          "CS",           -1, "-",             "-"},
    { 36, "SCVoiceEmotion",          "SC",           27, "C17",           "-"},
    { 41, "SCReconnect",             "SC",           66, "G7",            "C, G"},
    { 42, "CSReturnTable",           "CS",           -1, "-",             "-"},
    { 43, "SCReturnTable",           "SC",            4, "C18",           "C"},
    { 44, "CSAutoOutCard",           "CS",           -1, "-",             "-"},
    { 45, "SCAutoOutCard",           "SC",            1, "C19",           "-"},
    { 46, "HeartBeat",               "Both",           0, "C2",            "-"},
    { 47, "CSAddFriend",             "CS",           -1, "-",             "-"},
    { 48, "SCRelation",              "SC",          140, "C21",           "-"},
    { 54, "SCFeatureChanged",        "SC",           12, "C23",           "-"},
    { 55, "SCBagItems",              "SC",         5463, "C22",           "-"},
    { 56, "CSUseItem",               "CS",           -1, "-",             "-"},
    { 57, "SCUseItem",               "SC",            9, "C24",           "-"},
    { 58, "SCUseItemEffect",         "SC",           10, "C34",           "-"},
    { 59, "SCAddItem",               "SC",           65, "C25",           "-"},
    { 60, "SCDelItem",               "SC",            8, "C26",           "-"},
    { 61, "SCUpdateItem",            "SC",           65, "C27",           "-"},
    { 62, "SCGoldName",              "SC",           64, "C28",           "-"},
    { 63, "SCTaskList",              "SC",        65535, "C29",           "-"},
    { 64, "CSTaskInfo",              "CS",           -1, "-",             "-"},
    { 65, "SCTaskInfo",              "SC",        65540, "C30",           "-"},
    { 66, "CSDelTask",               "CS",           -1, "-",             "-"},
    { 67, "SCDelTask",               "SC",            2, "C31",           "-"},
    { 68, "CSAddTask",               "CS",           -1, "-",             "-"},
    { 69, "SCMerchantSay",           "SC",        65535, "C32",           "-"},
    { 70, "SCMerchantDlgClose",      "SC",            0, "C33",           "-"},
    { 71, "CSMerchantDlgSelect",     "CS",           -1, "-",             "-"},
    { 73, "SCRetUserInfo",           "SC",          412, "C50",           "-"},
    { 74, "SCLevelUp",               "SC",           16, "C35",           "-"},
    { 75, "SCEventShow",             "SC",           13, "C36",           "-"},
    { 76, "SCEventHide",             "SC",            8, "C37",           "-"},
    { 80, "SCGoldChanged",           "SC",           31, "C38",           "C"},
    { 84, "SCRankInfo",              "SC",           72, "C39",           "-"},
    { 86, "CSQuestGiftList",         "CS",           -1, "-",             "-"},
    { 87, "SCGiftList",              "SC",        33801, "C40",           "-"},
    { 88, "CSSendGift",              "CS",           -1, "-",             "-"},
    { 89, "SCSendGift",              "SC",           62, "C41",           "-"},
    { 90, "SCCharmChanged",          "SC",           10, "C42",           "-"},
    { 92, "CSQueryTaskList",         "CS",           -1, "-",             "-"},
    { 93, "CSQueryShopItem",         "CS",           -1, "-",             "-"},
    { 94, "SCShopItem",              "SC",        30722, "C43",           "-"},
    { 95, "CSShopBuy",               "CS",           -1, "-",             "-"},
    { 96, "CSDropItem",              "CS",           -1, "-",             "-"},
    { 97, "CSCreateGroup",           "CS",           -1, "-",             "-"},
    { 98, "CSAddGroupMember",        "CS",           -1, "-",             "-"},
    { 99, "CSDelGroupMember",        "CS",           -1, "-",             "-"},
    {100, "SCCreateGroup",           "SC",            1, "C44",           "-"},
    {101, "SCAddGroupMember",        "SC",           55, "C45",           "-"},
    {102, "SCDelGroupMember",        "SC",           22, "C46",           "-"},
    {103, "SCGroupCancel",           "SC",            0, "C47",           "-"},
    {105, "CSChangeGroupOwner",      "CS",           -1, "-",             "-"},
    {106, "SCGroupOwnerChanged",     "SC",           22, "C48",           "-"},
    {107, "CSRelationSet",           "CS",           -1, "-",             "-"},
    {108, "SCRelationSet",           "SC",            1, "C49",           "-"},
    {109, "SCGuildNameChanged",      "SC",           87, "C51",           "-"},
    {110, "CSItemOrd",               "CS",           -1, "-",             "-"},
    {114, "SCVideoServer",           "SC",           28, "C52",           "-"},
    {117, "SCChrDBID",               "SC",            4, "C53",           "-"},
    {118, "SCChangeTable",           "SC",            3, "C54",           "C"},
    {122, "CSContribute",            "CS",           -1, "-",             "-"},
    {123, "SCLove",                  "SC",           22, "C55",           "-"},
    {124, "SCWinExp",                "SC",            4, "C62",           "C (twice)"},
    {127, "CSMessageboxResult",      "CS",           -1, "-",             "-"},
    {130, "CSCallGM",                "CS",           -1, "-",             "-"},
    {131, "SCCallGM",                "SC",           25, "C58",           "-"},
    {134, "CSJackPot",               "CS",           -1, "-",             "-"},
    {135, "SCJackPot",               "SC",            6, "C59",           "C"},
    {136, "CSActivity",              "CS",           -1, "-",             "-"},
    {149, "SCWinBet",                "SC",           31, "C69",           "C"},
    {150, "CSCallPoint",             "CS",           -1, "-",             "-"},
    {151, "SCCallPoint",             "SC",            5, "G1",            "G"},
    {152, "SCCallPointResult",       "SC",           12, "G2",            "G"},
    {153, "SCGroupCard",             "SC",           10, "G4",            "G"},
    {154, "CSGroupCard",             "CS",           -1, "-",             "-"},
    {155, "SCFollow",                "SC",            5, "G6",            "G"},
    {156, "CSFollow",                "CS",           -1, "-",             "-"},
    {157, "SCCompareCard",           "SC",            6, "G3",            "G"},
    {170, "SCStartGame100",          "SC",            6, "G18",           "G"},
    {171, "SCGameOver100",           "SC",           22, "G13",           "G"},
    {172, "CSBet",                   "CS",           -1, "-",             "-"},
    {173, "SCBet",                   "SC",            2, "G10",           "G"},
    {174, "CSRobBanker",             "CS",           -1, "-",             "-"},
    {175, "SCRobBanker",             "SC",           54, "G17",           "G"},
    {176, "SCState",                 "SC",            1, "G19",           "G"},
    {177, "SCGameInfo",              "SC",          140, "G12",           "G"},
    {178, "SCBankerList",            "SC",         2902, "G9",            "G"},
    {179, "SCIdle",                  "SC",            1, "G15",           "G"},
    {180, "SCRobBankerGold",         "SC",           25, "G14",           "G"},
    {190, "SCMatchInfo",             "SC",           50, "C60",           "C"},
    {191, "SCMatchPlayerList",       "SC",       194008, "C61",           "-"},
    {192, "SCDiploma",               "SC",         2001, "C63",           "C"},
    {193, "SCMatchResultPointList",  "SC",       194131, "C64",           "-"},
    {194, "SCTitleMatchList",        "SC",        64002, "C56",           "-"},
    {195, "CSEnterforMatch",         "CS",           -1, "-",             "-"},
    {196, "SCUpdateMatchInfo",       "SC",          320, "C20",           "-"},
    {197, "SCMatchRuleInfo",         "SC",           53, "C65",           "-"},
    {198, "SCMatchTableInfo",        "SC",           46, "C66",           "-"},
    {199, "SCMatchPoint",            "SC",           25, "C67",           "-"},
    {200, "CSMatchRoomList",         "CS",           -1, "-",             "-"},
    {201, "SCMatchRoomList",         "SC",         1804, "C68",           "-"},
    {202, "SCTurnPlateInit",         "SC",           48, "C70",           "-"},
    {203, "CSTurnPlateStart",        "CS",           -1, "-",             "-"},
    {204, "SCTurnPlateStart",        "SC",            1, "C71",           "-"},
    {205, "CSTurnPlateStop",         "CS",           -1, "-",             "-"},
    {206, "SCTurnPlateDead",         "SC",            0, "C72",           "-"},
    {207, "CSTurnPlateClose",        "CS",           -1, "-",             "-"},
    {210, "SCOpenURL",               "SC",           -1, "-",             "-"},
    {214, "SCRedirect",              "SC",           24, "C74",           "C"},
    {215, "CSRedirect",              "CS",           -1, "-",             "-"},
    {216, "SCEggCount",              "SC",            8, "C75",           "-"},
    {217, "SCPlayFlash",             "SC",          279, "C76",           "-"},
    {218, "SCCanClickGet",           "SC",            1, "C77",           "-"},
    {219, "SCShowWealthGod",         "SC",            1, "C78",           "-"},
    {220, "CSGoldToMobile",          "CS",           -1, "-",             "-"},
    {221, "SCGoldToMobile",          "SC",            4, "C79",           "-"},
    {222, "SCRaceStart",             "SC",           32, "C57",           "-"},
    {223, "SCRaceResult",            "SC",          468, "C80",           "-"},
    {224, "CSRaceBet",               "CS",           -1, "-",             "-"},
    {225, "SCRaceBet",               "SC",           46, "C81",           "-"},
    {226, "SCRGoldChange",           "SC",           29, "C82",           "-"},
    {229, "SCScriptShowWeb",         "SC",          519, "C83",           "-"},
    {240, "SCSystemInfo",            "SC",          257, "C84",           "-"},
    {241, "CSSystemInfo",            "CS",           -1, "-",             "-"},
    {243, "CSSoftClose",             "CS",           -1, "-",             "-"},
    {245, "CSInputData",             "CS",           -1, "-",             "-"},
    {246, "SCQueryInput",            "SC",          258, "C85",           "-"},
    {248, "SCCreditChanged",         "SC",           12, "C86",           "-"},
    {254, "CSOpenBank",              "CS",           -1, "-",             "-"},
    {255, "CSSetBankPswd",           "CS",           -1, "-",             "-"},
    {256, "CSAskChangeBankGold",     "CS",           -1, "-",             "-"},
    {257, "SCRetBankResult",         "SC",            6, "C87",           "-"},
    {264, "CSTransferGold",          "CS",           -1, "-",             "-"},
    {267, "SCPlayerList",            "SC",        22002, "C88",           "-"},
    {268, "SCReliveMsg",             "SC",          107, "C89",           "-"},
    {269, "CSRelive",                "CS",           -1, "-",             "-"},
    {270, "SCRelive",                "SC",            1, "C90",           "-"},
    {277, "CSInvitGuild",            "CS",           -1, "-",             "-"},
    {278, "SCTableScript",           "SC",            1, "C91",           "-"},
    {282, "SCMatchTypes",            "SC",          260, "C92",           "-"},
    {288, "SCMatchGuildList",        "SC",          260, "C93",           "-"},
    {290, "SCRoomNameChanged",       "SC",           39, "C94",           "-"},
    {293, "CSMagicBox",              "CS",           -1, "-",             "-"},
    {294, "SCMagicBox",              "SC",           66, "C73",           "-"},
    {296, "SSWebMsg",                "SC",        65562, "C98",           "-"},
    {299, "SCScriptPot",             "SC",            4, "C95",           "-"},
    {300, "SCShareRecord",           "SC",            4, "C96",           "-"},
    {302, "CSChangeNewTable",        "CS",           -1, "-",             "-"},
    {303, "SCChangeNewTable",        "SC",            7, "C97",           "C"},
    {310, "CSMatchPrize",            "CS",           -1, "-",             "-"},
    {311, "SCMatchPrize",            "SC",         4003, "C99",           "-"},
    {312, "CSDoFastPlay",            "CS",           -1, "-",             "-"},
    {315, "CSMobileData",            "CS",           -1, "-",             "-"},
    {316, "SCMobileData",            "SC",         1027, "C100",          "-"},
    {318, "SCTigerCall",             "SC",           20, "C103",          "-"},
    {319, "CSTigerCall",             "CS",           -1, "-",             "-"},
    {320, "SCTigerInitCall",         "SC",          952, "C104",          "-"},
    {321, "CSTigerInitCall",         "CS",           -1, "-",             "-"},
    {323, "CSBlackJackFirstCard",    "CS",            4, "C105",          "-"},
    {324, "SCBlackJackFirstCard",    "SC",           11, "C106",          "C"},
    {325, "CSBlackJackNaPai",        "CS",            0, "C107",          "-"},
    {326, "SCBlackJackNaPai",        "SC",            3, "C108",          "C"},
    {327, "CSBlackJackJQNaPai",      "CS",            0, "C109",          "-"},
    {328, "SCBlackJackJQNaPai",      "SC",            3, "C110",          "C"},
    {329, "SCBlackJackGameOver",     "SC",            7, "C111",          "C"},
    {330, "CSBBox",                  "CS",           -1, "-",             "-"},
    {331, "SCBBox",                  "SC",            4, "C101",          "-"},
    {332, "CSRelief",                "CS",           -1, "-",             "-"},
    {333, "SCRelief",                "SC",          111, "C102",          "C"},
    {358, "SCFSInfo",                "SC",           24, "C112",          "-"},
    {359, "SCFSTList",               "SC",   2147483647, "C114",          "-"},
    {360, "CSAddFst",                "CS",           -1, "-",             "-"},
    {361, "SCFlowerList",            "SC",   2147483647, "C115",          "-"},
    {362, "CSBuyFlower",             "CS",           -1, "-",             "-"},
    {363, "SCBuyFlower",             "SC",           49, "C113",          "-"},
    {364, "CSGetScreen",             "CS",           -1, "-",             "-"},
    {365, "SCScreenInfo",            "SC",        65535, "G23",           "G"},
    {366, "SCMonsterInfo",           "SC",        65535, "G24",           "G"},
    {367, "CSCardData",              "CS",           -1, "-",             "-"},
    {368, "SCCardData",              "SC",        65535, "G25",           "G"},
    {369, "SCBalance",               "SC",        65535, "G26",           "G"},
    {370, "CSSkillUsed",             "CS",           -1, "-",             "-"},
    {371, "SCSkillUsed",             "SC",        65535, "G27",           "G"},
    {372, "SCVit",                   "SC",            1, "G28",           "G"},
    {373, "SCGetPeople",             "SC",            5, "G29",           "G"},
    {374, "CSGoBuy",                 "CS",           -1, "-",             "-"},
    {375, "SCGoBuy",                 "SC",            1, "G30",           "G"},
    {376, "CSExitScreen",            "CS",           -1, "-",             "-"},
    {377, "SCPayLife",               "SC",            3, "G31",           "G"},
    {378, "CSGoPrize",               "CS",           -1, "-",             "-"},
    {379, "SCGoPrize",               "SC",           16, "G32",           "G"},
    {380, "SCTaskPrize",             "SC",        65536, "C117",          "-"},
    {381, "SCMoneyBill",             "SC",            4, "C116",          "-"},
    {384, "SCNiuqi",                 "SC",            1, "G20",           "G"},
    {385, "CSNiuqi",                 "CS",           -1, "-",             "-"},
    {386, "SCNiuqiPrize",            "SC",        65536, "G21",           "-"},
    {387, "SCNiuqiPrizeID",          "SC",            1, "G22",           "-"},
};

// Position matters: entry k, counted from 1, is the id whose row says "C<k>". So 1 is C1, 46 is C2
// and the last entry, 380, is C117. Inserting an id in the middle shifts the place of every id
// after it, and the table has to follow.
const int kCommonFactories[] = {1, 46, 3, 15, 17, 10, 13, 6, 11, 8, 12, 24, 22, 25, 30, 27, 36, 43, 45, 196,
    48, 55, 54, 57, 59, 60, 61, 62, 63, 65, 67, 69, 70, 58, 74, 75, 76, 80, 84, 87, 89, 90, 94, 100, 101, 102,
    103, 106, 108, 73, 109, 114, 117, 118, 123, 194, 222, 131, 135, 190, 191, 124, 192, 193, 197, 198, 199, 201,
    149, 202, 204, 206, 294, 214, 216, 217, 218, 219, 221, 223, 225, 226, 229, 240, 246, 248, 257, 267, 268, 270,
    278, 282, 288, 290, 299, 300, 303, 296, 311, 316, 331, 333, 318, 320, 323, 324, 325, 326, 327, 328, 329,
    358, 363, 359, 361, 381, 380};
// Holds 23 entries but 22 different ids, because 124 stands at places 12 and 14. Id 41 is listed
// here although its factory belongs to the game registrar, so it appears in both blocking lists.
const int kCommonBlocking[] = {303, 118, 192, 8, 190, 10, 80, 135, 15, 27, 43, 124, 149, 124, 17, 30, 214, 41,
    333, 324, 326, 328, 329};
// Entry k is the id registered as "G<k>": 151 is G1 and 379 is G32.
const int kGameFactories[] = {151, 152, 157, 153, 29, 155, 41, 18, 178, 173, 20, 177, 171, 180, 179, 28, 175,
    170, 176, 384, 386, 387, 365, 366, 368, 369, 371, 372, 373, 375, 377, 379};
// Contains the ids of kGameFactories except 20, 386 and 387, which do not block, hence 29 entries
// against 32. The order is its own: 155 stands third here and sixth among the factories, so one
// list cannot be derived from the other.
const int kGameBlocking[] = {151, 152, 155, 153, 29, 157, 41, 28, 18, 178, 173, 177, 171, 180, 179, 175, 170,
    176, 384, 365, 366, 368, 369, 371, 372, 375, 373, 377, 379};

// Indexes the table for lookup by id. The map holds pointers into kTable, which has static
// lifetime, so they stay valid after the function returns.
std::map<int, const Expected*> byId() {
    std::map<int, const Expected*> m;
    // A repeated id would silently replace the earlier row, so the lookups rely on the uniqueness
    // that TableHasEveryMessageOnce checks.
    for (const Expected& e : kTable) m[e.id] = &e;
    return m;
}

class Catalogue : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The registry is a singleton, so the tests
    // share what is registered here, and each packet they create through it is handed back with
    // RemovePacket.
    static void SetUpTestSuite() { registerCatalogue(); }
};

}  // namespace

// Checks the hand-written table against itself before the other tests lean on it: unique ids, and
// totals that expose a lost or mistyped row.
TEST_F(Catalogue, TableHasEveryMessageOnce) {
    std::set<int> ids;
    int cs = 0, sc = 0, factories = 0;
    for (const Expected& e : kTable) {
        // insert reports false in second when the id was already there, so a duplicate is named by
        // its number.
        EXPECT_TRUE(ids.insert(e.id).second) << e.id;
        cs += std::string(e.direction) == "CS";
        sc += std::string(e.direction) == "SC";
        // Zero counts as a factory, since messages with an empty body such as HeartBeat have one;
        // only -1 marks a row without a class.
        factories += e.maxBody >= 0;
    }
    // 77 from the client, 146 from the server and HeartBeat, whose direction is "Both", give 224.
    EXPECT_EQ(ids.size(), 224u);
    EXPECT_EQ(cs, 77);
    EXPECT_EQ(sc, 146);  // SSWebMsg counts among them
    // 145 server messages (all but SCOpenURL), the four client messages 2, 323, 325 and 327, and
    // HeartBeat make 150.
    EXPECT_EQ(factories, 150);
}

// Every id below the registry's size: a factory exactly where the table registers one, with its
// maximum, and the blocking flag as the table gives it.
TEST_F(Catalogue, RegistryMatchesTheTableForEveryId) {
    PacketFactoryManager* registry = PacketFactoryManager::singleton();
    auto table = byId();
    int registered = 0, blocking = 0;
    // Walks the gaps too: ids without a row, such as 0 or 5, must have no factory, a maximum of 0
    // and no blocking flag.
    for (int id = 0; id < 400; ++id) {
        SCOPED_TRACE(id);
        auto it = table.find(id);
        // Three cases give no factory: the id has no row, the row says "-", or it says
        // "unregistered". The end check comes first because the later operands dereference the
        // iterator.
        bool expectFactory = it != table.end() && it->second->registered[0] != '-' &&
                             std::string(it->second->registered) != "unregistered";
        // The flag is a plain yes or no here, so "C, G" and "C (twice)" expect the same as "C".
        // Which list sets it, and how often, is left to RegistrarListsInOrder.
        bool expectBlocking = it != table.end() && std::string(it->second->blocking) != "-";
        EXPECT_EQ(registry->HasFactory(id), expectFactory);
        // A maximum of 0 is ambiguous: it is the answer for an id without a factory and also the
        // true limit of empty messages such as 46 or 70. The HasFactory check above tells the two
        // apart. Id 2 expects 0 although its row says 96, because its class is not registered.
        EXPECT_EQ(registry->GetPacketMaxSize(id), expectFactory ? unsigned(it->second->maxBody) : 0u);
        EXPECT_EQ(registry->isBlockPacketID(id), expectBlocking);
        if (expectFactory) {
            ++registered;
            Packet* packet = registry->CreatePacket(id);
            // Stops the test on null, since the next line dereferences the packet.
            ASSERT_NE(packet, nullptr);
            // Catches a factory stored under the wrong id, which HasFactory alone would not
            // notice.
            EXPECT_EQ(packet->GetPacketID(), id);
            registry->RemovePacket(packet);
        } else {
            // Asking for an id without a factory has to give null, not a packet of some default
            // kind.
            EXPECT_EQ(registry->CreatePacket(id), nullptr);
        }
        blocking += expectBlocking;
    }
    // 117 common and 32 game factories; the 150th class, CSLogin's, is not among them.
    EXPECT_EQ(registered, 149);
    // Counts ids, not list entries: 23 + 29 entries, less the second 124 and less one of the two
    // for 41, leave 50.
    EXPECT_EQ(blocking, 50);
    // 400 is the first id past the registry's end and 65535 the largest 16-bit one. Both have to
    // be turned down by a range check and not used as an index.
    for (int id : {400, 401, 65535}) {
        EXPECT_EQ(registry->GetPacketMaxSize(id), 0u);
        EXPECT_EQ(registry->CreatePacket(id), nullptr);
    }
}

// The catalogue's rows against the table, row by row: name, direction, maximum, registrar place.
TEST_F(Catalogue, RowsMatchTheTable) {
    auto table = byId();
    // A fatal check: with another number of rows, the comparison below would not cover the same
    // set of messages.
    ASSERT_EQ(Packets::catalogueSize(), 224u);
    for (size_t i = 0; i < Packets::catalogueSize(); ++i) {
        const Packets::CatalogueRow& row = Packets::catalogueRows()[i];
        SCOPED_TRACE(row.id);
        auto it = table.find(row.id);
        // Has to be fatal, because the end iterator must not be dereferenced on the next line.
        ASSERT_NE(it, table.end());
        const Expected& e = *it->second;
        EXPECT_STREQ(row.name, e.name);
        // Turns the enum into the table's spelling. A value that is neither of the two named
        // directions comes out as "Both".
        const char* dir = row.direction == Packets::Direction::ServerToClient   ? "SC"
                          : row.direction == Packets::Direction::ClientToServer ? "CS"
                                                                                : "Both";
        EXPECT_STREQ(dir, e.direction);
        EXPECT_EQ(row.hasFactory, e.maxBody >= 0);
        // The maximum is compared only for rows with a factory; without this guard, -1 would
        // convert to 4294967295 and be held against the row.
        if (e.maxBody >= 0) {
            EXPECT_EQ(row.maxBody, unsigned(e.maxBody));
        }
        // Rebuilds the table's notation from the registrar and the position: Common with position
        // 46 becomes "C46", Game with position 7 becomes "G7". An empty string means that neither
        // registrar claims the row.
        std::string place = row.registered.registrar == Packets::Registrar::Common ? "C"
                            : row.registered.registrar == Packets::Registrar::Game ? "G"
                                                                                   : "";
        // Without a registrar the result depends on the class: CSLogin has a factory and becomes
        // "unregistered", while a message without one becomes "-".
        if (!place.empty()) place += std::to_string(row.registered.position);
        else place = row.hasFactory ? "unregistered" : "-";
        EXPECT_EQ(place, e.registered);
    }
}

// Factories in each registrar's list order, and blocking entries in order with duplicates.
TEST_F(Catalogue, RegistrarListsInOrder) {
    // Looks up an id's catalogue row. It serves only to prove that each listed id is known before
    // its place is compared.
    auto placeOf = [](int id) { return Packets::findCatalogueRow(static_cast<unsigned short>(id)); };
    struct List {
        Packets::Registrar registrar;
        const int* ids;
        size_t n;
        bool blockingList;
    };
    const List lists[] = {
        {Packets::Registrar::Common, kCommonFactories, sizeof kCommonFactories / sizeof(int), false},
        {Packets::Registrar::Game, kGameFactories, sizeof kGameFactories / sizeof(int), false},
        {Packets::Registrar::Common, kCommonBlocking, sizeof kCommonBlocking / sizeof(int), true},
        {Packets::Registrar::Game, kGameBlocking, sizeof kGameBlocking / sizeof(int), true},
    };
    // Guards the hand-written arrays themselves, so a dropped or doubled entry shows up as a wrong
    // length before the order checks report a long run of shifted ids.
    EXPECT_EQ(lists[0].n, 117u);
    EXPECT_EQ(lists[1].n, 32u);
    EXPECT_EQ(lists[2].n, 23u);
    EXPECT_EQ(lists[3].n, 29u);
    for (const List& list : lists) {
        // Every place of this list that the rows claim, in position order.
        std::map<int, int> claimed;
        // The rows need not be sorted by position; the map keyed on position puts them in order.
        for (size_t i = 0; i < Packets::catalogueSize(); ++i) {
            const Packets::CatalogueRow& row = Packets::catalogueRows()[i];
            if (!list.blockingList) {
                if (row.registered.registrar == list.registrar) {
                    // emplace does not overwrite, so its second value turns false when two rows
                    // claim the same position in one registrar.
                    EXPECT_TRUE(claimed.emplace(row.registered.position, row.id).second);
                }
            } else {
                // A row can hold several blocking places, so each one is tested. 124 adds
                // positions 12 and 14 to the common list, while 41 adds one position to each
                // registrar's list.
                for (const Packets::CataloguePlace& p : row.blocking) {
                    if (p.registrar == list.registrar) {
                        EXPECT_TRUE(claimed.emplace(p.position, row.id).second);
                    }
                }
            }
        }
        // The size check and the loop below belong together: n claimed positions that include each
        // of 1 to n leave no gap and no extra place.
        ASSERT_EQ(claimed.size(), list.n);
        for (size_t k = 0; k < list.n; ++k) {
            // Positions start at 1 and array indexes at 0, so the trace prints the number used in
            // the table's "C<n>" and "G<n>".
            SCOPED_TRACE(k + 1);
            ASSERT_NE(placeOf(list.ids[k]), nullptr);
            // For a position nobody claimed, operator[] inserts 0. No list contains id 0, so a gap
            // fails the comparison instead of passing unnoticed.
            EXPECT_EQ(claimed[int(k + 1)], list.ids[k]);
        }
    }
}

// All 150 factory classes (CSLogin's too): the id they report is the created message's id,
// two calls give two objects, and CSLogin's is never registered.
TEST_F(Catalogue, EveryFactoryClassMakesItsOwnMessage) {
    int classes = 0;
    for (size_t i = 0; i < Packets::catalogueSize(); ++i) {
        const Packets::CatalogueRow& row = Packets::catalogueRows()[i];
        // Skips rows without a class, so makeFactory is called only where hasFactory is set.
        if (!row.hasFactory) continue;
        SCOPED_TRACE(row.name);
        ++classes;
        // makeFactory hands over ownership, and the unique_ptr frees the factory even if one of
        // the fatal checks below leaves the test early.
        std::unique_ptr<PacketFactory> factory(row.makeFactory());
        EXPECT_EQ(factory->GetPacketID(), row.id);
        // The limit is stated in the factory and again in the catalogue row; both must agree.
        EXPECT_EQ(factory->GetPacketMaxSize(), row.maxBody);
        Packet* a = factory->CreatePacket();
        Packet* b = factory->CreatePacket();
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        // Both packets are alive at this point, so equal pointers would mean the factory gives out
        // one shared object.
        EXPECT_NE(a, b);
        EXPECT_EQ(a->GetPacketID(), row.id);
        // These packets did not come from the registry, so they are deleted directly and not
        // passed to RemovePacket.
        delete a;
        delete b;
    }
    EXPECT_EQ(classes, 150);

    Packets::CSLoginFactory login;
    EXPECT_EQ(login.GetPacketID(), 2);
    EXPECT_EQ(login.GetPacketMaxSize(), 96u);
    // The class reports 96, yet the registry answers 0 for id 2, which shows that having a factory
    // class and being registered are separate things.
    EXPECT_EQ(PacketFactoryManager::singleton()->GetPacketMaxSize(2), 0u);
    // These two class names carry the 100 after "Factory", unlike the message names SCStartGame100
    // and SCGameOver100, so their ids are pinned here against a mix-up with 18 and 29.
    EXPECT_EQ(Packets::SCStartGameFactory100().GetPacketID(), 170);
    EXPECT_EQ(Packets::SCGameOverFactory100().GetPacketID(), 171);
    // 2147483647 is the largest signed 32-bit value, so for these two lists the maximum sets
    // practically no limit on the body.
    EXPECT_EQ(Packets::SCFSTListFactory().GetPacketMaxSize(), 2147483647u);
    EXPECT_EQ(Packets::SCFlowerListFactory().GetPacketMaxSize(), 2147483647u);
}

// A new message is all zero, pointers null, lists empty; SCSkillUsed holds its card data.
TEST_F(Catalogue, NewMessagesStartZeroed) {
    PacketFactoryManager* registry = PacketFactoryManager::singleton();
    // The cast is unchecked, so the id passed to CreatePacket must belong to the class named in
    // it; the same holds for the casts below.
    auto* login = static_cast<Packets::SCLogin*>(registry->CreatePacket(Packets::Id::SCLogin));
    Packets::CLIENTUSER zero;
    memset(&zero, 0, sizeof zero);
    EXPECT_EQ(login->result, 0);
    // Compares the whole account array, not just its first character, so leftover bytes behind an
    // early NUL would be found as well.
    EXPECT_EQ(memcmp(&login->user.account, &zero.account, sizeof zero.account), 0);
    EXPECT_EQ(login->user.charm, 0);
    registry->RemovePacket(login);

    auto* bag = static_cast<Packets::SCBagItems*>(registry->CreatePacket(Packets::Id::SCBagItems));
    Packets::CLIENTITEM zeroItem;
    memset(&zeroItem, 0, sizeof zeroItem);
    // Index 83 is the last of the 84 slots, so clearing that stops short of the array's end would
    // fail here. memcmp covers the full record, including padding if there is any.
    EXPECT_EQ(memcmp(&bag->items[83], &zeroItem, sizeof zeroItem), 0);
    registry->RemovePacket(bag);

    auto* box = static_cast<Packets::SCMessageBox*>(registry->CreatePacket(Packets::Id::SCMessageBox));
    // A null pointer stands for "no text", the same state that the bad-length cases for this
    // message expect after reading.
    EXPECT_EQ(box->text, nullptr);
    registry->RemovePacket(box);

    auto* prize = static_cast<Packets::SCMatchPrize*>(registry->CreatePacket(Packets::Id::SCMatchPrize));
    EXPECT_TRUE(prize->lines.empty());
    registry->RemovePacket(prize);

    auto* skill = static_cast<Packets::SCSkillUsed*>(registry->CreatePacket(Packets::Id::SCSkillUsed));
    // Unlike the text pointer of SCMessageBox, this one must be set from the start. The check is
    // fatal because the next line reads through it.
    ASSERT_NE(skill->cardData, nullptr);
    EXPECT_TRUE(skill->cardData->lines.empty());
    registry->RemovePacket(skill);
}
