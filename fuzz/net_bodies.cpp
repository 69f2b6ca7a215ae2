// One message body per input: the first two bytes choose one of the registered message ids
// (every one reachable), the rest is its body, cut to the id's largest accepted size as the
// framing does. The message reads it inside its body window and goes back to the registry.
#include "FuzzSupport.h"
#include "SmallQuarantine.h"
#include "NetManager.h"
#include "Packet.h"
#include "PacketFactoryManager.h"
#include "Packets/CommonPackets.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

std::vector<unsigned short> registeredIds() {
    CommonPackets::init();
    GamePackets::init();
    std::vector<unsigned short> ids;
    for (unsigned short id = 0; id < PacketFactoryManager::kSize; ++id)
        if (PacketFactoryManager::singleton()->HasFactory(id)) ids.push_back(id);
    return ids;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    static const std::vector<unsigned short> ids = registeredIds();
    static SocketInputStream in(nullptr);
    if (size < 2 || ids.empty()) return 0;
    PacketFactoryManager* registry = PacketFactoryManager::singleton();
    unsigned short id = ids[(data[0] | (data[1] << 8)) % ids.size()];
    size_t bodyLen = size - 2;
    unsigned int maxSize = registry->GetPacketMaxSize(id);
    if (bodyLen > maxSize) bodyLen = maxSize;
    in.CleanUp();
    unsigned int total = static_cast<unsigned int>(bodyLen + 6);
    if (!in.Reserve(total)) return 0;
    const uint8_t header[6] = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8),
                               static_cast<uint8_t>(bodyLen), static_cast<uint8_t>(bodyLen >> 8),
                               static_cast<uint8_t>(bodyLen >> 16), 0};
    FUZZ_CHECK(in.Feed(header, 6) == 6);
    size_t fed = 0;
    while (fed < bodyLen) {
        unsigned int k = in.Feed(data + 2 + fed, static_cast<unsigned int>(bodyLen - fed));
        FUZZ_CHECK(k > 0);
        fed += k;
    }
    Packet* packet = registry->CreatePacket(id);
    FUZZ_CHECK(packet != nullptr);
    try {
        in.ReadPacket(packet);
    } catch (...) {
        // The pump catches and logs what a reader throws; here it only must not crash.
    }
    // Reads are confined to the body: the header is gone and nothing beyond the body was taken.
    FUZZ_CHECK(in.Length() <= bodyLen);
    registry->RemovePacket(packet);
    return 0;
}
