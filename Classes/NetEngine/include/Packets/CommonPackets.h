#pragma once
// The registrars: called once at start-up, CommonPackets::init first, GamePackets::init right
// after it. Each registers its factories in its list's order, then its blocking ids.

class CommonPackets {
public:
    // 117 factories, then 23 blocking entries.
    static void init();
};

class GamePackets {
public:
    // 32 factories, then 29 blocking entries.
    static void init();
};
