// libFuzzer target: arbitrary bytes from a client go through the local server's receive path
// (frame cutting, every message it plays, the tables), with accounts in memory only. After
// the input every pending step runs, so the bytes may drive a whole round. A fresh server per
// input keeps the runs independent of each other.
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "GameServer.h"
#include "Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bullserver::setLogQuiet(true);  // the drops log a lot; keep the output readable
    bullserver::ServerOptions o;
    o.seedSet = true;
    o.paceMs = 0;
    o.hashIterations = 1;
    bullserver::GameServer server(o);
    int connection = server.openDetached();
    server.feed(connection, data, size);
    server.runTimers(std::chrono::steady_clock::now() + std::chrono::hours(1));
    server.runTimers(std::chrono::steady_clock::now() + std::chrono::hours(2));
    return 0;
}
