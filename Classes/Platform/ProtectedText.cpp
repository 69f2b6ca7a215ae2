/*
 * Seals short texts with AES-256-GCM under the host's protected key, so they can be stored as
 * printable text. A sealed text is a marker followed by the base64 of nonce, ciphertext and tag,
 * and protectText and revealText must agree on that layout. Text without the marker passes through
 * revealText unchanged, so plain values stay readable.
 */
#include "ProtectedText.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <vector>

#include "HostBridge.h"
#include "engine/DataCodec.h"

namespace {

const std::string kPrefix = "enc1:";
constexpr int kNonce = 12;
constexpr int kTag = 16;

using Context = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::string base64(const std::vector<unsigned char>& bytes) {
    // EVP_EncodeBlock also writes a closing zero, hence the extra byte: 28 bytes need 40
    // characters plus 1, and the resize cuts the zero off again.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&out[0]), bytes.data(), static_cast<int>(bytes.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

} // namespace

bool isProtectedText(const std::string& stored) { return stored.compare(0, kPrefix.size(), kPrefix) == 0; }

// An empty result means failure; even an empty text gives a non-empty result when sealed, because
// of the marker, nonce and tag.
std::string protectText(const std::string& plain) {
    auto key = HostBridge::current()->protectedKey();
    if (!key || key->size() != 32) return std::string();
    std::vector<unsigned char> out(kNonce + plain.size() + kTag);
    // A fresh random nonce for each text: GCM loses its protection if a nonce is used twice with
    // the same key.
    if (RAND_bytes(out.data(), kNonce) != 1) return std::string();
    Context ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int len = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key->data(), out.data()) != 1)
        return std::string();
    if (!plain.empty() &&
        EVP_EncryptUpdate(ctx.get(), out.data() + kNonce, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1)
        return std::string();
    int tail = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), out.data() + kNonce + len, &tail) != 1) return std::string();
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTag, out.data() + kNonce + plain.size()) != 1)
        return std::string();
    return kPrefix + base64(out);
}

bool revealText(const std::string& stored, std::string& plain) {
    // Cleared first, so plain is empty after any failure; it must not be the same string as
    // stored.
    plain.clear();
    if (!isProtectedText(stored)) {
        plain = stored;
        return true;
    }
    std::vector<unsigned char> bytes;
    // 28 bytes, nonce plus tag, is the least a sealed text can hold, and the subtraction below
    // relies on it.
    if (!engine::base64Decode(stored.substr(kPrefix.size()), bytes) || bytes.size() < size_t(kNonce + kTag))
        return false;
    auto key = HostBridge::current()->protectedKey();
    if (!key || key->size() != 32) return false;
    size_t textSize = bytes.size() - kNonce - kTag;
    // The extra byte keeps the buffer non-empty when the text is.
    std::vector<unsigned char> out(textSize + 1);
    Context ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int len = 0, tail = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key->data(), bytes.data()) != 1) return false;
    if (textSize &&
        EVP_DecryptUpdate(ctx.get(), out.data(), &len, bytes.data() + kNonce, static_cast<int>(textSize)) != 1)
        return false;
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTag, bytes.data() + kNonce + textSize) != 1) return false;
    // Here the tag is checked: a wrong key or a changed byte fails, and plain is filled only
    // afterwards.
    if (EVP_DecryptFinal_ex(ctx.get(), out.data() + len, &tail) != 1) return false;
    plain.assign(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(len + tail));
    return true;
}
