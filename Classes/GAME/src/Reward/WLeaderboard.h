#pragma once
// The leaderboard window. Stand-in until the reward feature is built: it keeps the state the
// shared leaderboard actions read and write; requests go nowhere.
#include "CreateHeld.h"
#include "LWindow.h"

class WLeaderboard : public LWindow {
public:
    static WLeaderboard* create() { return createHeld<WLeaderboard>(); }

    // Asks for a board ("tdgold", "wkgold", "wingold"): the top rows with character id 0, the
    // own row with the own id.
    void httpRequest(const char* kind, int top, int chrId, int flag) { (void)kind, (void)top, (void)chrId, (void)flag; }
    // Resets the display before showing.
    void beforeShow() {}
    // Shows the lists.
    void show() {}
    // Empties the lists.
    void clearData() {}

    bool m_bGoldBoards = true;
    bool m_bWinBoard = true;
    bool m_bDataGood = false;
    bool m_bAnswerArrived = false;
    bool m_bShowOnArrival = false;
    int m_nExpected = 0;
    // Set by the hall's button: the hall drops the waiting indicator 10 s after the open tick
    // when no answer took it down.
    unsigned m_nOpenTick = 0;
    bool m_bWaiting = false;
};
