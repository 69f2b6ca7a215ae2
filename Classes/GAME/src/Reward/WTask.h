#pragma once
// The task window. Stand-in until the reward feature is built.
#include <vector>

#include "CreateHeld.h"
#include "EventWindowInit.h"
#include "LWindow.h"
#include "Packets/RoomTaskPackets.h"

class WTask : public LWindow {
public:
    static WTask* create() { return createHeld<WTask>(); }
    bool init() override { return initEventWindow(this, "WTask", true); }
    // Forgets every listed task (a change of account).
    void clearTaskList() { m_vTaskList.clear(); }

    std::vector<Packets::TASKINFO> m_vTaskList;
};
