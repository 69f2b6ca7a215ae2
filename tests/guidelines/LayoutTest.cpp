// The tutorial's layout over the hall it points at: its game button and quick-start button
// stand over the hall's buttons they stand for.
#include <gtest/gtest.h>

#include "GuideFixture.h"
#include "Hall/SceneHall.h"
#include "Hall/WHallContent.h"
#include "LButton.h"
#include "Table/WGameGuidelines.h"

using namespace guide_test;

namespace {

engine::Rect onScreen(LControl* c) {
    const engine::Size s = c->getContentSize();
    const engine::Vec2 a = c->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Vec2 b = c->convertToWorldSpace(engine::Vec2(s.width, s.height));
    return engine::Rect(a.x, a.y, b.x - a.x, b.y - a.y);
}

engine::Vec2 centre(const engine::Rect& r) {
    return engine::Vec2(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
}

class Layout : public GuideTest {};

TEST_F(Layout, TheStandInButtonsCoverTheHallsButtons) {
    // The hall's entrance is over.
    run(3000);
    start();
    WGameGuidelines* g = guide();
    SceneHall* hall = SceneHall::singleton();
    ASSERT_FALSE(hall->getHallContent()->getButtons().empty());
    const engine::Rect game = onScreen(hall->getHallContent()->getButtons()[0]);
    EXPECT_TRUE(onScreen(g->getGameButton()).containsPoint(centre(game)))
        << "hall button at " << game.origin.x << "," << game.origin.y;
    // The room list has come round when the tutorial points at its quick start.
    playTo(10);
    run(2000);
    LButton* quick = hall->getButton("btnquickstart");
    ASSERT_NE(quick, nullptr);
    const engine::Rect rooms = onScreen(quick);
    EXPECT_TRUE(onScreen(g->getQuickStartButton()).containsPoint(centre(rooms)))
        << "hall button at " << rooms.origin.x << "," << rooms.origin.y;
}

} // namespace
