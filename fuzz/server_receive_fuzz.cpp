// libFuzzer target: arbitrary bytes from a client go through the local server's receive path
// (frame cutting, every message it plays, the tables), with accounts in memory only. After
// the input the pending steps run, so the bytes may drive a whole round. One server runs
// every input and is reset after each, so the runs stay independent of each other without
// paying for a new server (its deal's seeding above all) every time.
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "GameServer.h"
#include "Log.h"
#include "SmallQuarantine.h"

namespace {

// Timer passes per call: a five-seat round ends well within them; a hundred-player table,
// whose rounds go on without the player, plays a few rounds instead of dozens of bot rounds.
constexpr int kPasses = 32;

bullserver::GameServer& server() {
    static bullserver::GameServer* s = [] {
        bullserver::setLogQuiet(true);  // the drops log a lot; keep the output readable
        bullserver::ServerOptions o;
        o.seedSet = true;
        o.paceMs = 0;
        o.hashIterations = 1;
        return new bullserver::GameServer(o);
    }();
    return *s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bullserver::GameServer& s = server();
    int connection = s.openDetached();
    s.feed(connection, data, size);
    s.runTimers(std::chrono::steady_clock::now() + std::chrono::hours(1), kPasses);
    s.runTimers(std::chrono::steady_clock::now() + std::chrono::hours(2), kPasses);
    s.reset();
    return 0;
}
