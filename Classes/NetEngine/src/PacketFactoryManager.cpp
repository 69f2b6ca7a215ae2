/*
 * Keeps a table of factories indexed by message id, through which the network code creates,
 * size-checks and frees its messages. AddFactory fills the table. NetManager asks for the size
 * limit of an incoming id before it creates the message, and hands the message back to
 * RemovePacket unless its handler keeps it. One lock covers creation, size lookup and deletion,
 * while a separate list holds the ids that block the queue.
 */
#include "PacketFactoryManager.h"

#include "Packet.h"
#include "engine/Log.h"

#include <algorithm>
#include <cstdlib>
#include <new>

// Programming errors stop the program, in every build.
#define BULL_FATAL_ASSERT(expr, text)                                                              \
    do {                                                                                           \
        if (!(expr)) {                                                                             \
            engine::log("Assertion failed: %s, file Classes/NetEngine/src/PacketFactoryManager, line %d", \
                        text, __LINE__);                                                           \
            abort();                                                                               \
        }                                                                                          \
    } while (0)

PacketFactoryManager* PacketFactoryManager::singleton() {
    static PacketFactoryManager* instance = [] {
        auto* m = new PacketFactoryManager();
        m->Init();
        return m;
    }();
    return instance;
}

PacketFactoryManager::PacketFactoryManager() {
    BULL_FATAL_ASSERT(m_Size > 0, "m_Size>0");
    // The trailing parentheses zero the slots, so null means "no factory"; nothrow lets a failed
    // allocation reach the assert below.
    m_Factories = new (std::nothrow) PacketFactory*[m_Size]();
    BULL_FATAL_ASSERT(m_Factories, "m_Factories");
}

PacketFactoryManager::~PacketFactoryManager() {
    for (unsigned int i = 0; i < m_Size; ++i) delete m_Factories[i];
    delete[] m_Factories;
}

bool PacketFactoryManager::Init() { return true; }

// Takes ownership: the factory is deleted by the destructor, or right here when its id is out of
// range. A second factory for the same id stops the program.
void PacketFactoryManager::AddFactory(PacketFactory* factory) {
    if (!factory) return;
    unsigned short id = factory->GetPacketID();
    if (id >= m_Size) {
        // No message of the catalogue has such an id: refuse it rather than write past the table.
        engine::log("PacketFactoryManager::AddFactory id out of range: %d", id);
        delete factory;
        return;
    }
    BULL_FATAL_ASSERT(m_Factories[id] == nullptr, "FALSE");
    m_Factories[id] = factory;
}

Packet* PacketFactoryManager::CreatePacket(unsigned short id) {
    if (id >= m_Size || !m_Factories[id]) return nullptr;
    MyLockGuard guard(m_Lock);
    try {
        // A throwing factory counts as a failed creation: the null makes cutFrames skip that frame
        // and keep the connection.
        return m_Factories[id]->CreatePacket();
    } catch (...) {
        return nullptr;
    }
}

unsigned int PacketFactoryManager::GetPacketMaxSize(unsigned short id) {
    // With a limit of 0, a frame of an unknown id is rejected as soon as it announces a body; an
    // empty one gets as far as CreatePacket, which returns null.
    if (id >= m_Size || !m_Factories[id]) return 0;
    MyLockGuard guard(m_Lock);
    return m_Factories[id]->GetPacketMaxSize();
}

void PacketFactoryManager::RemovePacket(Packet* packet) {
    BULL_FATAL_ASSERT(packet != nullptr, "FALSE");
    BULL_FATAL_ASSERT(packet->GetPacketID() < m_Size, "FALSE");
    MyLockGuard guard(m_Lock);
    delete packet;
}

void PacketFactoryManager::AddBlockPacketID(unsigned short id) { m_BlockIds.push_back(id); }

bool PacketFactoryManager::isBlockPacketID(unsigned short id) const {
    return std::find(m_BlockIds.begin(), m_BlockIds.end(), id) != m_BlockIds.end();
}

bool PacketFactoryManager::HasFactory(unsigned short id) const { return id < m_Size && m_Factories[id]; }
