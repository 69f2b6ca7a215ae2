#pragma once
// A player known to the client (the local player or another user of the room or table).
class Player {
public:
    Player() = default;
    virtual ~Player() = default;
};
