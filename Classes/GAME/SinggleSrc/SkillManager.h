#pragma once
// The skill objects of the fight scene, found by skill id. Pointers only: the fight scene owns
// the skills and keeps them for the run.
#include <vector>

class SinggleSkill;

class SkillManager {
public:
    // Created on first use with an empty list, never destroyed.
    static SkillManager* Singleton();

    // An empty registry; tests make their own.
    SkillManager();
    virtual ~SkillManager();

    // Nothing beyond the empty list.
    void InitializeManager();
    // Appends (null is ignored).
    void Push(SinggleSkill* skill);
    // The first registered skill with that id; null for 0 or an id none has.
    SinggleSkill* FindSkillFromId(int id);

    std::vector<SinggleSkill*> m_skills;
};
