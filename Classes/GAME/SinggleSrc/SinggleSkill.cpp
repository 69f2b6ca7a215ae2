#include "SinggleSkill.h"

SinggleSkill::SinggleSkill() = default;

SinggleSkill::~SinggleSkill() = default;
