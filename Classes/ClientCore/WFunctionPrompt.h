#pragma once
// The feature-hint bubble. Stand-in until it is built.
#include "CreateHeld.h"
#include "LWindow.h"

class WFunctionPrompt : public LWindow {
public:
    static WFunctionPrompt* create() { return createHeld<WFunctionPrompt>(); }
    // Shows the next hint of the scene type (except the control with the tag).
    void showPrompt(int) {}
    void showPromptExcept(int, int) {}
    // Tag of the control whose hint shows now, 0 for none.
    int curPromptTag() const { return 0; }
    // Hides the bubble.
    void hidePrompt() {}
};
