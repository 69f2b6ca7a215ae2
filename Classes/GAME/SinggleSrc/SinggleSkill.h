#pragma once
// Base of the campaign's skill displays. Each concrete skill sets its id (NNSkillType) when it
// is constructed; the base answers 0.
#include "LWindow.h"

class SinggleSkill : public LWindow {
public:
    SinggleSkill();
    ~SinggleSkill() override;

    int getSkillId() const { return m_skillId; }

protected:
    int m_skillId = 0;
};
