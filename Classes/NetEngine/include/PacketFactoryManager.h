#pragma once
// The registry of message factories by id, and the list of blocking ids.
#include "MyLock.h"
#include "PacketFactory.h"

#include <vector>

class Packet;

class PacketFactoryManager {
public:
    // The one registry, made on first use and kept for the run.
    static PacketFactoryManager* singleton();

    // Does nothing; true.
    bool Init();
    // Files the factory under its id and takes ownership; a second factory for an id is fatal.
    void AddFactory(PacketFactory* factory);
    // A new message for the id, or null (id out of range, no factory, or the factory failed).
    // The caller hands it back with RemovePacket.
    Packet* CreatePacket(unsigned short id);
    // Largest accepted body for the id; 0 for an id out of range or without a factory.
    unsigned int GetPacketMaxSize(unsigned short id);
    // Destroys a message the registry made (whatever its reference count); null is fatal.
    void RemovePacket(Packet* packet);
    // Adds an id to the blocking list (duplicates allowed; there is no removal).
    void AddBlockPacketID(unsigned short id);
    // True when the id is in the blocking list.
    bool isBlockPacketID(unsigned short id) const;
    // True when a factory is filed under the id.
    bool HasFactory(unsigned short id) const;

    void Lock() { m_Lock.Lock(); }
    void Unlock() { m_Lock.Unlock(); }

    // Number of factory slots: every message id is below it.
    static constexpr unsigned short kSize = 400;

private:
    PacketFactoryManager();
    ~PacketFactoryManager();

    PacketFactory** m_Factories = nullptr;
    unsigned short m_Size = kSize;
    MyLock m_Lock;
    std::vector<unsigned short> m_BlockIds;
};
