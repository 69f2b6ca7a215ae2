// The campaign hub's static tables from a "single.plist" in a temporary resource folder, its
// lookups and start values, and the tables that ship.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "LogCapture.h"
#include "Packets/CampaignPackets.h"
#include "SinggleDataControl.h"
#include "TempDir.h"
#include "UIConfig.h"
#include "engine/FileUtils.h"
#include "engine/Plist.h"

namespace {

using engine::Value;
using engine::ValueMap;

// Checks how the campaign hub fills its tables and answers lookups. The plist cases build a
// dictionary in memory, write it to a temporary folder, point the resource root there and reload
// the dictionaries, so that init() reads the test's data. Other cases fill a hub's lists by hand
// or load the shipped tables. Each test has a hub of its own, but the resource root and the
// dictionaries are shared and are put back after each plist case.
ValueMap skill(int id, const std::string& name, int price) {
    return {{"id", Value(id)}, {"name", Value(name)}, {"desc", Value(name + " desc")},
            {"price", Value(price)}, {"filename", Value(name + ".png")}};
}

ValueMap figure(int id, const std::string& name) {
    return {{"id", Value(id)}, {"name", Value(name)}, {"desc", Value("d" + name)},
            {"plotPic", Value("p" + name)}, {"plotNamePic", Value("n" + name)}};
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Loads a test "single.plist" through UIConfig the way the game does; puts the real resources
// back afterwards.
class SingleFile : public ::testing::Test {
protected:
    // The root goes back before the reload, so the dictionaries come from the real folder again.
    void TearDown() override {
        engine::FileUtils::getInstance()->setResourceRoot(root_);
        UIConfig::reloadDictionariesForTest();
    }
    // The root changes before the reload, and the reload comes before init(), or the hub would see
    // the previous folder's dictionaries. A failed write ends only this helper, not the calling
    // test. init() returns true even where a section is missing or of the wrong kind.
    void load(const ValueMap& single, SinggleDataControl& hub) {
        ASSERT_TRUE(engine::writePlistXml(Value(single), dir_.file("single.plist")));
        engine::FileUtils::getInstance()->setResourceRoot(dir_.path());
        UIConfig::reloadDictionariesForTest();
        EXPECT_TRUE(hub.init());
    }

    support::TempDir dir_;
    std::string root_ = engine::FileUtils::getInstance()->getResourceRoot();
};

// Records are read under "0", "1", "2" and so on until a key is missing. The hero skills have "0",
// "1" and "3", so two are loaded and id 4, under "3", cannot be found.
TEST_F(SingleFile, KeysStopAtTheFirstGapAndAMissingSectionStays) {
    support::LogCapture log;
    SinggleDataControl hub;
    // What an earlier load left in the monster skills.
    SkillData old = SinggleDataControl::noSkill();
    old.id = 9;
    hub.m_monsterSkills.push_back(old);
    ValueMap single{
        {"heroSkill", Value(ValueMap{{"0", Value(skill(1, "摇", 20))}, {"1", Value(skill(2, "换", 30))},
                                     {"3", Value(skill(4, "偷", 40))}})},
        {"hero", Value(ValueMap{{"0", Value(figure(1, "甲"))},
                                {"1", Value(ValueMap{{"id", Value(2)}})},  // every other key missing
                                {"2", Value(figure(2, "重复"))}})},
        {"monster", Value(ValueMap{{"0", Value(figure(7, "怪"))}})},
    };
    load(single, hub);
    ASSERT_EQ(hub.m_heroSkills.size(), 2u);
    EXPECT_EQ(hub.m_heroSkills[1].id, 2);
    EXPECT_STREQ(hub.m_heroSkills[1].name, "换");
    EXPECT_STREQ(hub.m_heroSkills[1].desc, "换 desc");
    EXPECT_EQ(hub.m_heroSkills[1].price, 30);
    EXPECT_STREQ(hub.m_heroSkills[1].filename, "换.png");
    EXPECT_STREQ(hub.getSkillData(4, 0).name, "无");
    // No monsterSkill section: the list is as it was.
    ASSERT_EQ(hub.m_monsterSkills.size(), 1u);
    EXPECT_EQ(hub.m_monsterSkills[0].id, 9);
    EXPECT_GE(log.countContaining("no section monsterSkill"), 1u);
    // Missing keys read 0 and "", and the first of two equal ids wins.
    ASSERT_EQ(hub.m_heroes.size(), 3u);
    FigureNativeData bare = hub.m_heroes[1];
    EXPECT_STREQ(bare.name, "");
    EXPECT_STREQ(bare.plotPic, "");
    // Two heroes have id 2. The first has no name, so the empty result shows that the search ends
    // there and does not go on to the second.
    EXPECT_EQ(hub.getName(2, 1), "");
    EXPECT_STREQ(hub.getNativeDataHero(1).plotNamePic, "n甲");
    // The table number works the other way round from getSkillData: here 0 searches the monsters
    // and 1 the heroes, there 0 means hero skills and 1 monster skills.
    EXPECT_EQ(hub.getName(7, 0), "怪");
    EXPECT_EQ(hub.getName(7, 1), "");
    EXPECT_EQ(hub.getName(99, 0), "");
}

TEST_F(SingleFile, WithoutMonsterSkillsTheyReadAsNone) {
    support::LogCapture log;
    SinggleDataControl hub;
    load(ValueMap{{"heroSkill", Value(ValueMap{{"0", Value(skill(1, "摇", 20))}})},
                  {"monster", Value(ValueMap{{"0", Value(figure(3, "怪"))}})}},
         hub);
    SkillData none = hub.getSkillData(1, 1);
    EXPECT_STREQ(none.name, "无");
    EXPECT_EQ(none.id, 0);
    EXPECT_EQ(none.price, 0);
    EXPECT_STREQ(none.filename, "");
    EXPECT_STREQ(hub.getSkillData(1, 0).name, "摇");
    // Only tables 0 and 1 are searched.
    EXPECT_STREQ(hub.getSkillData(1, 2).name, "无");
    EXPECT_STREQ(hub.getSkillData(1, -1).name, "无");
    EXPECT_EQ(hub.m_monsters.size(), 1u);
}

// The long name has 2 + 20 * 3 = 62 bytes. Twelve of the three-byte characters end at byte 38 and
// a thirteenth would need 41, so both name limits cut at the same place. The file name stops at 49
// * 2 = 98 bytes; a fiftieth character would make 100.
TEST_F(SingleFile, LongTextsAreCutAtACharacterBoundary) {
    support::LogCapture log;
    SinggleDataControl hub;
    const std::string longName = "ab" + repeat("牛", 20);  // 62 bytes
    ValueMap s = skill(1, longName, 1);
    s["desc"] = Value(repeat("x", 300));
    s["filename"] = Value(repeat("é", 80));  // 160 bytes of two-byte characters
    load(ValueMap{{"heroSkill", Value(ValueMap{{"0", Value(s)}})},
                  {"hero", Value(ValueMap{{"0", Value(figure(1, longName))}})}},
         hub);
    // 40 bytes of text fit a skill name, 39 a figure name: whole characters only.
    EXPECT_EQ(std::string(hub.m_heroSkills[0].name), "ab" + repeat("牛", 12));
    EXPECT_EQ(std::string(hub.m_heroes[0].name), "ab" + repeat("牛", 12));
    EXPECT_EQ(std::string(hub.m_heroSkills[0].desc), repeat("x", 203));
    EXPECT_EQ(std::string(hub.m_heroSkills[0].filename), repeat("é", 49));
    EXPECT_EQ(hub.m_heroSkills[0].name[40], '\0');
}

TEST_F(SingleFile, SectionsThatAreNotDictionariesAreSkipped) {
    support::LogCapture log;
    SinggleDataControl hub;
    hub.m_heroes.push_back(hub.getNativeDataHero(0));
    load(ValueMap{{"hero", Value("text")},
                  {"heroSkill", Value(ValueMap{{"0", Value("not a record")}, {"1", Value(skill(3, "窥", 5))}})}},
         hub);
    EXPECT_EQ(hub.m_heroes.size(), 1u);
    ASSERT_EQ(hub.m_heroSkills.size(), 2u);
    // An entry of the wrong kind still takes its place as a blank record and, unlike a missing
    // key, does not stop the reading: key "1" is loaded after it.
    EXPECT_EQ(hub.m_heroSkills[0].id, 0);
    EXPECT_STREQ(hub.m_heroSkills[0].name, "");
    EXPECT_EQ(hub.m_heroSkills[1].id, 3);
    EXPECT_EQ(log.countContaining("section hero is not a dictionary"), 1u);
}

TEST(SinggleData, StartValues) {
    SinggleDataControl hub;
    EXPECT_EQ(hub.m_currScreenId, 1);
    EXPECT_EQ(hub.m_maxVit, 5);
    EXPECT_EQ(hub.m_currPeopleID, 1);
    EXPECT_EQ(hub.m_revivePrice, 10);
    EXPECT_EQ(hub.m_vit, 0);
    EXPECT_EQ(hub.m_gameCount, 0);
    EXPECT_FALSE(hub.m_firstEnter);
    EXPECT_FALSE(hub.m_waitScreen);
    EXPECT_EQ(hub.m_sharkNum, 0);
    EXPECT_TRUE(hub.m_heroList.empty());
}

// The entry number is a position, not a stored id: entry 1 is the record with id 5 and entry 2 the
// one with price 7 * 10 = 70. 0, 3 and -1 fall outside and give the empty record.
TEST(SinggleData, HeroSkillEntryIsIdMinusOne) {
    SinggleDataControl hub;
    for (int id : {5, 7}) {
        SkillData s = SinggleDataControl::noSkill();
        s.id = id;
        s.price = id * 10;
        hub.m_heroSkills.push_back(s);
    }
    EXPECT_EQ(hub.getHeroSkillEntry(1).id, 5);
    EXPECT_EQ(hub.getHeroSkillEntry(2).price, 70);
    for (int outside : {0, 3, -1}) {
        SkillData none = hub.getHeroSkillEntry(outside);
        EXPECT_STREQ(none.name, "无") << outside;
        EXPECT_EQ(none.price, 0) << outside;
    }
}

// The six small values in the first record all differ, so two swapped fields would show, and
// 0x1234 has two different bytes, so a price cut to one byte would show too. An unknown id gives a
// zeroed record.
TEST(SinggleData, HeroRecordsFromTheWireAndTheirLookups) {
    SinggleDataControl hub;
    Packets::FigureData closed{3, 5, 9, 2, 6, 4, 0x1234, 0x80};
    Packets::FigureData open{1, 3, 7, 3, 7, 1, 25, 0};
    FigureData c = SinggleDataControl::toFigureData(closed);
    EXPECT_EQ(c.id, 3);
    EXPECT_EQ(c.maxStars, 5);
    EXPECT_EQ(c.maxLife, 9);
    EXPECT_EQ(c.stars, 2);
    EXPECT_EQ(c.life, 6);
    EXPECT_EQ(c.skillId, 4);
    EXPECT_EQ(int(c.price), 0x1234);
    EXPECT_EQ(c.flag, 0x80);
    EXPECT_EQ(SinggleDataControl::toFigureData(open).flag, 0);
    hub.m_heroList = {SinggleDataControl::toFigureData(open), c};
    EXPECT_EQ(hub.getFigureData(3).life, 6);
    EXPECT_EQ(int(hub.getCurrAvatarData().price), 25);
    hub.m_currPeopleID = 3;
    EXPECT_EQ(hub.getCurrAvatarData().skillId, 4);
    FigureData none = hub.getFigureData(8);
    EXPECT_EQ(none.id, 0);
    EXPECT_EQ(int(none.price), 0);
}

// The count is logged before it is reset, so the line shows 6 while the field is back at 0.
TEST(SinggleData, ShakeCountIsHandedOnOnce) {
    support::LogCapture log;
    SinggleDataControl hub;
    hub.m_sharkNum = 6;
    hub.DataControDealWitchSharkNum();
    EXPECT_EQ(hub.m_sharkNum, 0);
    EXPECT_EQ(log.countContaining("java -----getSharkingNum111 ----- :6"), 1u);
}

TEST(SinggleData, ShippedTablesLoad) {
    support::LogCapture log;
    UIConfig::reloadDictionariesForTest();
    SinggleDataControl hub;
    hub.init();
    ASSERT_EQ(hub.m_heroSkills.size(), 6u);
    // The fight scene names skill id by entry id - 1.
    for (int id = 1; id <= 6; ++id) {
        // Because the entry is found by position, this holds only while the shipped file lists ids
        // 1 to 6 in order without a gap.
        EXPECT_EQ(hub.getHeroSkillEntry(id).id, id);
        EXPECT_STRNE(hub.getHeroSkillEntry(id).name, "");
        EXPECT_GT(hub.getHeroSkillEntry(id).price, 0);
    }
    EXPECT_GE(hub.m_monsterSkills.size(), 1u);
    ASSERT_EQ(hub.m_heroes.size(), 5u);
    for (int id = 1; id <= 5; ++id) EXPECT_NE(hub.getName(id, 1), "") << id;
    EXPECT_GE(hub.m_monsters.size(), 3u);
    EXPECT_EQ(log.countContaining("no section"), 0u);
}

}  // namespace
