// Bytes as they arrive from the game server, handed to the connection's input ring without a
// socket and taken from there exactly as after a receive: cut into frames, unscrambled, created,
// read and queued, with the whole message catalogue registered. Queued messages go back to the
// registry unexecuted when the connection is closed after each input.
#include "FuzzSupport.h"
#include "NetManager.h"
#include "Packets/CommonPackets.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (fuzzsupport::quietLog(), CommonPackets::init(), GamePackets::init(), true);
    (void)ready;
    NetManager* net = NetManager::Singleton();
    SocketInputStream& in = net->m_SocketInputStream;
    size_t done = 0;
    int stuck = 0;
    while (done < size && stuck < 2) {
        unsigned int taken = in.Feed(data + done, static_cast<unsigned int>(size - done));
        done += taken;
        stuck = taken == 0 ? stuck + 1 : 0;
        net->ProcessInputStream();
    }
    FUZZ_CHECK(in.Length() < in.GetBuffLen());
    net->Close();
    FUZZ_CHECK(net->getQueueLength() == 0 && in.Length() == 0);
    return 0;
}
