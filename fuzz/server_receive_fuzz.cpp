// libFuzzer target: arbitrary bytes from a client go through the local server's receive path
// (frame cutting, every message it plays, the tables), with accounts in memory only. After
// each input every pending step runs, so the bytes may drive a whole round.
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "GameServer.h"
#include "Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bullserver::GameServer* server = [] {
        bullserver::setLogQuiet(true);  // the drops log a lot; keep the output readable
        bullserver::ServerOptions o;
        o.seedSet = true;
        o.paceMs = 0;
        o.hashIterations = 1;
        return new bullserver::GameServer(o);
    }();
    int connection = server->openDetached();
    server->feed(connection, data, size);
    server->runTimers(std::chrono::steady_clock::now() + std::chrono::hours(1));
    server->runTimers(std::chrono::steady_clock::now() + std::chrono::hours(2));
    // Leave the connection behind closed: a heartbeat-sized frame with a length no client sends.
    static const uint8_t closeIt[] = {46, 0, 0xFF, 0xFF, 0x0F, 0};
    server->feed(connection, closeIt, sizeof closeIt);
    return 0;
}
