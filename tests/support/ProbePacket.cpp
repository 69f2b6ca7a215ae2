/*
 * Registers a message without a body whose handler calls one process-wide observer. installProbe()
 * hands the factory to the manager and marks the id as blocking; an executed probe then runs
 * whatever setProbeObserver() stored last.
 */
#include "ProbePacket.h"

#include <cstdio>
#include <cstdlib>

#include "Packet.h"
#include "PacketFactory.h"
#include "PacketFactoryManager.h"

namespace support {
namespace {

// Built on first use and returned by reference, so the setter replaces the same object the handler
// calls.
std::function<void()>& observer() {
    static std::function<void()> instance;
    return instance;
}

class ProbePacket : public Packet {
public:
    int Read(SocketInputStream&) override { return 1; }
    int Write(SocketOutputStream&) const override { return 1; }
    int Execute(Player*) override {
        // Calling an empty std::function throws, hence the test first.
        if (observer()) observer()();
        return PACKET_EXE_CONTINUE;
    }
    unsigned short GetPacketID() const override { return kProbeId; }
    unsigned int GetPacketSize() const override { return 0; }
};

class ProbeFactory : public PacketFactory {
public:
    Packet* CreatePacket() override { return new ProbePacket(); }
    unsigned short GetPacketID() const override { return kProbeId; }
    unsigned int GetPacketMaxSize() const override { return 16; }
};

} // namespace

void installProbe() {
    PacketFactoryManager* manager = PacketFactoryManager::singleton();
    static bool installed = false;
    // Must precede the id check, which on a second call would meet the probe's own factory and
    // abort.
    if (installed) return;
    if (manager->HasFactory(kProbeId)) {
        std::fprintf(stderr, "the probe's id %d belongs to a message of the protocol\n", kProbeId);
        std::abort();
    }
    manager->AddFactory(new ProbeFactory());
    manager->AddBlockPacketID(kProbeId);
    installed = true;
}

void setProbeObserver(std::function<void()> o) { observer() = std::move(o); }

} // namespace support
