#pragma once
// What the handler fuzz targets share: message bodies go into the client's own input stream
// and reader, and a body the reader accepts whole runs its handler, as the network pump would
// run it. Input: records of [id selector][body length][body].
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "FuzzSupport.h"
#include "NetManager.h"
#include "Packet.h"
#include "PacketFactoryManager.h"
#include "Packets/CommonPackets.h"
#include "SocketInputStream.h"
#include "engine/HttpClient.h"
#include "engine/Ref.h"

namespace fuzzsupport {

// One frame read from memory: the header goes into the stream's ring and the body is lent from
// where it lies (no copy, no socket). True when the reader took the whole body; the caller then
// runs the handler, as the pump runs it, or drops the body.
inline bool readLentFrame(SocketInputStream& in, Packet* packet, uint16_t id, const uint8_t* body, size_t len) {
    const uint8_t header[6] = {uint8_t(id), uint8_t(id >> 8), uint8_t(len), uint8_t(len >> 8), 0, 0};
    in.CleanUp();
    in.Feed(header, sizeof header);
    if (len > 0) in.Attach(body, static_cast<unsigned int>(len));
    const unsigned int before = in.Length();
    int result = 0;
    try {
        result = in.ReadPacket(packet);
    } catch (const std::exception&) {
        result = 0;
    }
    const unsigned int consumed = before - in.Length();
    in.Detach(false);
    in.CleanUp();
    return result != 0 && !in.BodyOverrun() && consumed == len + sizeof header;
}

// Frames fed to the client's input stream from memory, as a fill from the socket would take
// them: the same reader and handlers, without system calls or a frame allocation per message.
class FedHandlerPipe {
public:
    FedHandlerPipe() {
        quietLog();
        // No request leaves the process: the statistics a scene change sends, say, are refused
        // at once instead of waiting on a worker thread for a reply nobody dispatches.
        engine::HttpClient::getInstance()->shutdown();
        CommonPackets::init();
        GamePackets::init();
        in_ = new SocketInputStream(nullptr, 1 << 12, 1 << 14);
        frame_.reserve(6 + 0xFFFF);
    }

    // One message through reader and handler; a body the reader refuses is dropped. True when
    // the handler ran.
    bool run(uint16_t id, const uint8_t* body, size_t len) {
        PacketFactoryManager* factories = PacketFactoryManager::singleton();
        Packet* packet = factories->CreatePacket(id);
        if (!packet) return false;
        frame_.assign({uint8_t(id), uint8_t(id >> 8), uint8_t(len), uint8_t(len >> 8), 0, 0});
        frame_.insert(frame_.end(), body, body + len);
        if (in_->Feed(frame_.data(), static_cast<unsigned int>(frame_.size())) != frame_.size()) {
            if (in_->Length() > 0) in_->Skip(in_->Length());
            factories->RemovePacket(packet);
            return false;
        }
        const unsigned int before = in_->Length();
        int result = 0;
        try {
            result = in_->ReadPacket(packet);
        } catch (const std::exception&) {
            result = 0;
        }
        const unsigned int consumed = before - in_->Length();
        if (in_->Length() > 0) in_->Skip(in_->Length());
        const bool accepted = result != 0 && !in_->BodyOverrun() && consumed == frame_.size();
        if (accepted) packet->Execute(nullptr);
        factories->RemovePacket(packet);
        return accepted;
    }

    // Every record of the input in order, its id chosen from the selector byte; the blocking
    // holds are released after each as the pump releases them.
    template <class PickId>
    void runRecords(const uint8_t* data, size_t size, PickId pickId) {
        size_t at = 0;
        while (at + 2 <= size) {
            const uint16_t id = pickId(data[at]);
            size_t len = data[at + 1];
            at += 2;
            if (len > size - at) len = size - at;
            run(id, data + at, len);
            at += len;
            NetManager::BlockProcess(0);
        }
    }

private:
    SocketInputStream* in_ = nullptr;
    std::vector<uint8_t> frame_;
};

}  // namespace fuzzsupport
