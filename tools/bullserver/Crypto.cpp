/*
 * Wraps OpenSSL for hashes, random bytes and key derivation, with results in lower-case hex. A
 * failed call gives an empty string, not an exception, so callers have to tell that from a result.
 * sameSecret() compares such strings.
 */
#include "Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <vector>

namespace bullserver {
namespace {

// The high half of each byte comes first: 0x3f gives "3f".
std::string toHex(const unsigned char* data, size_t n) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        out += hex[data[i] >> 4];
        out += hex[data[i] & 15];
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::string md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) return std::string();
    return toHex(digest, length);
}

std::string randomHex(size_t n) {
    std::vector<unsigned char> bytes(n);
    if (RAND_bytes(bytes.data(), static_cast<int>(n)) != 1) return std::string();
    return toHex(bytes.data(), n);
}

// The salt is decoded from hex, so "0a10" is the two bytes 10 and 16. A last digit without a
// partner is left out, and a pair with a non-hex character fails the call.
std::string pbkdf2Hex(const std::string& secret, const std::string& saltHex, int iterations) {
    std::vector<unsigned char> salt;
    for (size_t i = 0; i + 1 < saltHex.size(); i += 2) {
        int hi = hexValue(saltHex[i]), lo = hexValue(saltHex[i + 1]);
        if (hi < 0 || lo < 0) return std::string();
        salt.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    unsigned char out[32];
    if (PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()), salt.data(), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), sizeof out, out) != 1)
        return std::string();
    return toHex(out, sizeof out);
}

bool sameSecret(const std::string& a, const std::string& b) {
    // The lengths must be equal before the comparison, which reads a.size() bytes from both; its
    // time does not depend on where they differ.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace bullserver
