/*
 * Finds files by name, reads them whole and writes them so that a crash leaves either the old
 * contents or the new. A relative name is tried under the resource root and then under the extra
 * search paths in the order added; an absolute name skips the search. Folder strings are kept or
 * resolved with a trailing slash, so a file name can be appended directly. Reads report failure by
 * an empty result, writes by false, and both leave the reason in the log.
 */
#include "engine/FileUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Log.h"

#ifndef BULL_SOURCE_DIR
// Used when the build does not define the folder: resources are then looked up from the current
// directory.
#define BULL_SOURCE_DIR "."
#endif

namespace engine {
namespace {

std::string withSlash(const std::string& dir) {
    // An empty string stays empty, because a lone slash would turn it into the file system root.
    if (dir.empty() || dir.back() == '/') return dir;
    return dir + "/";
}

bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

bool isRegularFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Tries the XDG data folder, then the home folder, then /tmp. A variable holding a relative path
// is ignored, as the result would depend on the current directory.
std::string defaultWritablePath() {
    const char* xdg = getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return withSlash(xdg) + "bullclient/";
    const char* home = getenv("HOME");
    if (home && *home == '/') return withSlash(home) + ".local/share/bullclient/";
    return "/tmp/bullclient/";
}

// Writes all of size bytes, retrying short writes.
bool writeAll(int fd, const char* p, size_t size) {
    // write may accept only part of the data: if 4 of 10 bytes go out, the pointer moves on by 4
    // and 6 remain.
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            // A signal interrupted the call before anything was written, so the same bytes are
            // tried again.
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

FileUtils::FileUtils() : resourceRoot_(withSlash(BULL_SOURCE_DIR "/Resources")) {}

void FileUtils::setResourceRoot(const std::string& dir) {
    resourceRoot_ = withSlash(dir);
    // The generation moves whenever the lookup order changes, which makes a remembered value a
    // cheap test for stale lookups.
    ++searchGeneration_;
}

std::string FileUtils::resolveSearchPath(const std::string& path) const {
    // Relative entries are resolved at each lookup, so they follow a later change of the resource
    // root.
    return withSlash(isAbsolute(path) ? path : resourceRoot_ + path);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    extraPaths_.clear();
    ++searchGeneration_;
    for (const auto& p : paths) addSearchPath(p);
}

void FileUtils::addSearchPath(const std::string& path) {
    if (path.empty()) return;
    extraPaths_.push_back(path);
    ++searchGeneration_;
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::vector<std::string> out;
    out.push_back(resourceRoot_);
    for (const auto& p : extraPaths_) {
        std::string full = resolveSearchPath(p);
        bool seen = false;
        // Compared after resolving, so a relative and an absolute spelling of one folder appear
        // once, in the earlier position.
        for (const auto& o : out) seen = seen || o == full;
        if (!seen) out.push_back(full);
    }
    return out;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return std::string();
    // Returned without checking the disk, so a non-empty result for an absolute name does not
    // prove the file exists.
    if (isAbsolute(filename)) return filename;
    // Every picture and file a screen names comes through here: the search list is walked in
    // place rather than copied. A path listed twice is only looked at twice.
    std::string full = resourceRoot_ + filename;
    if (isRegularFile(full)) return full;
    for (const auto& p : extraPaths_) {
        full = resolveSearchPath(p);
        full += filename;
        if (isRegularFile(full)) return full;
    }
    return std::string();
}

bool FileUtils::isFileExist(const std::string& filename) const {
    if (filename.empty()) return false;
    // The check has to be made here, since the lookup below hands absolute names back untested.
    if (isAbsolute(filename)) return isRegularFile(filename);
    return !fullPathForFilename(filename).empty();
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void FileUtils::reportMissing(const char* who, const std::string& name) const {
    // insert tells whether the name is new, so a file asked for every frame is logged once,
    // whoever asks.
    if (reportedMissing_.insert(name).second) log("%s: file not found: %s", who, name.c_str());
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& filename) const {
    std::vector<uint8_t> out;
    std::string full = fullPathForFilename(filename);
    if (full.empty()) {
        reportMissing("FileUtils", filename);
        return out;
    }
    FILE* f = fopen(full.c_str(), "rb");
    if (!f) {
        // The file can vanish between the lookup and the open; that counts as missing, while other
        // errors are logged each time.
        if (errno == ENOENT) reportMissing("FileUtils", filename);
        else log("FileUtils: cannot open %s: %s", full.c_str(), strerror(errno));
        return out;
    }
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    if (ferror(f)) {
        log("FileUtils: read error on %s", full.c_str());
        // Half a file is discarded rather than returned as if complete. A caller cannot tell a
        // failed read from an empty file by the result alone.
        out.clear();
    }
    fclose(f);
    return out;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::vector<uint8_t> data = getDataFromFile(filename);
    return std::string(data.begin(), data.end());
}

std::string FileUtils::getWritablePath() const {
    if (!writablePath_.empty()) return writablePath_;
    // The default is worked out on each call and not stored, so writablePath_ stays empty until a
    // folder is set explicitly.
    std::string dir = defaultWritablePath();
    createDirectory(dir);
    return dir;
}

void FileUtils::setWritablePath(const std::string& dir) {
    if (dir.empty()) {
        writablePath_.clear();
        return;
    }
    // Kept absolute: relative names are looked up among the search paths, so a relative
    // writable folder would hide the files already stored in it.
    std::string full = dir;
    if (!isAbsolute(full)) {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) full = withSlash(cwd) + full;
        else log("FileUtils: cannot read the current folder: %s", strerror(errno));
    }
    writablePath_ = withSlash(full);
    if (!createDirectory(writablePath_)) log("FileUtils: cannot create writable dir %s", writablePath_.c_str());
}

// The data goes to a temporary file, is flushed to disk, and is then renamed over the target.
// Readers see the old file or the complete new one, and a failure before the rename leaves the
// target as it was. The folder must already exist.
bool FileUtils::writeFileAtomic(const std::string& path, const void* data, size_t size) const {
    if (path.empty() || path.back() == '/') {
        log("FileUtils: bad path for write: '%s'", path.c_str());
        return false;
    }
    // The temporary file sits beside the target so the rename stays on one file system.
    std::string tmpl = path + ".tmp-XXXXXX";
    // mkstemp writes the chosen name over the X characters, so it needs a writable,
    // null-terminated buffer.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) {
        log("FileUtils: cannot create temporary file for %s: %s", path.c_str(), strerror(errno));
        return false;
    }
    // mkstemp creates the file readable by its owner alone; the rename would carry that mode to
    // the target.
    fchmod(fd, 0644);
    // The fsync comes before the rename; otherwise a power cut could leave the final name pointing
    // at data that never reached the disk.
    bool ok = writeAll(fd, static_cast<const char*>(data), size) && fsync(fd) == 0;
    // Saved now because close may overwrite errno before it is logged.
    int err = errno;
    // close can report a late write error, which counts as failure only if nothing failed earlier.
    if (close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && rename(name.data(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        unlink(name.data());
        log("FileUtils: write of %s failed: %s", path.c_str(), strerror(err));
        return false;
    }
    // Make the rename itself durable.
    size_t slash = path.rfind('/');
    // The folder holding the target: "a.txt" gives ".", "/a.txt" gives "/", and "/d/a.txt" gives
    // "/d".
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    // Failure here is not reported: the new file is already in place under its name.
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
}

bool FileUtils::writeStringAtomic(const std::string& path, const std::string& text) const {
    return writeFileAtomic(path, text.data(), text.size());
}

// Creates each missing level in turn. For "/a/b/" it tries "/a", "/a/b" and then "/a/b/", where
// the last already exists and is accepted.
bool FileUtils::createDirectory(const std::string& path) const {
    if (path.empty()) return false;
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        size_t next = path.find('/', pos + 1);
        partial = path.substr(0, next);
        if (!partial.empty() && partial != "/") {
            if (mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
        pos = next;
    }
    // EEXIST is also what mkdir gives when a plain file has the name, so the final check decides.
    return isDirectoryExist(path);
}

bool FileUtils::removeFile(const std::string& path) const {
    if (path.empty()) return false;
    if (unlink(path.c_str()) == 0) return true;
    // A file that is already gone counts as removed.
    return errno == ENOENT;
}

} // namespace engine
