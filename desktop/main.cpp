// The desktop program: starts the client the way the phone's host does (frame size, renderer
// initialisation, launch, splash scene, version check, login scene) and drives its frames in
// an SDL window, or offscreen with --headless, at the client's frame interval. The options are
// those of kUsage; the host's own (DesktopHost.h) are taken first. --help prints them; an
// unknown option or a bad value stops the program with the usage and exit status 2.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <csignal>

#include <sys/resource.h>
#include <unistd.h>

#include "DesktopHost.h"
#include "HostBridge.h"
#include "EventScript.h"
#include "NativeEntry.h"
#include "UIConfig.h"
#include "engine/Audio.h"
#include "engine/DesktopEvents.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/UserDefault.h"

using namespace engine;

namespace {

const char kUsage[] =
    "usage: bullclient [options]\n"
    "  --headless                       no window: draw into a software surface\n"
    "  --frames N                       exit after N frames (30 a second)\n"
    "  --size WxH                       frame size in pixels (default 960x540)\n"
    "  --screenshot PATH                write the last frame as a PNG\n"
    "  --writable DIR                   the writable directory (settings store, caches, captures)\n"
    "  --key-dir DIR                    the folder of the password key (default ~/.config/bullclient)\n"
    "  --channel CODE                   the host's channel code\n"
    "  --device-id ID, --imsi ID        device identifiers the host reports\n"
    "  --provider NAME                  carrier name the host reports\n"
    "  --args TEXT                      launch arguments handed over by another app\n"
    "  --net-type N, --battery N        network state and battery level the host reports\n"
    "  --version-name TEXT              the host's version name\n"
    "  --version-build N                the host's build number\n"
    "  --config FILE                    another configuration file (addresses, ports, keys)\n"
    "  --events FILE                    drive the program from a script of steps; a failing\n"
    "                                   step ends the program with status 1\n"
    "  --report-memory                  print the peak and the last resident memory at exit\n"
    "  --help                           print these options and exit\n"
    "Options take their value as the next argument or after \"=\".\n";

struct Options {
    bool headless = false;
    long frames = -1;  // run until the window closes
    std::string writable;
    std::string keyDir;
    std::string screenshot;
    int width = 960, height = 540;
    std::string config;
    std::string events;
    bool reportMemory = false;
};

bool parseSize(const char* text, int& w, int& h) {
    int a = 0, b = 0;
    char x = 0, tail = 0;
    if (std::sscanf(text, "%d%c%d%c", &a, &x, &b, &tail) != 3 || (x != 'x' && x != 'X')) return false;
    if (a < 16 || b < 16 || a > 8192 || b > 8192) return false;
    w = a;
    h = b;
    return true;
}

bool parseCount(const char* text, long& out) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (!end || end == text || *end != '\0' || v < 0 || errno == ERANGE) return false;
    out = v;
    return true;
}

// The runner's own options; false with error describing the first bad one.
bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string value;
        bool hasInline = false;
        size_t eq = a.find('=');
        if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = a.substr(eq + 1);
            a = a.substr(0, eq);
            hasInline = true;
        }
        auto next = [&]() -> const char* {
            if (hasInline) return value.c_str();
            if (i + 1 < argc) return argv[++i];
            error = a + " needs a value";
            return nullptr;
        };
        if (a == "--headless" && !hasInline) {
            o.headless = true;
        } else if (a == "--report-memory" && !hasInline) {
            o.reportMemory = true;
        } else if (a == "--frames") {
            const char* v = next();
            if (!v) return false;
            if (!parseCount(v, o.frames)) {
                error = std::string("bad frame count \"") + v + "\"";
                return false;
            }
        } else if (a == "--key-dir") {
            const char* v = next();
            if (!v) return false;
            o.keyDir = v;
        } else if (a == "--writable" || a == "--screenshot" || a == "--config" || a == "--events") {
            const char* v = next();
            if (!v) return false;
            (a == "--writable" ? o.writable : a == "--screenshot" ? o.screenshot : a == "--config" ? o.config : o.events) = v;
        } else if (a == "--size") {
            const char* v = next();
            if (!v) return false;
            if (!parseSize(v, o.width, o.height)) {
                error = std::string("bad size \"") + v + "\" (want WxH, 16 to 8192 each)";
                return false;
            }
        } else {
            error = std::string("unknown option ") + argv[i];
            return false;
        }
    }
    return true;
}

bool wantsHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
    return false;
}

// Peak resident size from the kernel's accounting, the current one from /proc (KiB).
void reportMemory() {
    struct rusage use {};
    getrusage(RUSAGE_SELF, &use);
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    std::printf("bullclient: peak resident memory %ld KiB, at exit %ld KiB\n", static_cast<long>(use.ru_maxrss),
                resident * (sysconf(_SC_PAGESIZE) / 1024));
    std::fflush(stdout);
}

