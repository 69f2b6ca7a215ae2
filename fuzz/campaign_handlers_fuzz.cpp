// libFuzzer target: a run of campaign server messages (ids 365 to 379) read from in-memory
// bodies and executed through their handlers into the campaign hub and its combatants.
// Input: records of [id selector][body length][body], executed in order into one hub, so hall
// data, monsters, deals and results meet. A body the reader refuses is dropped as the network
// pump drops it. Every combatant's hand and the hub's gate list are checked afterwards.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FigureManager.h"
#include "HandlerFuzz.h"
#include "NetManager.h"
#include "Packet.h"
#include "PacketFactoryManager.h"
#include "Packets/CommonPackets.h"
#include "SinggleDataControl.h"
#include "engine/Log.h"
#include "engine/Ref.h"

namespace {

void check() {
    SinggleDataControl* hub = SinggleDataControl::singeton();
    if (hub->m_gates.size() != static_cast<size_t>(hub->m_gateCount)) std::abort();
    for (SinggleFigure* f : FigureManager::Singleton()->m_players) {
        const int ord = f->m_playerData.ord;
        if (ord < 0 || ord > 4) std::abort();
        for (uint8_t c : f->m_cards)
            if (c != 0 && ((c >> 4) < 1 || (c >> 4) > 13 || (c & 0x0F) > 3)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzsupport::HandlerPipe pipe;
    pipe.runRecords(data, size, [](uint8_t selector) { return static_cast<uint16_t>(365 + selector % 15); });
    check();
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}
