#pragma once
// A seat face of the campaign's fight scene. Stand-in until the campaign is built.
class SingglePlayerFace {
public:
    virtual ~SingglePlayerFace() = default;
    // Shows the text in the face's chat bubble (nothing without one).
    void showChat(const char* text);
};
