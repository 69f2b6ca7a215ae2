#pragma once
// The tournament revive offer. Stand-in until the hall is built.
#include <cstdint>
#include <string>
#include <vector>

#include "CreateHeld.h"
#include "LWindow.h"

class WRelive : public LWindow {
public:
    static WRelive* create() { return createHeld<WRelive>(); }
    // Decision seconds, revives left, the fee of each option and its item name.
    void show(int seconds, int revivesLeft, const int32_t* fees, const std::vector<std::string>& feeItems) {
        (void)seconds, (void)revivesLeft, (void)fees, (void)feeItems;
        setVisible(true);
    }
};
