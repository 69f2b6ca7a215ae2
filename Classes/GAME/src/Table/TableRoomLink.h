#pragma once
// What the five-seat table asks of the room scene: leave the table (a confirmation during a
// round, else the leave message), back to the hall, and enter the best room for the own gold.
// Each goes to the room scene and the room list unless a test set its hook.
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
