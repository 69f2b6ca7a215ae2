// The record of lookups in the shipped dictionaries that found nothing: named by their path from
// the file, each logged once, unnamed maps never recorded, and a reload forgets the old names.
#include <gtest/gtest.h>

#include "LControl.h"
#include "LayoutMisses.h"
#include "LayoutParts.h"
#include "LogCapture.h"
#include "TempDir.h"
#include "UIConfig.h"
#include "engine/FileUtils.h"
#include "engine/Plist.h"

using engine::Value;
using engine::ValueMap;

namespace {

// Each test works on its own small pair of dictionaries in a temporary directory instead of the
// shipped ones, and puts the resource root back afterwards.
class LayoutMissesTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldRoot = engine::FileUtils::getInstance()->getResourceRoot();
        // hall holds one section, bgdown, and one plain text, title, so a lookup can fail both
        // because a key is absent and because its value has the wrong kind.
        ValueMap layout{{"hall", Value(ValueMap{{"bgdown", Value(ValueMap{{"pos", Value("{0,0}")}})},
                                                {"title", Value("牛牛")}})}};
        ASSERT_TRUE(engine::writePlistXml(Value(layout), resources.file("iphone.plist")));
        ValueMap config{{"face", Value(ValueMap{{"path", Value("pic/")}})}};
        ASSERT_TRUE(engine::writePlistXml(Value(config), resources.file("config.plist")));
        engine::FileUtils::getInstance()->setResourceRoot(resources.path());
        // The order matters: the files must exist and the root must point at them before the
        // reload, or the dictionaries would come from the old place. Clearing comes last so that
        // the test starts with an empty record.
        UIConfig::reloadDictionariesForTest();
        LayoutMisses::clear();
    }
    // The root goes back before the reload, so later tests see the dictionaries of the original
    // root again.
    void TearDown() override {
        engine::FileUtils::getInstance()->setResourceRoot(oldRoot);
        UIConfig::reloadDictionariesForTest();
        LayoutMisses::clear();
    }
    support::TempDir resources;
    std::string oldRoot;
};

TEST_F(LayoutMissesTest, MissesAreNamedByTheirPathAndLoggedOnce) {
    support::LogCapture log;
    ValueMap* hall = LControl::getSectionByKey(UIConfig::sharedDict(), "hall");
    ASSERT_NE(hall, nullptr);
    // Names begin with "layout" for iphone.plist and "config" for config.plist, not with the file
    // name.
    EXPECT_EQ(LayoutMisses::nameOf(hall), "layout/hall");
    ValueMap* bgdown = LControl::getSectionByKey(hall, "bgdown");
    EXPECT_EQ(LayoutMisses::nameOf(bgdown), "layout/hall/bgdown");
    EXPECT_EQ(LControl::getSectionByKey(hall, "btnEntertainment"), nullptr);
    EXPECT_EQ(LControl::getSectionByKey(hall, "title"), nullptr);  // a text, not a section
    EXPECT_EQ(layoutparts::text(bgdown, "filename"), "");
    EXPECT_EQ(layoutparts::text(bgdown, "pos"), "{0,0}");
    EXPECT_EQ(UIConfig::configText("face", "path"), "pic/");
    EXPECT_EQ(UIConfig::configText("face", "count"), "");
    // Here the section itself is missing, so the miss is recorded as config/web and the key x does
    // not appear.
    EXPECT_EQ(UIConfig::configText("web", "x"), "");
    EXPECT_EQ(LControl::getSectionByKey(hall, "btnEntertainment"), nullptr);  // again: no second line
    // A map of the caller's own is nobody's file.
    ValueMap own;
    EXPECT_EQ(LControl::getSectionByKey(&own, "x"), nullptr);
    EXPECT_EQ(layoutparts::text(&own, "y"), "");
    const std::vector<std::string> expected = {"layout/hall/btnEntertainment", "layout/hall/title",
                                               "layout/hall/bgdown/filename", "config/face/count", "config/web"};
    // Misses are kept in the order they first happened. The successful lookups of pos and path
    // leave no entry, and neither do the two on the caller's own map.
    EXPECT_EQ(LayoutMisses::misses(), expected);
    for (const std::string& miss : expected) EXPECT_EQ(log.countContaining("layout miss: " + miss), 1u) << miss;
}

TEST_F(LayoutMissesTest, AReloadForgetsTheSectionsOfTheOldMaps) {
    ValueMap* hall = LControl::getSectionByKey(UIConfig::sharedDict(), "hall");
    ASSERT_NE(hall, nullptr);
    UIConfig::reloadDictionariesForTest();
    // The pointer from before the reload serves only as something to ask the name of. The test
    // does not read through it, since the map it belonged to has been replaced.
    EXPECT_EQ(LayoutMisses::nameOf(hall), "");
    EXPECT_EQ(LayoutMisses::nameOf(UIConfig::sharedDict()), "layout");
    hall = LControl::getSectionByKey(UIConfig::sharedDict(), "hall");
    EXPECT_EQ(LayoutMisses::nameOf(hall), "layout/hall");
}

} // namespace