// SIGINT and SIGTERM end the run the way closing the window does, windowed or headless.
volatile std::sig_atomic_t g_stopSignal = 0;

void onStopSignal(int sig) { g_stopSignal = sig; }

// Installed before SDL starts, which then leaves these handlers in place.
void catchStopSignals() {
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

int usageError(const std::string& error) {
    std::fprintf(stderr, "bullclient: %s\n%s", error.c_str(), kUsage);
    return 2;
}

// Why the file is not a plist dictionary the client can run on; empty when it is one.
std::string configProblem(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return std::strerror(errno);
    std::string bytes;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && bytes.size() < (16u << 20)) bytes.append(buffer, n);
    bool failed = std::ferror(f) != 0;
    int readError = errno;
    std::fclose(f);
    if (failed) return std::strerror(readError);
    if (bytes.empty()) return "the file is empty";
    std::string error;
    engine::Value root = engine::tryParsePlistData(bytes.data(), bytes.size(), error);
    if (root.getType() != engine::Value::Type::MAP) return error.empty() ? "not a plist dictionary" : error;
    return std::string();
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    argc = DesktopHost::parseOptions(argc, argv, &error);
    if (wantsHelp(argc, argv)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!error.empty()) return usageError(error);
    Options opt;
    if (!parseOptions(argc, argv, opt, error)) return usageError(error);
    if (!opt.writable.empty()) FileUtils::getInstance()->setWritablePath(opt.writable);
    if (!opt.keyDir.empty()) HostBridge::setKeyDir(opt.keyDir);
    if (!opt.config.empty()) {
        char* full = realpath(opt.config.c_str(), nullptr);
        std::string why = full ? configProblem(full) : std::string("no such file");
        if (!why.empty()) {
            std::fprintf(stderr, "bullclient: cannot read the config file %s: %s\n", opt.config.c_str(), why.c_str());
            std::free(full);
            return 2;
        }
        UIConfig::setConfigFile(full);
        std::free(full);
    }
    EventScript script;
    if (!opt.events.empty() && !script.load(opt.events, error)) {
        std::fprintf(stderr, "bullclient: %s\n", error.c_str());
        return 2;
    }
    EventScript::Status scriptStatus = EventScript::Status::Running;
    catchStopSignals();

    Director* director = Director::getInstance();
    RenderKind kind = opt.headless ? RenderKind::Software : RenderKind::Window;
    if (!director->initRenderer(kind, opt.width, opt.height, "牛牛")) {
        log("bullclient: no renderer; running without pixels");
        director->initRenderer(RenderKind::None, opt.width, opt.height);
    }
    connectDesktopKeyboard();

    // As the phone's renderer does once its surface exists: frame size, launch (design
    // resolution, frame interval, message registry, splash scene).
    NativeEntry::initRenderer(opt.width, opt.height);

    using clock = std::chrono::steady_clock;
    auto nextFrame = clock::now();
    long drawn = 0;
    while (opt.frames < 0 || drawn < opt.frames) {
        if (g_stopSignal || !pumpDesktopEvents()) break;
        if (!opt.screenshot.empty() && opt.frames >= 0 && drawn + 1 == opt.frames)
            director->getRenderer()->setScreenshotOnPresent(opt.screenshot);
        if (director->isEnded()) break;
        if (!opt.events.empty()) {
            scriptStatus = script.beforeFrame();
            if (scriptStatus != EventScript::Status::Running) break;
        }
        NativeEntry::renderFrame();
        ++drawn;
        nextFrame += std::chrono::duration_cast<clock::duration>(
            std::chrono::duration<double>(director->getAnimationInterval()));
        auto now = clock::now();
        if (nextFrame > now) std::this_thread::sleep_for(nextFrame - now);
        else nextFrame = now;  // running late: do not try to catch up
    }
    if (g_stopSignal) log("bullclient: stopped by signal %d", int(g_stopSignal));
    // A window closed early, or no frame count: the last frame drawn is the picture.
    if (!opt.screenshot.empty() && (opt.frames < 0 || drawn < opt.frames)) director->screenshot(opt.screenshot);

    if (!opt.events.empty() && scriptStatus == EventScript::Status::Running) script.stoppedEarly();
    if (!script.failure().empty()) std::fprintf(stderr, "bullclient: %s\n", script.failure().c_str());

    director->end();
    UserDefault::getInstance()->flush();
    Audio::destroyInstance();  // closes the mixer before the renderer takes SDL down
    director->getRenderer()->shutdown();
    if (opt.reportMemory) reportMemory();
    return script.failure().empty() ? 0 : 1;
}
