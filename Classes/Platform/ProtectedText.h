#pragma once
// Stored passwords: AES-256-GCM under the host's protected key, kept as
// "enc1:" + base64(nonce 12 | cipher text | tag 16).
#include <string>

// The protected form; empty when there is no key (nothing is then stored in the clear).
std::string protectText(const std::string& plain);
// A protected value decrypted, or a value without the prefix taken as it is; false (and
// nothing in plain) when a protected value does not decrypt.
bool revealText(const std::string& stored, std::string& plain);
// The value carries the protected prefix.
bool isProtectedText(const std::string& stored);
