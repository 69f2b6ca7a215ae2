// libFuzzer target: arbitrary bytes from a client go through the local server's receive path
// (frame cutting, every message it plays, the tables), with accounts in memory only. After
// the input the pending steps run, so the bytes may drive a whole round.
//
// Input: [mode] then the client's bytes. Mode bit 0 clear: a new connection of a server as
// new, which has to log in itself (the login's own reading is under test). Set: the
// connection of a server that has already logged it in (account "fuzzer"), so that an input
// spends neither bytes nor time on a login before what it plays. Each mode has one server for
// the run, reset after each input to how it started, so the runs stay independent of each
// other without paying for a new server (its deal's seeding above all) or a login every time.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "GameServer.h"
#include "Log.h"
#include "SmallQuarantine.h"
#include "wire/Body.h"
#include "wire/Frame.h"

namespace {

// Timer passes per call: a five-seat round ends well within them; a hundred-player table,
// whose rounds go on without the player, plays a few rounds instead of dozens of bot rounds.
constexpr int kPasses = 32;

bullserver::GameServer* newServer() {
    bullserver::setLogQuiet(true);  // the drops log a lot; keep the output readable
    bullserver::ServerOptions o;
    o.seedSet = true;
    o.paceMs = 0;
    o.hashIterations = 1;
    return new bullserver::GameServer(o);
}

bullserver::GameServer& fresh() {
    // Kept as it starts: each reset then copies the start back in place instead of making a new
    // account store, slot machine and reward desk.
    static bullserver::GameServer* s = [] {
        bullserver::GameServer* server = newServer();
        FUZZ_CHECK(server->keepAsStart());
        return server;
    }();
    return *s;
}

// The logged-in server and its connection.
struct LoggedIn {
    bullserver::GameServer* server;
    int connection;
};

const LoggedIn& loggedIn() {
    static const LoggedIn world = [] {
        LoggedIn w{newServer(), 0};
        w.connection = w.server->openDetached();
        // The client's login: type, account, password digest, game and version, device.
        wire::BodyWriter body;
        body.u8(128).str("fuzzer").str("8fe4c11451281c094a6578e6ddbf5eed").u32(0x35000000).str("0000");
        const std::vector<uint8_t> login = wire::encodeFrame(2, body.take(), 0);
        w.server->feed(w.connection, login.data(), login.size());
        FUZZ_CHECK(w.server->keepAsStart());
        return w;
    }();
    return world;
}

void play(bullserver::GameServer& s, int connection, const uint8_t* data, size_t size) {
    s.feed(connection, data, size);
    s.runTimers(std::chrono::steady_clock::now() + std::chrono::hours(1), kPasses);
    s.runTimers(std::chrono::steady_clock::now() + std::chrono::hours(2), kPasses);
    s.reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if (data[0] & 1) {
        const LoggedIn& w = loggedIn();
        play(*w.server, w.connection, data + 1, size - 1);
    } else {
        bullserver::GameServer& s = fresh();
        play(s, s.openDetached(), data + 1, size - 1);
    }
    return 0;
}
