#pragma once
// File access for the engine and the game: resource lookup through search paths (the
// Resources dir first), whole-file reads, and the writable directory with atomic writes.
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();

    // The Resources dir, always searched first. Defaults to the source tree's Resources.
    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return resourceRoot_; }

    // Extra search paths after the Resources dir; relative ones are taken under it.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path);
    // The full list in search order, each ending in '/': the Resources dir, then the extras.
    std::vector<std::string> getSearchPaths() const;
    // Changes whenever the Resources dir or the search paths change: a file not found before
    // may be found after.
    unsigned getSearchGeneration() const { return searchGeneration_; }

    // Absolute names as they are; relative ones in the first search path that has them;
    // "" when not found (or the name is empty).
    std::string fullPathForFilename(const std::string& filename) const;
    // Whether a relative name resolves or an absolute path is a regular file.
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& path) const;

    // Logs "who: file not found: name" the first time a name is missed; later misses of the
    // same name stay quiet, so a file asked for every frame is not a line every frame.
    void reportMissing(const char* who, const std::string& name) const;

    // Whole-file reads (name resolved like fullPathForFilename); empty and a log line on failure.
    std::vector<uint8_t> getDataFromFile(const std::string& filename) const;
    std::string getStringFromFile(const std::string& filename) const;

    // The writable directory, ending in '/'. Defaults to ~/.local/share/bullclient/.
    std::string getWritablePath() const;
    // Sets (and creates if needed) the writable directory; a relative one is taken from the
    // current folder once, here.
    void setWritablePath(const std::string& dir);

    // Writes data to path through a temporary file in the same directory and a rename, so a
    // reader sees the old file or the whole new one, never a part. false and a log line on failure.
    bool writeFileAtomic(const std::string& path, const void* data, size_t size) const;
    bool writeStringAtomic(const std::string& path, const std::string& text) const;

    // mkdir -p; true when the directory exists afterwards.
    bool createDirectory(const std::string& path) const;
    // Removes a file; true when it is gone afterwards.
    bool removeFile(const std::string& path) const;

private:
    FileUtils();
    std::string resolveSearchPath(const std::string& path) const;

    std::string resourceRoot_;
    std::vector<std::string> extraPaths_;
    unsigned searchGeneration_ = 0;
    std::string writablePath_;
    mutable std::set<std::string> reportedMissing_;
};

} // namespace engine
