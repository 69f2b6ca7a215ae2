#pragma once
// The factory classes, one per message the client accepts from the server (and CSLogin's, which
// no registrar registers), generated from the catalogue. HeartBeatFactory is in HeartBeat.h.
#include "PacketFactory.h"
#include "Packets/PacketCatalogue.h"

#define PACKETS_FACTORY_CLASS(Class, id, maxBody)                                 \
    class Class : public PacketFactory {                                          \
    public:                                                                       \
        Packet* CreatePacket() override;                                          \
        unsigned short GetPacketID() const override { return id; }                \
        unsigned int GetPacketMaxSize() const override { return maxBody##u; }      \
    };

namespace Packets {

#define FACTORY(id, Name, direction, maxBody, registered, blocking) \
    PACKETS_FACTORY_CLASS(Name##Factory, id, maxBody)
#define FACTORY100(id, Name, direction, maxBody, registered, blocking) \
    PACKETS_FACTORY_CLASS(Name##Factory100, id, maxBody)
#define NETFACTORY(id, Name, direction, maxBody, registered, blocking)
#define MESSAGE(id, Name, direction)
#include "Packets/PacketCatalogue.def"
#undef FACTORY
#undef FACTORY100
#undef NETFACTORY
#undef MESSAGE

}  // namespace Packets
