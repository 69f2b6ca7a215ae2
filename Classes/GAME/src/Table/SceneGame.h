#pragma once
// The base of the table scenes. Stand-in until the five-seat table is built: there is no
// table scene yet, so the accessor answers null.
class WPlayerFace;

class SceneGame {
public:
    // The table scene of the current room's game type, or null.
    static SceneGame* singleton();
    virtual ~SceneGame() = default;
    // The seat face by index relative to the local player (0 the own seat), or null.
    WPlayerFace* getPlayerFace(int index);
};
