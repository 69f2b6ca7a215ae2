// What the campaign hall shows at the three design heights, read back as pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "HallFixture.h"
#include "LButton.h"
#include "LWindow.h"
#include "Screenshot.h"
#include "SelectHero.h"
#include "UIConfig.h"

using namespace hall_test;

namespace {

struct HeightCase {
    const char* name;
    int height;
};
std::ostream& operator<<(std::ostream& os, const HeightCase& c) { return os << c.name; }

class Screens : public HallClient, public ::testing::WithParamInterface<HeightCase> {
protected:
    // The case's height sets the screen here and the scale in at(), so the two have to agree for a
    // sampled point to hit the right pixel.
    Screens() : HallClient(960, GetParam().height, true) {}
    void SetUp() override {
        // The dictionaries are reloaded before the hall is set up and again after it is torn down,
        // so neither this test nor the next starts with the other's layout data.
        UIConfig::reloadDictionariesForTest();
        HallClient::SetUp();
    }
    void TearDown() override {
        HallClient::TearDown();
        UIConfig::reloadDictionariesForTest();
    }
    support::PngImage shot(const std::string& name) {
        // Runs a frame first, so that changes made just before the call are drawn in the picture.
        frame(16);
        support::PngImage png;
        auto file = theHall()->screenShoot(name.c_str(), 1);
        // A function that returns a value cannot use the ASSERT macros, so a failed shot is
        // recorded and the picture comes back unloaded.
        EXPECT_TRUE(file.has_value());
        if (file) {
            EXPECT_TRUE(png.load(dir_.file(*file)));
            // HALL_SHOTS=<folder> keeps the pictures for a look by eye.
            if (const char* keep = std::getenv("HALL_SHOTS"))
                std::filesystem::copy_file(dir_.file(*file), std::string(keep) + "/" + GetParam().name + "-" + *file,
                                           std::filesystem::copy_options::overwrite_existing);
        }
        EXPECT_EQ(png.height, GetParam().height);
        return png;
    }
    engine::Color4B at(const support::PngImage& png, const engine::Vec2& p) {
        return png.atDesign(p.x, p.y, 960, static_cast<float>(GetParam().height));
    }
    // Picks the face that matches the gate's passed state, then adds half its size to its world
    // position: a 40 by 40 face at (100,200) is sampled at (120,220).
    engine::Vec2 faceMiddle(int i) {
        SpriteGate* g = gateButton(i);
        LButton* face = g->getFace(g->getData().passed != 0);
        return face->getWorldPosition() + engine::Vec2(face->getContentSize().width / 2, face->getContentSize().height / 2);
    }
};

TEST_P(Screens, TheMapWithThreeGatesPassedThenTheHeroChoice) {
    if (hallMadeEarlier()) GTEST_SKIP() << "the hall of this process was laid out for another screen";
    enter(fiveGates());
    frames(5, 33);
    support::PngImage map = shot("map");
    // Passed faces are gold, the others grey.
    for (int i = 0; i < 3; ++i) {
        engine::Color4B c = at(map, faceMiddle(i));
        EXPECT_GT(c.r, 200) << i;
        EXPECT_LT(c.b, 100) << i;
    }
    for (int i = 3; i < 6; ++i) EXPECT_TRUE(support::colorNear(at(map, faceMiddle(i)), engine::Color4B(150, 150, 150, 255), 12)) << i;
    // Five full stamina icons in the account panel across the top.
    for (engine::Node* n : theHall()->vitSprite->getChildren()) {
        LControl* icon = dynamic_cast<LControl*>(n);
        ASSERT_NE(icon, nullptr);
        // The offset moves the sample from the icon's corner into its coloured area.
        EXPECT_TRUE(support::colorNear(at(map, icon->getWorldPosition() + engine::Vec2(13, 13)),
                                       engine::Color4B(60, 200, 90, 255), 12));
    }
    // At height 540 the panel has to lie above 440, at 720 above 620, so it must follow the top
    // edge and not keep a fixed height.
    EXPECT_GT(theHall()->vitSprite->getWorldPosition().y, static_cast<float>(GetParam().height) - 100);

    theHall()->onbtnAvatarClick(nullptr, engine::Vec2());
    frames(2, 33);
    support::PngImage choice = shot("choice");
    // The backdrop dims the map; the panel's frame shows in the middle.
    const engine::Vec2 corner(8, 8);
    // Green has to drop by more than 20 at the same point: 120 on the map needs less than 100
    // here. Comparing two shots avoids fixing the map's own colour.
    EXPECT_LT(at(choice, corner).g + 20, at(map, corner).g);
    SelectHero* s = theHall()->getSelectHero();
    const engine::Vec2 edge = s->di->getWorldPosition() + engine::Vec2(2, 200);
    EXPECT_TRUE(support::colorNear(at(choice, edge), engine::Color4B(230, 190, 110, 255), 12));
}

INSTANTIATE_TEST_SUITE_P(Heights, Screens,
                         ::testing::Values(HeightCase{"h540", 540}, HeightCase{"h640", 640}, HeightCase{"h720", 720}),
                         [](const ::testing::TestParamInfo<HeightCase>& info) { return std::string(info.param.name); });

}  // namespace
