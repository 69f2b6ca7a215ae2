#pragma once
// The room scene. Stand-in until the hall is built: the fields room entry fills and the
// players and shared windows read.
#include <cstdint>
#include <string>

#include "GameScene.h"

class SceneRoom : public GameScene {
public:
    static SceneRoom* create();
    // The room scene, made on first use; initialize() runs whenever it is not initialised.
    static SceneRoom* singleton();

    void visit() override;
    // The gold caption.
    void setGoldCaption(const char*) {}

    // Index of the current room in the hall's room list; -1 in the hall.
    int m_nCurRoomId = -1;
    // The current room's record: its id (100 and above a tournament room), name, multiplier
    // and number of tables.
    int16_t m_nRoomId = 0;
    std::string m_sRoomName;
    int m_nRate = 0;
    int m_nTableCount = 0;
    // The current room's option flags (4 hides nicknames at the table).
    uint16_t m_wRoomFlags = 0;
    // The current room's tournament: id (0 none), state (2 running) and flag byte.
    uint16_t m_nMatchId = 0;
    int m_nMatchState = 0;
    uint8_t m_btMatchFlag = 0;

private:
    template <class T>
    friend T* createHeld();
    SceneRoom();
};
