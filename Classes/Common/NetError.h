#pragma once
// The table's network-wait watchdog. A table arms it right before a request the server must
// answer; an answer clears it; the table scene checks it once per frame, and after more than
// 2999 ms without an answer the own seat's face says that the network is slow, once per wait.
// It only warns: nothing is resent or closed. Main thread only.
class NetError {
public:
    static NetError* Singleton();
    virtual ~NetError() = default;

    // Waiting := flag; both times := now.
    void setMyNetFlag(bool waiting);
    // Arms the watchdog unless it is already waiting (the first arming's time counts).
    void SendMyHeartBeat();
    // The per-frame check: 0 five-seat table, 1 and 2 hundred-player table, 3 campaign fight.
    // 1 on the frame the warning is shown, else 0.
    int MyNetTick(int gameType);
    // Shows the warning text of the seat index (clamped to 0..4) in that seat's chat bubble.
    void setNetErrorAciton(int seat);
    // The same as SendMyHeartBeat.
    void setTriggerTimer(int);

    bool isWaiting() const { return m_bWaiting; }
    // The warning text of a seat index (clamped to 0..4).
    static const char* warningText(int seat);

private:
    NetError() = default;
    bool m_bWaiting = false;
    int m_nLastCheck = 0;
    int m_nStart = 0;
};
