#pragma once
// Test fixtures for files: a fresh temporary folder that is removed with everything in it.
#include <string>
#include <vector>

namespace support {

class TempDir {
public:
    // Creates a new empty folder under $TMPDIR (or /tmp).
    TempDir();
    // Removes the folder recursively and undoes useAsWritablePath().
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder, ending in '/'.
    const std::string& path() const { return path_; }
    // path() + name.
    std::string file(const std::string& name) const { return path_ + name; }
    // Writes bytes to path() + name (plain write, for setting up a test).
    bool write(const std::string& name, const std::string& bytes) const;
    // The contents of path() + name ("" when missing).
    std::string read(const std::string& name) const;
    // Names of the entries in the folder, sorted.
    std::vector<std::string> list() const;

    // Points FileUtils' writable path here and reloads the key-value store from it;
    // the destructor restores the previous writable path (and reloads again).
    void useAsWritablePath();

private:
    std::string path_;
    bool writable_ = false;
    std::string previousWritable_;
};

} // namespace support
