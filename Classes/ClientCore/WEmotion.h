#pragma once
// The voice-emotion picker. Stand-in until it is built.
#include "CreateHeld.h"
#include "LWindow.h"

class WEmotion : public LWindow {
public:
    static WEmotion* create() { return createHeld<WEmotion>(); }
};
