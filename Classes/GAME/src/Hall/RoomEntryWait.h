#pragma once
// The wait after asking to enter a room or a tournament: the modal indicator closes by itself
// when no entry answer came within 10 s. A sprite timer, so it also runs while a table shows.
class LBaseSprite;

class RoomEntryWait {
public:
    static constexpr int kEntryWaitMs = 10000;
    // (Re)starts the wait.
    static void arm();
    // The answer came: the wait ends without touching the indicator.
    static void cancel();
    static bool armed() { return s_timer != nullptr; }

    void onTimer(LBaseSprite* timer);

private:
    static RoomEntryWait* instance();
    static LBaseSprite* s_timer;
};
