// Bitmap-font descriptions (".fnt" text) as a bitmap-font label loads them and lays a text out.
// The engine reads fonts from files only, so each input is written to a scratch file first: one
// file per process, rewritten in place (in memory-backed /dev/shm where there is one), removed
// when the process ends.
#include "FuzzSupport.h"
#include "engine/LabelBMFont.h"
#include "engine/Ref.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string scratchFile() {
    const char* dir = getenv("TMPDIR");
    std::string base = dir && *dir ? dir : "/tmp";
    struct stat st;
    if (!(dir && *dir) && stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && access("/dev/shm", W_OK) == 0)
        base = "/dev/shm";
    return base + "/bull_bmfont_fuzz_" + std::to_string(getpid()) + ".fnt";
}

struct Scratch {
    std::string path = scratchFile();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ~Scratch() {
        if (fd >= 0) ::close(fd);
        std::remove(path.c_str());  // a long run must not leave one scratch file per process behind
    }
    size_t held = 0;
    bool write(const uint8_t* data, size_t size) {
        if (fd < 0) return false;
        size_t done = 0;
        while (done < size) {
            ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        // Only a shorter input needs the file cut to it.
        if (size < held && ::ftruncate(fd, static_cast<off_t>(size)) != 0) return false;
        held = size;
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    static Scratch scratch;
    if (!scratch.write(data, size)) return 0;
    engine::LabelBMFont* label = engine::LabelBMFont::create("Ab 1\n\xe4\xb8\xad,", scratch.path);
    if (label) label->setString("xyz\n\n0");
    engine::AutoreleasePool::getInstance()->clear();
    engine::LabelBMFont::purgeCachedData();
    return 0;
}
