/*
 * Counts live objects to check that draining the pool releases each autoreleased object once.
 */
#include <gtest/gtest.h>

#include "engine/Ref.h"

namespace {
struct Counted : engine::Ref {
    static int alive;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};
int Counted::alive = 0;
} // namespace

TEST(Ref, AutoreleasedObjectDiesAtPoolDrainUnlessRetained) {
    auto* kept = new Counted;
    auto* dropped = new Counted;
    kept->autorelease();
    dropped->autorelease();
    // Raises the count from 1 to 2, so the drain leaves 1; dropped falls to 0 and dies.
    kept->retain();
    EXPECT_EQ(Counted::alive, 2);
    engine::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(Counted::alive, 0);
}
