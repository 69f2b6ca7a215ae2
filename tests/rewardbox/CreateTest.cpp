// The five event windows the common layout makes: one reference held after the pool drains,
// and each laid out from its own section.
#include <gtest/gtest.h>

#include <functional>

#include "CreateHeld.h"
#include "LControl.h"
#include "Reward/WActivity.h"
#include "Reward/WDonateFlower.h"
#include "Reward/WNiuqiBox.h"
#include "Reward/WNotice.h"
#include "Reward/WTask.h"
#include "UIConfig.h"
#include "engine/Ref.h"

namespace rewardbox_test {
namespace {

// The section keys are matched as written, case included, and underCommonBox picks the map that is
// searched: the CommonBox section or the top level of the shared dictionary.
struct CreateCase {
    const char* name;
    std::function<LWindow*()> create;
    const char* section;
    bool underCommonBox;
};

class EventWindows : public ::testing::TestWithParam<CreateCase> {};

TEST_P(EventWindows, HoldOneReferenceAndReadTheirSection) {
    const CreateCase& c = GetParam();
    engine::ValueMap* dict = UIConfig::sharedDict();
    engine::ValueMap* parent = c.underCommonBox ? LControl::getSectionByKey(dict, "CommonBox") : dict;
    ASSERT_NE(parent, nullptr);
    const bool had = parent->count(c.section) > 0;
    // The dictionary is shared, so the old entry is copied out here and put back, or erased if
    // there was none, as soon as create has run. That happens before the null check, because a
    // failed ASSERT returns at once and would leave the test section behind.
    engine::Value kept = had ? (*parent)[c.section] : engine::Value();
    engine::ValueMap section;
    // Four different numbers, so that a swapped axis or a position read as a size shows up in the
    // checks.
    section["pos"] = engine::Value("{11,22}");
    section["size"] = engine::Value("{33,44}");
    (*parent)[c.section] = engine::Value(section);
    LWindow* w = c.create();
    if (had) (*parent)[c.section] = kept;
    else parent->erase(c.section);
    ASSERT_NE(w, nullptr);
    // Clearing the pool drops the references it still holds; the one that remains is given back by
    // the release at the end.
    engine::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(w->getReferenceCount(), 1u);
    EXPECT_EQ(w->getPosition(), engine::Vec2(11, 22));
    EXPECT_EQ(w->getContentSize(), engine::Size(33, 44));
    w->release();
}

INSTANTIATE_TEST_SUITE_P(
    Reward, EventWindows,
    ::testing::Values(CreateCase{"DonateFlower", [] { return static_cast<LWindow*>(WDonateFlower::create()); }, "wDonate", true},
                      CreateCase{"Notice", [] { return static_cast<LWindow*>(WNotice::create()); }, "wNotice", false},
                      CreateCase{"Activity", [] { return static_cast<LWindow*>(WActivity::create()); }, "wActivity", true},
                      CreateCase{"Task", [] { return static_cast<LWindow*>(WTask::create()); }, "WTask", true},
                      CreateCase{"NiuqiBox", [] { return static_cast<LWindow*>(WNiuqiBox::create()); }, "WNiuqiBox", true}),
    [](const ::testing::TestParamInfo<CreateCase>& i) { return std::string(i.param.name); });

} // namespace
} // namespace rewardbox_test
