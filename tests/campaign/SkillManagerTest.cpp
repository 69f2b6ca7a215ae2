// The skill registry: lookups by id over skills that set their ids as the concrete skills do.
#include <gtest/gtest.h>

#include "SinggleSkill.h"
#include "SkillManager.h"
#include "engine/Ref.h"

namespace {

class TestSkill : public SinggleSkill {
public:
    explicit TestSkill(int id) { m_skillId = id; }
};

TEST(SkillManager, FirstMatchAndNoneForZeroOrUnknown) {
    SkillManager registry;
    registry.InitializeManager();
    // Nothing registered yet.
    for (int id = 0; id <= 6; ++id) EXPECT_EQ(registry.FindSkillFromId(id), nullptr) << id;

    SinggleSkill base;
    TestSkill shakeA(1), shakeB(1), peek(3), doubleHurt(6);
    EXPECT_EQ(base.getSkillId(), 0);
    registry.Push(&base);
    registry.Push(&shakeA);
    registry.Push(&peek);
    registry.Push(&shakeB);
    registry.Push(nullptr);
    registry.Push(&doubleHurt);
    EXPECT_EQ(registry.m_skills.size(), 5u);
    EXPECT_EQ(registry.FindSkillFromId(1), &shakeA);
    EXPECT_EQ(registry.FindSkillFromId(3), &peek);
    EXPECT_EQ(registry.FindSkillFromId(6), &doubleHurt);
    // Id 0 names no skill, even with the base class registered.
    EXPECT_EQ(registry.FindSkillFromId(0), nullptr);
    EXPECT_EQ(registry.FindSkillFromId(2), nullptr);
    EXPECT_EQ(registry.FindSkillFromId(-1), nullptr);
    // The windows' own pictures wait in the pool until a frame ends.
    engine::AutoreleasePool::getInstance()->clear();
}

// Only the one fight scene registers, so no id is ever there twice.
TEST(SkillManager, SingletonHoldsEachIdOnce) {
    SkillManager* registry = SkillManager::Singleton();
    EXPECT_EQ(registry, SkillManager::Singleton());
    for (size_t i = 0; i < registry->m_skills.size(); ++i)
        for (size_t j = i + 1; j < registry->m_skills.size(); ++j)
            EXPECT_NE(registry->m_skills[i]->getSkillId(), registry->m_skills[j]->getSkillId());
}

}  // namespace
