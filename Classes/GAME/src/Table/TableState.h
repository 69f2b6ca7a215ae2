#pragma once
// The table state both tables share with the server (an i32 on the wire).
#include <cstdint>

enum TABLESTATE : int32_t {
    // Five-seat table.
    TABLE_IDLE = 0,
    TABLE_ROB = 2,
    TABLE_ROB2 = 3,
    TABLE_MULTIPLE = 4,
    TABLE_MULTIPLE2 = 5,
    TABLE_GROUP = 6,
    TABLE_OVER = 7,
    // Hundred-player table: idle, betting, dealing, settlement.
    tsIdle = 0,
    tsStart = 1,
    tsDeal = 2,
    tsBalance = 7,
};
