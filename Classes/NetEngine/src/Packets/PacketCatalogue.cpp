// The catalogue as data, the factories' CreatePacket, and the two registrars.
#include "Packets/PacketCatalogue.h"

#include "PacketFactoryManager.h"
#include "Packets/AllPackets.h"
#include "Packets/CommonPackets.h"
#include "Packets/PacketFactories.h"

#include <new>

namespace Packets {

// A message is made with every field zero; a failed allocation gives null, and the frame is then
// dropped like one without a factory.
#define FACTORY(id, Name, direction, maxBody, registered, blocking) \
    Packet* Name##Factory::CreatePacket() { return new (std::nothrow) Name(); }
// Makes the Name100 class through its own factory class, separate from the one FACTORY defines for
// Name.
#define FACTORY100(id, Name, direction, maxBody, registered, blocking) \
    Packet* Name##Factory100::CreatePacket() { return new (std::nothrow) Name##100(); }
// Expands to nothing in this first pass, so no CreatePacket is defined here for these rows. The
// table below does give them a factory.
#define NETFACTORY(id, Name, direction, maxBody, registered, blocking)
#define MESSAGE(id, Name, direction)
#include "Packets/PacketCatalogue.def"
#undef FACTORY
#undef FACTORY100
#undef NETFACTORY
#undef MESSAGE

namespace {

// Short words for the list's arguments, needed in the second pass only: the first pass drops those
// arguments, so they are never expanded there. They are undefined right after the table because
// names like C and G would alter ordinary code.
#define SC Direction::ServerToClient
#define CS Direction::ClientToServer
#define BOTH Direction::Both
#define C(n) CataloguePlace{Registrar::Common, n}
#define G(n) CataloguePlace{Registrar::Game, n}
#define UNREGISTERED CataloguePlace{}
// Lets one row name several places. The parentheses keep the commas together; a bare brace list
// would be split into separate macro arguments.
#define BLOCKS(...) {__VA_ARGS__}
#define NEVER {}
// The lambda captures nothing, so it can be stored in the row as a plain function. The factory is
// created when registerFrom calls it, not when the table is built.
#define FACTORY(id, Name, direction, maxBody, registered, blocking)                        \
    {id, #Name, direction, true, maxBody##u, registered, blocking,                          \
     []() -> PacketFactory* { return new Name##Factory(); }},
// Adjacent string literals are joined, so a row for Foo is named "Foo100" in the table.
#define FACTORY100(id, Name, direction, maxBody, registered, blocking)                     \
    {id, #Name "100", direction, true, maxBody##u, registered, blocking,                    \
     []() -> PacketFactory* { return new Name##Factory100(); }},
#define NETFACTORY FACTORY
// These rows have no factory, a body limit of 0 and a null makeFactory. They claim no registration
// place, which keeps registerFrom from calling the null pointer.
#define MESSAGE(id, Name, direction) {id, #Name, direction, false, 0u, {}, {}, nullptr},

// Includes the same list a second time, now turning each entry into a data row in list order.
const CatalogueRow kRows[] = {
#include "Packets/PacketCatalogue.def"
};

#undef SC
#undef CS
#undef BOTH
#undef C
#undef G
#undef UNREGISTERED
#undef BLOCKS
#undef NEVER
#undef FACTORY
#undef FACTORY100
#undef NETFACTORY
#undef MESSAGE

constexpr size_t kRowCount = sizeof kRows / sizeof kRows[0];
// Adding or removing an entry in the list stops the build until this number is changed too.
static_assert(kRowCount == 224, "the protocol has 224 messages");

bool samePlace(const CataloguePlace& a, Registrar registrar, unsigned short position) {
    return a.registrar == registrar && a.position == position;
}

// Registers, in list order, the factories and then the blocking ids that the rows give the
// registrar. The lists end at the first position no row claims.
void registerFrom(Registrar registrar) {
    PacketFactoryManager* manager = PacketFactoryManager::singleton();
    // Positions start at 1 and must have no gaps: with 1, 2 and 4 claimed, the loop ends at 3 and
    // the fourth is not registered. The scan does not stop at a match, so if two rows claimed the
    // same position the later one would be used.
    for (unsigned short position = 1;; ++position) {
        const CatalogueRow* found = nullptr;
        for (const CatalogueRow& row : kRows)
            if (samePlace(row.registered, registrar, position)) found = &row;
        if (!found) break;
        // Each call makes a new factory object and hands it to the manager; no pointer to it is
        // kept here.
        manager->AddFactory(found->makeFactory());
    }
    // The blocking ids have their own numbering, again from 1 and without gaps. One row can hold
    // several such places, so both its list of places and the rows are searched.
    for (unsigned short position = 1;; ++position) {
        const CatalogueRow* found = nullptr;
        for (const CatalogueRow& row : kRows)
            for (const CataloguePlace& place : row.blocking)
                if (samePlace(place, registrar, position)) found = &row;
        if (!found) break;
        manager->AddBlockPacketID(found->id);
    }
}

}  // namespace

// Points to the static table, which lasts as long as the program. Use it with catalogueSize(), as
// no end marker follows the rows.
const CatalogueRow* catalogueRows() { return kRows; }

size_t catalogueSize() { return kRowCount; }

// Searches in list order and returns the first row with the id, or null when there is none, so the
// result must be checked before use.
const CatalogueRow* findCatalogueRow(unsigned short id) {
    for (const CatalogueRow& row : kRows)
        if (row.id == id) return &row;
    return nullptr;
}

}  // namespace Packets

// Nothing here remembers an earlier call; calling it twice would create and add the factories a
// second time.
void CommonPackets::init() { Packets::registerFrom(Packets::Registrar::Common); }

// Uses the same table as CommonPackets::init but picks the places marked for the game registrar,
// which have their own numbering from 1.
void GamePackets::init() { Packets::registerFrom(Packets::Registrar::Game); }
