// The desktop program: starts the client the way the phone's host does (frame size, renderer
// initialisation, launch, splash scene, version check, login scene) and drives its frames in
// an SDL window, or offscreen with --headless, at the client's frame interval.
//   --headless          no window; draw into a software surface (no display needed)
//   --frames N          stop after N frames
//   --writable DIR      the writable directory (settings, downloads)
//   --screenshot PATH   write the last frame as a PNG
//   --size WxH          frame size in pixels (960x540)
//   --config FILE       another config.plist (addresses, ports, keys)
//   --events FILE       drive the program from a script (EventScript.h); a failing step ends
//                       the program with status 1
// The host's own options (see DesktopHost.h: --channel, --device-id, --args ...) are taken
// first; anything else is ignored.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "DesktopHost.h"
#include "EventScript.h"
#include "UIConfig.h"
#include "NativeEntry.h"
#include "engine/Audio.h"
#include "engine/DesktopEvents.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

using namespace engine;

namespace {
struct Options {
    bool headless = false;
    long frames = -1;  // run until the window closes
    std::string writable;
    std::string screenshot;
    int width = 960, height = 540;
    std::string config;
    std::string events;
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
    long v = std::strtol(text, &end, 10);
    if (!end || *end != '\0' || v < 0) return false;
    out = v;
    return true;
}

Options parseOptions(int argc, char** argv) {
    Options o;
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
        auto next = [&](const char* name) -> const char* {
            if (hasInline) return value.c_str();
            if (i + 1 < argc) return argv[++i];
            log("bullclient: %s needs a value", name);
            return nullptr;
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            const char* v = next("--frames");
            if (v && !parseCount(v, o.frames)) log("bullclient: bad frame count %s", v);
        } else if (a == "--writable") {
            const char* v = next("--writable");
            if (v) o.writable = v;
        } else if (a == "--screenshot") {
            const char* v = next("--screenshot");
            if (v) o.screenshot = v;
        } else if (a == "--size") {
            const char* v = next("--size");
            if (v && !parseSize(v, o.width, o.height)) log("bullclient: bad size %s (want WxH)", v);
        } else if (a == "--config") {
            const char* v = next("--config");
            if (v) o.config = v;
        } else if (a == "--events") {
            const char* v = next("--events");
            if (v) o.events = v;
        } else {
            log("bullclient: unknown option %s ignored", argv[i]);
        }
    }
    return o;
}
} // namespace

int main(int argc, char** argv) {
    argc = DesktopHost::parseOptions(argc, argv);
    Options opt = parseOptions(argc, argv);
    if (!opt.writable.empty()) FileUtils::getInstance()->setWritablePath(opt.writable);
    if (!opt.config.empty()) {
        char* full = realpath(opt.config.c_str(), nullptr);
        if (!full) {
            std::fprintf(stderr, "bullclient: cannot read the config file %s\n", opt.config.c_str());
            return 2;
        }
        UIConfig::setConfigFile(full);
        std::free(full);
    }
    EventScript script;
    if (!opt.events.empty()) {
        std::string error;
        if (!script.load(opt.events, error)) {
            std::fprintf(stderr, "bullclient: %s\n", error.c_str());
            return 2;
        }
    }
    EventScript::Status scriptStatus = EventScript::Status::Running;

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
        if (!pumpDesktopEvents()) break;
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
    // A window closed early, or no frame count: the last frame drawn is the picture.
    if (!opt.screenshot.empty() && (opt.frames < 0 || drawn < opt.frames)) director->screenshot(opt.screenshot);

    if (!opt.events.empty() && scriptStatus == EventScript::Status::Running) script.stoppedEarly();
    if (!script.failure().empty()) std::fprintf(stderr, "bullclient: %s\n", script.failure().c_str());

    director->end();
    Audio::destroyInstance();  // closes the mixer before the renderer takes SDL down
    director->getRenderer()->shutdown();
    return script.failure().empty() ? 0 : 1;
}
