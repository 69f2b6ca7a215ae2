#include "SceneRoom.h"

#include "CreateHeld.h"

SceneRoom* SceneRoom::create() { return createHeld<SceneRoom>(); }

SceneRoom* SceneRoom::singleton() {
    static SceneRoom* room = nullptr;
    if (!room) room = create();
    if (room && !room->isInitialized()) room->initialize();
    return room;
}

SceneRoom::SceneRoom() = default;

void SceneRoom::visit() { visitWithSprites(); }
