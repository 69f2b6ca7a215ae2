// Connection and login messages.
#include "Packets/LoginPackets.h"

#include "Packets/PacketHandlers.h"
#include "StringUtil.h"
#include "engine/Log.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstring>

namespace Packets {

// ---- SCConnect ----

int SCConnect::Read(SocketInputStream& stream) {
    BodyReader(stream).str(host).u16(port).u32(value);
    return 1;
}

PACKETS_EXECUTE(SCConnect, SCConnectHandler)

// ---- SCLogin ----

int SCLogin::Read(SocketInputStream& stream) {
    BodyReader r(stream);
    r.i32(result);
    if (!r.ok()) return 1;
    // The result code decides what follows it. 0 brings the full user record, 14 and 15 bring a
    // gold amount, 7 and 19 bring a nickname, and any other code ends the fields read here. Code
    // reading user must check result first, since the parts not sent keep their earlier values.
    if (result == 0) {
        readClientUser(stream, user);
    } else if (result == 14 || result == 15) {
        r.i32(user.gold);
    } else if (result == 7 || result == 19) {
        r.str(user.nickname);
    }
    return 1;
}

PACKETS_EXECUTE(SCLogin, SCLoginHandle)

// ---- SCChrDBID ----

int SCChrDBID::Read(SocketInputStream& stream) {
    BodyReader(stream).u32(characterId);
    return 1;
}

PACKETS_EXECUTE(SCChrDBID, SCChrDBIDHandle)

// ---- SCMobileData ----

int SCMobileData::Read(SocketInputStream& stream) {
    BodyReader r(stream);
    uint16_t n = 0;
    r.u8(kind).u16(n);
    if (!r.ok()) return 1;
    // Reset before the data is read, so an empty, oversized or incomplete block ends up as length
    // 0 and not with an old length.
    length = 0;
    if (n >= 1 && n <= 1024) {
        r.raw(data, n);
        // Set only after all n bytes have arrived; a body that breaks off leaves the data empty.
        if (r.ok()) length = n;
    } else if (n > 1024) {
        // More than the field holds: keep no data, but stay in step with the body.
        engine::log("SCMobileData: length %u above 1024, data dropped", n);
        r.skipRest();
    }
    // Length can be as high as 1024, so data needs at least 1025 bytes for this terminator.
    data[length] = '\0';
    return 1;
}

PACKETS_EXECUTE(SCMobileData, SCMobileDataHandle)

// ---- login fields ----

void md5Hex(const char* text, char out[33]) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLen = 0;
    // Null is hashed like an empty text, so it still gives a full 32-digit result.
    const char* input = text ? text : "";
    // Made empty first, so each failure return below leaves a valid empty string. Callers can
    // recognise a failed digest by its length of 0.
    out[0] = '\0';
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (!ctx) return;
    // The steps depend on each other, and && stops at the first that fails. The context is freed
    // after the chain in both cases, before the result is tested.
    bool ok = EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) == 1 &&
              EVP_DigestUpdate(ctx, input, strlen(input)) == 1 &&
              EVP_DigestFinal_ex(ctx, digest, &digestLen) == 1 && digestLen == 16;
    EVP_MD_CTX_free(ctx);
    if (!ok) return;
    static const char kHex[] = "0123456789abcdef";
    for (unsigned int i = 0; i < 16; ++i) {
        // The high half of the byte comes first: 0x3a becomes '3' and then 'a'. Sixteen bytes fill
        // positions 0 to 31, which leaves position 32 for the terminator.
        out[2 * i] = kHex[digest[i] >> 4];
        out[2 * i + 1] = kHex[digest[i] & 0x0F];
    }
    out[32] = '\0';
}

void LoginFields::setAccount(const char* utf8Account) {
    memset(account, 0, sizeof account);
    // A null or empty account leaves the cleared field, which goes out as an empty string.
    if (!utf8Account || !*utf8Account) return;
    char gbk[256] = {};
    u2g(utf8Account, strlen(utf8Account), gbk, sizeof gbk);
    // The text is cut after the conversion, because the field limit counts GBK bytes and not UTF-8
    // bytes. The boundary keeps a two-byte character from being split, and one byte stays zero as
    // terminator.
    size_t len = gbkBoundary(gbk, strnlen(gbk, sizeof gbk), sizeof account - 1);
    memcpy(account, gbk, len);
}

