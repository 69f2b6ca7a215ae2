// bullserver: the local game server and web services for trying and testing the client.
//   bullserver [--config FILE] [--port N] [--http-port N] [--data DIR] [--log FILE]
//              [--seed N] [--pace MS] [--start-gold N]
// Ports default to those of the config file (Resources/config.plist). Stops on SIGINT/SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "GameServer.h"

namespace {

// A signal handler gets no context of its own, so the running server is reached through this
// global. It is null except while main is in the run phase.
bullserver::GameServer* g_server = nullptr;

void onSignal(int) {
    if (g_server) g_server->stop();
}

const char* const kUsage =
    "usage: bullserver [options]\n"
    "  --config FILE    the client's config.plist (ports, web paths, statistics key)\n"
    "  --port N         game server port (default: \"Server\"/\"Port\" of the config; 0 any free port)\n"
    "  --http-port N    web services port (default: the port of the configured web addresses)\n"
    "  --data DIR       folder of the accounts file (default: accounts kept in memory only)\n"
    "  --log FILE       one JSON line per frame received or sent and per web request\n"
    "  --seed N         seed of the deal (default: random)\n"
    "  --pace MS        milliseconds between the steps of a round (default 500, real time);\n"
    "                   the player's time limits follow it (100: five times as fast)\n"
    "  --start-gold N   gold of an account made by its first login (default 200000: every\n"
    "                   room and side game is open to it)\n";

// Accepts the text only if the whole of it is a decimal number within lo..hi: "80x" stops at the x
// and "" consumes nothing, so both fail. On failure out keeps its old value.
bool number(const char* text, long lo, long hi, long& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!end || *end != '\0' || end == text || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Looks under the working directory first, then falls back to the source folder fixed at compile
// time, so the program can be started from elsewhere.
std::string defaultConfig() {
    if (access("Resources/config.plist", R_OK) == 0) return "Resources/config.plist";
    return std::string(BULL_SOURCE_DIR) + "/Resources/config.plist";
}

} // namespace

int main(int argc, char** argv) {
    bullserver::ServerOptions o;
    o.config = defaultConfig();
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Every option but help takes a value, so this test comes before the name is looked at; an
        // unknown option in last place is also told it needs a value.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "bullserver: %s needs a value\n%s", a.c_str(), kUsage);
            return 2;
        }
        const char* v = argv[++i];
        long n = 0;
        // Tells a bad value from an unknown name. With "--port 70000" number() fails and sets ok
        // to false; no later name matches, the "else if (ok)" branch is skipped, and the bad value
        // is reported below. An unknown name leaves ok true and lands in that branch.
        bool ok = true;
        if (a == "--config") o.config = v;
        else if (a == "--data") o.dataDir = v;
        else if (a == "--log") o.logFile = v;
        else if (a == "--port" && (ok = number(v, 0, 65535, n))) o.port = static_cast<int>(n);
        else if (a == "--http-port" && (ok = number(v, 0, 65535, n))) o.httpPort = static_cast<int>(n);
        else if (a == "--pace" && (ok = number(v, 0, 60000, n))) o.paceMs = static_cast<int>(n);
        else if (a == "--start-gold" && (ok = number(v, 0, 2000000000L, n))) o.startingGold = static_cast<int32_t>(n);
        else if (a == "--seed" && (ok = number(v, 0, 4294967295L, n))) {
            o.seed = static_cast<uint32_t>(n);
            // Marks the seed as given whatever its number, so that 0 can be a seed too.
            o.seedSet = true;
        } else if (ok) {
            std::fprintf(stderr, "bullserver: unknown option %s\n%s", a.c_str(), kUsage);
            return 2;
        }
        if (!ok) {
            std::fprintf(stderr, "bullserver: bad value %s for %s\n%s", v, a.c_str(), kUsage);
            return 2;
        }
    }

    bullserver::GameServer server(o);
    std::string error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "bullserver: %s\n", error.c_str());
        return 1;
    }
    // Set before the handlers are installed, so that the first signal they catch already finds the
    // server.
    g_server = &server;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // Writing to a connection the client has closed then fails with an error instead of killing
    // the process.
    std::signal(SIGPIPE, SIG_IGN);
    server.run();
    // Cleared before server goes out of scope, so that a late signal does not call into a
    // destroyed object.
    g_server = nullptr;
    return 0;
}
