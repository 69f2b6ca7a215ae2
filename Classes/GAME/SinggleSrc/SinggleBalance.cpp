#include "SinggleBalance.h"

#include "CreateHeld.h"

SinggleBalance* SinggleBalance::create() { return createHeld<SinggleBalance>(); }

void SinggleBalance::showBalance(int, int, int) {}

void SinggleBalance::DelayerShowResult() { m_resultPending = 0; }
