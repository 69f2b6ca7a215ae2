// The base host's protected key: one file of 32 random bytes, mode 0600, in the key folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/rand.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "HostBridge.h"
#include "engine/Log.h"

namespace {

// protectText and revealText refuse a key of any other size, as AES-256 needs 32 bytes.
constexpr size_t kKeySize = 32;
const char* const kKeyFile = "password.key";
std::string g_keyDir;

// Creates each parent in turn: "/a/b" makes "/a", then "/a/b". Starting at 1 skips the leading
// slash, and a folder that already exists is no failure.
bool makeDirs(const std::string& dir) {
    for (size_t at = 1; at <= dir.size(); ++at) {
        if (at != dir.size() && dir[at] != '/') continue;
        std::string part = dir.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// read may return fewer bytes than asked, so it is repeated; an end of file or an error before n
// bytes gives false.
bool readAll(int fd, unsigned char* out, size_t n) {
    size_t got = 0;
    while (got < n) {
        ssize_t r = read(fd, out + got, n - got);
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

} // namespace

void HostBridge::setKeyDir(const std::string& dir) { g_keyDir = dir; }

// The folder that was set wins, then XDG_CONFIG_HOME, then HOME, then the current folder; empty
// variables count as unset.
std::string HostBridge::keyDir() {
    if (!g_keyDir.empty()) return g_keyDir;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config) return std::string(config) + "/bullclient";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/bullclient";
}

std::optional<std::vector<unsigned char>> HostBridge::protectedKey() {
    std::string dir = keyDir();
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    std::string path = dir + "/" + kKeyFile;
    std::vector<unsigned char> key(kKeySize);
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st {};
        bool ok = fstat(fd, &st) == 0 && st.st_size == static_cast<off_t>(kKeySize) && readAll(fd, key.data(), kKeySize);
        close(fd);
        if (ok) return key;
        // A damaged key is reported, not replaced: a new key could not open texts sealed with the
        // old one.
        engine::log("HostBridge: the password key file is damaged");
        return std::nullopt;
    }
    // Only a file that does not exist leads to a new key. Another error, such as denied access,
    // may hide a key still in use.
    if (errno != ENOENT || !makeDirs(dir)) {
        engine::log("HostBridge: the password key folder cannot be used");
        return std::nullopt;
    }
    if (RAND_bytes(key.data(), static_cast<int>(kKeySize)) != 1) return std::nullopt;
    // Made whole under a temporary name, then moved in, so a reader never sees half a key.
    std::string temp = path + ".tmp";
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        engine::log("HostBridge: the password key cannot be written");
        return std::nullopt;
    }
    // The bytes are flushed to disk before the file gets its final name.
    bool written = write(fd, key.data(), kKeySize) == static_cast<ssize_t>(kKeySize) && fsync(fd) == 0;
    close(fd);
    // Another run may have made its key meanwhile: the first one stays.
    if (!written || link(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        // link, unlike rename, fails when the name is taken, so the key made first is read and
        // returned instead of this one.
        if (written && errno == EEXIST) return protectedKey();
        engine::log("HostBridge: the password key cannot be written");
        return std::nullopt;
    }
    // After link the file has two names; removing the temporary one leaves the key in place.
    unlink(temp.c_str());
    return key;
}
