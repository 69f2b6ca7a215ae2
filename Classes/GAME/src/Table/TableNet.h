#pragma once
// The one way the tables send and hold messages. Offline (a table played without a server)
// it sends nothing, arms no watchdog and leaves the network's hold alone.
class Packet;

class TableNet {
public:
    // Sends the message (the caller keeps it); with watchdog set, arms the network watchdog
    // first. 0 offline, else what the network gives.
    static int send(Packet* message, bool watchdog = false);
    // Holds blocking messages for ms milliseconds.
    static void hold(int ms);
    // Ends the hold when id is the message that started it.
    static void release(unsigned short id);
    // The watchdog stops waiting.
    static void clearWatchdog();

    static void setOffline(bool offline) { s_offline = offline; }
    static bool isOffline() { return s_offline; }

private:
    static bool s_offline;
};
