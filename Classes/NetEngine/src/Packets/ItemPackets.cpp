// The bag messages, and the client's item, shop, task, merchant-dialog, box and relief requests.
#include "Packets/ItemPackets.h"

#include "Packets/PacketHandlers.h"
#include "StringUtil.h"

#include <cstring>

namespace Packets {

// ---- server messages ----

int SCBagItems::Read(SocketInputStream& stream) {
    // Read returns 1 on every path, also when the header is incomplete, so the return value does
    // not tell a caller whether the bag arrived whole.
    BodyReader r(stream);
    uint8_t wireCount = 0;
    r.u8(wireCount).u8(value1).u8(value2);
    if (!r.ok()) return 1;
    // A count above what the array holds keeps what fits and drops the rest; records the body
    // does not carry refuse it.
    unsigned int fit = r.fitCount(Id::SCBagItems, wireCount, kClientItemWireBytes, kMaxItems);
    // Counts the records that were read completely. A record that fails ends the loop without
    // being counted, so entries from index count onward must not be used.
    unsigned int stored = 0;
    while (stored < fit && readClientItem(stream, items[stored])) ++stored;
    count = static_cast<uint8_t>(stored);
    // If 50 items are announced and 40 fit, the other 10 are still in the body; they are passed
    // over here so that they are not mistaken for later data.
    if (stored < wireCount) r.skipRest();
    return 1;
}

PACKETS_EXECUTE(SCBagItems, SCBagItemsHandle)

int SCAddItem::Read(SocketInputStream& stream) {
    // Uses the same item record as the bag list, so a change to that record affects both messages.
    readClientItem(stream, item);
    return 1;
}

PACKETS_EXECUTE(SCAddItem, SCAddItemHandle)

int SCDelItem::Read(SocketInputStream& stream) {
    BodyReader(stream).i64(itemId);
    return 1;
}

PACKETS_EXECUTE(SCDelItem, SCDelItemHandle)

// ---- client messages ----

int CSUseItem::Write(SocketOutputStream& stream) const {
    stream.WriteInt64(itemId);
    stream.WriteInt(value);
    return 1;
}
// Must equal what Write sends: 8 bytes for itemId plus 4 for value. The two have to be changed
// together, as in the other client messages here.
unsigned int CSUseItem::GetPacketSize() const { return 12; }
PACKETS_EXECUTE(CSUseItem, CSUseItemHandle)

int CSDropItem::Write(SocketOutputStream& stream) const {
    stream.WriteInt64(itemId);
    stream.WriteWord(count);
    return 1;
}
// 8 bytes of itemId and a 2-byte count.
unsigned int CSDropItem::GetPacketSize() const { return 10; }
PACKETS_EXECUTE(CSDropItem, CSDropItemHandle)

int CSQueryShopItem::Write(SocketOutputStream& stream) const {
    stream.WriteByte(channel);
    return 1;
}
unsigned int CSQueryShopItem::GetPacketSize() const { return 1; }
PACKETS_EXECUTE(CSQueryShopItem, CSQueryShopItemHandle)

int CSShopBuy::Write(SocketOutputStream& stream) const {
    stream.WriteWord(itemId);
    stream.WriteWord(count);
    return 1;
}
// Two 2-byte words.
unsigned int CSShopBuy::GetPacketSize() const { return 4; }
PACKETS_EXECUTE(CSShopBuy, CSShopBuyHandle)

int CSTaskInfo::Write(SocketOutputStream& stream) const {
    stream.WriteWord(taskId);
    return 1;
}
unsigned int CSTaskInfo::GetPacketSize() const { return 2; }
// Has no handler class.
int CSTaskInfo::Execute(Player*) { return 2; }

int CSDelTask::Write(SocketOutputStream& stream) const {
    stream.WriteWord(taskId);
    return 1;
}
unsigned int CSDelTask::GetPacketSize() const { return 2; }
PACKETS_EXECUTE(CSDelTask, CSDelTaskHandle)

void CSMerchantDlgSelect::setCommand(const char* gbkCommand) {
    // Clearing the whole field first gives an empty command for null and leaves a zero after
    // whatever is copied. The argument must therefore not point into command itself, or it would
    // be wiped before it is read.
    memset(command, 0, sizeof command);
    if (!gbkCommand) return;
    // strnlen stops at the field size, so a long input is not scanned to its end. The cut keeps
    // one byte for the terminator and falls on a GBK character boundary: with a limit of 4, one
    // single-byte and two double-byte characters are cut to 3 bytes, not to 4 with half a
    // character.
    size_t len = gbkBoundary(gbkCommand, strnlen(gbkCommand, sizeof command), sizeof command - 1);
    if (len > 0) memcpy(command, gbkCommand, len);
}

int CSMerchantDlgSelect::Write(SocketOutputStream& stream) const {
    stream.WriteInt(dialogId);
    writeStrField(stream, command, sizeof command);
    return 1;
}
// The size varies with the text: 4 bytes for dialogId plus the string field. strFieldSize gets the
// same capacity as writeStrField in Write, so both measure the same text.
unsigned int CSMerchantDlgSelect::GetPacketSize() const { return 4 + strFieldSize(command, sizeof command); }
PACKETS_EXECUTE(CSMerchantDlgSelect, CSMerchantDlgSelectHandle)

int CSBBox::Write(SocketOutputStream&) const { return 1; }
// The request is the message itself, without a body.
unsigned int CSBBox::GetPacketSize() const { return 0; }
PACKETS_EXECUTE(CSBBox, CSBBoxHandle)

int CSRelief::Write(SocketOutputStream& stream) const {
    stream.WriteByte(take);
    return 1;
}
unsigned int CSRelief::GetPacketSize() const { return 1; }
PACKETS_EXECUTE(CSRelief, CSReliefHandle)

}  // namespace Packets
