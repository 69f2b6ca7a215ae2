#pragma once
// A seat face of the table scenes. Stand-in until the five-seat table is built.
class WPlayerFace {
public:
    virtual ~WPlayerFace() = default;
    // Shows the text in the face's chat bubble (nothing without one).
    void showChat(const char* text);
};
