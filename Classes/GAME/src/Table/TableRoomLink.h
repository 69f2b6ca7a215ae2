#pragma once
// What the five-seat table asks of the room scene: leave the table (a confirmation during a
// round, else the leave message), back to the hall, and enter the best room for the own gold.
// Each is a hook the room scene sets when it is built; until then the table's own default
// runs (leaving sends CSLeaveTable, the other two log and do nothing).
class LControl;

class TableRoomLink {
public:
    using Hook = void (*)();
    static void askLeavePlay();
    static void toHall();
    static void autoEnterRoom();

    static Hook s_askLeavePlay;
    static Hook s_toHall;
    static Hook s_autoEnterRoom;
};
