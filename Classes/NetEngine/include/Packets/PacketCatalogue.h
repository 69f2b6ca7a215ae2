#pragma once
// Message ids and the catalogue rows (PacketCatalogue.def) as data for the registrars.
#include <cstddef>

class PacketFactory;

namespace Packets {

// Id constants, one per message: Id::SCLogin is 3.
namespace Id {
#define FACTORY(id, Name, ...) constexpr unsigned short Name = id;
#define FACTORY100(id, Name, ...) constexpr unsigned short Name##100 = id;
#define NETFACTORY(id, Name, ...) constexpr unsigned short Name = id;
#define MESSAGE(id, Name, direction) constexpr unsigned short Name = id;
#include "Packets/PacketCatalogue.def"
#undef FACTORY
#undef FACTORY100
#undef NETFACTORY
#undef MESSAGE
}  // namespace Id

enum class Direction : unsigned char { ServerToClient, ClientToServer, Both };
enum class Registrar : unsigned char { None, Common, Game };

// A place in one registrar's list (factories or blocking entries), counted from 1.
struct CataloguePlace {
    Registrar registrar = Registrar::None;
    unsigned short position = 0;
};

// One row of the catalogue.
struct CatalogueRow {
    unsigned short id;
    const char* name;
    Direction direction;
    // False for a message without a factory class (then maxBody is 0 and nothing is registered).
    bool hasFactory;
    unsigned int maxBody;
    // Registrar::None with a factory: the factory class exists but is never registered.
    CataloguePlace registered;
    // Up to two places in the blocking lists; unused places have Registrar::None.
    CataloguePlace blocking[2];
    // Makes a new factory object (null for a message without a factory).
    PacketFactory* (*makeFactory)();
};

// The rows, sorted by id.
const CatalogueRow* catalogueRows();
size_t catalogueSize();
// The row of an id, or null for an id the catalogue does not use.
const CatalogueRow* findCatalogueRow(unsigned short id);

}  // namespace Packets
