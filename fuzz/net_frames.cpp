// Bytes as they arrive from the game server, taken by the connection exactly as after a receive:
// cut into frames, unscrambled, created, read and queued, with the whole message catalogue
// registered. An input goes in through the input ring as the socket fills it, or (inputs of odd
// size) handed to the manager from memory, where whole frames are read in place. Queued messages
// go back to the registry unexecuted when the connection is closed after each input.
#include "FuzzSupport.h"
#include "SmallQuarantine.h"
#include "NetManager.h"
#include "Packets/CommonPackets.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (fuzzsupport::quietLog(), CommonPackets::init(), GamePackets::init(), true);
    (void)ready;
    NetManager* net = NetManager::Singleton();
    SocketInputStream& in = net->m_SocketInputStream;
    {
        const int pass = static_cast<int>(size % 2);
        size_t done = 0;
        int stuck = 0;
        while (done < size && stuck < 2) {
            unsigned int left = static_cast<unsigned int>(size - done);
            unsigned int taken = pass == 0 ? in.Feed(data + done, left) : net->FeedInput(data + done, left);
            done += taken;
            stuck = taken == 0 ? stuck + 1 : 0;
            if (pass == 0 || taken == 0) net->ProcessInputStream();
        }
        FUZZ_CHECK(in.Length() < in.GetBuffLen());
        net->Close();
        FUZZ_CHECK(net->getQueueLength() == 0 && in.Length() == 0);
    }
    return 0;
}
