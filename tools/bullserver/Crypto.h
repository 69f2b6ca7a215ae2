#pragma once
// Digests for the local server (OpenSSL's libcrypto).
#include <string>

namespace bullserver {

// Lower-case hex MD5 of the bytes.
std::string md5Hex(const std::string& bytes);
// n random bytes as hex.
std::string randomHex(size_t n);
// PBKDF2-HMAC-SHA256 of the secret with the hex salt, as hex.
std::string pbkdf2Hex(const std::string& secret, const std::string& saltHex, int iterations);
// Compares two texts in time that does not depend on where they differ.
bool sameSecret(const std::string& a, const std::string& b);

} // namespace bullserver
