/*
 * Makes a uniquely named folder and deletes its whole tree when the object dies.
 * useAsWritablePath() also points the engine's file and key-value singletons at it; the destructor
 * puts the old path back before it deletes anything.
 */
#include "TempDir.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <ftw.h>
#include <sstream>
#include <unistd.h>

#include "engine/FileUtils.h"
#include "engine/UserDefault.h"

namespace support {
namespace {
int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }
} // namespace

TempDir::TempDir() {
    const char* base = getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/bulltest-XXXXXX";
    // mkdtemp() replaces the X characters in place, so it needs a writable, terminated copy. If it
    // fails, path_ stays empty and the destructor removes nothing.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) path_ = std::string(buf.data()) + "/";
}

TempDir::~TempDir() {
    if (writable_) {
        engine::FileUtils::getInstance()->setWritablePath(previousWritable_);
        engine::UserDefault::getInstance()->reload();
    }
    // FTW_DEPTH visits a folder's contents before the folder, which remove() could not delete
    // while full. FTW_PHYS does not follow symbolic links, so their targets stay.
    if (!path_.empty()) nftw(path_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

bool TempDir::write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string TempDir::read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> TempDir::list() const {
    std::vector<std::string> names;
    DIR* d = opendir(path_.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

void TempDir::useAsWritablePath() {
    auto* fu = engine::FileUtils::getInstance();
    // Saved on the first call only; a second call would record this folder as the previous one.
    if (!writable_) previousWritable_ = fu->getWritablePath();
    writable_ = true;
    fu->setWritablePath(path_);
    engine::UserDefault::getInstance()->reload();
}

} // namespace support
