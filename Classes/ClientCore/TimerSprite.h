#pragma once
// The table's countdown sprite. Stand-in until the client core builds it.
#include "engine/Node.h"

class TimerSprite : public engine::Node {
public:
    // The countdown's current number; 0 when it has run out.
    int getCurNum() const { return 0; }
};
