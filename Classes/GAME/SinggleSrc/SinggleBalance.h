#pragma once
// The fight's result window. So far only the fields the data hub fills and the two calls it
// makes; the views come with the window itself.
#include <cstdint>

#include "LWindow.h"

class SinggleBalance : public LWindow {
public:
    static SinggleBalance* create();

    // The round view (result 0) or a gate's final view.
    void showBalance(int result, int playerDamage, int bossDamage);
    // The final result after the round view's delay: the gate view replaces the round view.
    void DelayerShowResult();

    int32_t m_playerDamage = 0;
    int32_t m_resultState = 0;
    int32_t m_bossDamage = 0;
    // 1 while a round view is up that a gate view will replace.
    uint8_t m_resultPending = 0;
};
