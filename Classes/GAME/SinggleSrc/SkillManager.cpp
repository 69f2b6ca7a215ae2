/*
 * Keeps skill pointers in a flat list and finds them by a linear search, so of two skills with one
 * id the first pushed wins.
 */
#include "SkillManager.h"

#include "SinggleSkill.h"

SkillManager* SkillManager::Singleton() {
    static SkillManager* manager = [] {
        SkillManager* m = new SkillManager();
        m->InitializeManager();
        return m;
    }();
    return manager;
}

SkillManager::SkillManager() = default;

SkillManager::~SkillManager() = default;

void SkillManager::InitializeManager() {}

void SkillManager::Push(SinggleSkill* skill) {
    if (skill) m_skills.push_back(skill);
}

SinggleSkill* SkillManager::FindSkillFromId(int id) {
    // 0 is the id a skill holds until one is set.
    if (id == 0) return nullptr;
    for (SinggleSkill* skill : m_skills)
        if (skill->getSkillId() == id) return skill;
    return nullptr;
}
