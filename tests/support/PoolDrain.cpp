#include <gtest/gtest.h>

#include "engine/Ref.h"

namespace {
// Linked into every test binary. Tests that make objects without stepping a frame leave them in
// the autorelease pool; drain it at the end like a last frame would.
class PoolDrain : public ::testing::Environment {
public:
    void TearDown() override { engine::AutoreleasePool::getInstance()->clear(); }
};
const auto* const kPoolDrain = ::testing::AddGlobalTestEnvironment(new PoolDrain);
} // namespace