// Shares the password field with setChannelToken: each clears it first, so the last call decides
// what is sent. md5Hex writes up to index 32, which means the field needs at least 33 bytes.
void LoginFields::setPasswordDigest(const char* passwordText) {
    memset(password, 0, sizeof password);
    md5Hex(passwordText, password);
}

void LoginFields::setChannelToken(const char* token) {
    memset(password, 0, sizeof password);
    // The token is copied as it is, without hashing, and is cut to leave the last byte zero.
    if (token) memcpy(password, token, strnlen(token, sizeof password - 1));
}

void LoginFields::setVersion(unsigned int versionBuild) {
    // The build number keeps its low 24 bits, and the top byte is the game id. With a kGameId of
    // 5, build 0x01000203 would become 0x05000203; the 01 in the top byte is dropped.
    version = (versionBuild & 0x00FFFFFFu) | (kGameId << 24);
}

void LoginFields::setMachineCode(const char* deviceId) {
    memset(machineCode, 0, sizeof machineCode);
    memcpy(machineCode, "0000", 4);
    // The device id goes after the four zeros, 15 characters at most. That makes up to 19
    // characters, so the field needs 20 bytes to stay terminated. A null id leaves just "0000".
    if (deviceId) memcpy(machineCode + 4, deviceId, strnlen(deviceId, 15));
}

// The common start of CSLogin and CSRedirect. The order here is the wire order, and the returned
// byte total should match fieldsSize().
unsigned int LoginFields::writeFields(SocketOutputStream& stream) const {
    unsigned int n = stream.WriteByte(accountType);
    n += writeStrField(stream, account, sizeof account);
    n += writeStrField(stream, password, sizeof password);
    n += stream.WriteDWord(version);
    n += writeStrField(stream, machineCode, sizeof machineCode);
    return n;
}

unsigned int LoginFields::fieldsSize() const {
    // The 5 is the account type byte plus the 4-byte version; the three strings are measured by
    // their current contents.
    return 5 + strFieldSize(account, sizeof account) + strFieldSize(password, sizeof password) +
           strFieldSize(machineCode, sizeof machineCode);
}

// ---- CSLogin ----

int CSLogin::Write(SocketOutputStream& stream) const {
    writeFields(stream);
    return 1;
}

unsigned int CSLogin::GetPacketSize() const { return fieldsSize(); }

PACKETS_EXECUTE(CSLogin, CSLoginHandle)

// ---- CSRedirect ----

int CSRedirect::Write(SocketOutputStream& stream) const {
    writeFields(stream);
    // The three redirect values come after the common login fields.
    stream.WriteWord(redirectWord);
    stream.WriteSmallInt(redirectSmallInt);
    stream.WriteByte(redirectByte);
    return 1;
}

// 2 + 2 + 1 bytes for the three values added after the login fields.
unsigned int CSRedirect::GetPacketSize() const { return fieldsSize() + 5; }

PACKETS_EXECUTE(CSRedirect, CSRedirectHandle)

// ---- CSSoftClose ----

int CSSoftClose::Write(SocketOutputStream& stream) const {
    stream.WriteByte(value);
    return 1;
}

unsigned int CSSoftClose::GetPacketSize() const { return 1; }

PACKETS_EXECUTE(CSSoftClose, CSSoftCloseHandle)

// ---- CSMobileData ----

namespace {
// The data bytes that go out: the length, never more than the field's 1024.
uint16_t sentLength(uint16_t length) { return length <= CSMobileData::kMaxData ? length : CSMobileData::kMaxData; }
}  // namespace

int CSMobileData::Write(SocketOutputStream& stream) const {
    // The limited length is used for the count field, the data and GetPacketSize alike. A length
    // of 1500 sends a count of 1024 and gives a size of 1027, so the three agree.
    uint16_t n = sentLength(length);
    stream.WriteByte(kind);
    stream.WriteWord(n);
    if (n >= 1) stream.Write(data, n);
    return 1;
}

unsigned int CSMobileData::GetPacketSize() const { return 3u + sentLength(length); }

PACKETS_EXECUTE(CSMobileData, CSMobileDataHandle)

}  // namespace Packets
