#pragma once
// A player known to the client (the local player or another user of the room or table).
#include "Packets/PacketRecords.h"

class Player {
public:
    Player() = default;
    virtual ~Player() = default;

    // The server's user record (account: 41 bytes, zero-terminated).
    Packets::CLIENTUSER& getUserInfo() { return m_User; }
    const Packets::CLIENTUSER& getUserInfo() const { return m_User; }
    const char* getAccount() const { return m_User.account; }
    // The character id; 0 until the server sends it.
    int getChrId() const { return m_nChrId; }
    void setChrId(int id) { m_nChrId = id; }
    // Tournament points at the current table (0 until known).
    int getMatchScore() const { return m_nMatchScore; }
    void setMatchScore(int score) { m_nMatchScore = score; }

protected:
    Packets::CLIENTUSER m_User{};
    int m_nChrId = 0;
    int m_nMatchScore = 0;
};
