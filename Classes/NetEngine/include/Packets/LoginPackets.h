#pragma once
// Connection and login: the server's greeting, login answer, character id and phone data, and
// the client's login, redirect, soft close and phone-data requests.
#include "Packets/PacketDecl.h"
#include "Packets/PacketRecords.h"

#include <cstdint>

namespace Packets {

// ---- server messages ----

class SCConnect : public Packet {
    PACKETS_SERVER_MESSAGE(SCConnect)
    // The game server to use.
    char host[16] = {};
    uint16_t port = 0;
    uint32_t value = 0;
};

class SCLogin : public Packet {
    PACKETS_SERVER_MESSAGE(SCLogin)
    // 0 logged in (the record follows); 14/15 one int32 (kept in user.gold); 7/19 a reason text
    // (kept in user.nickname); other codes nothing more.
    int32_t result = 0;
    CLIENTUSER user = {};
};

class SCChrDBID : public Packet {
    PACKETS_SERVER_MESSAGE(SCChrDBID)
    uint32_t characterId = 0;
};

class SCMobileData : public Packet {
    PACKETS_SERVER_MESSAGE(SCMobileData)
    uint8_t kind = 0;
    // The data bytes stored (a length above 1024 stores none).
    uint16_t length = 0;
    char data[1026] = {};
};

// ---- client messages ----

// The five login fields that CSLogin and CSRedirect share, and how the login window fills them.
struct LoginFields {
    // 128 for the client's logins.
    uint8_t accountType = 0;
    // GBK, at most 20 bytes.
    char account[21] = {};
    // 32 lower-case hexadecimal MD5 digits of the password, or a channel token (at most 33).
    char password[34] = {};
    // Build number in the low 24 bits, the game id 53 in the top byte.
    uint32_t version = 0;
    // "0000" and the device id cut to 15 characters.
    char machineCode[36] = {};

    // Converts a UTF-8 account to GBK and keeps at most 20 bytes (whole characters).
    void setAccount(const char* utf8Account);
    // Stores the password's MD5 digest.
    void setPasswordDigest(const char* password);
    // Stores a channel token (at most 33 bytes).
    void setChannelToken(const char* token);
    void setVersion(unsigned int versionBuild);
    // A null device id gives the four digits alone.
    void setMachineCode(const char* deviceId);

    // Writes the five fields; returns their byte count.
    unsigned int writeFields(SocketOutputStream& stream) const;
    unsigned int fieldsSize() const;

    static constexpr unsigned int kGameId = 53;
};

// The lower-case hexadecimal MD5 digest of text (32 digits and a NUL).
void md5Hex(const char* text, char out[33]);

class CSLogin : public Packet, public LoginFields {
    PACKETS_CLIENT_MESSAGE(CSLogin)
};

class CSRedirect : public Packet, public LoginFields {
    PACKETS_CLIENT_MESSAGE(CSRedirect)
    // The three values of the server's redirect message, in its order.
    uint16_t redirectWord = 0;
    int16_t redirectSmallInt = 0;
    uint8_t redirectByte = 0;
};

class CSSoftClose : public Packet {
    PACKETS_CLIENT_MESSAGE(CSSoftClose)
    uint8_t value = 0;
};

class CSMobileData : public Packet {
    PACKETS_CLIENT_MESSAGE(CSMobileData)
    uint8_t kind = 0;
    // Data bytes to send (at most 1024 are sent).
    uint16_t length = 0;
    char data[1026] = {};

    static constexpr uint16_t kMaxData = 1024;
};

}  // namespace Packets
