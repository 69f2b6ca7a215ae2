// The message box, merchant dialog, task removal, group answers, jackpot and the messages read
// without action.
#include "Packets/MiscPackets.h"

#include "Packets/PacketHandlers.h"
#include "engine/Log.h"

#include <cstring>

namespace Packets {

// Matches the new char[] in Read; the message owns its text.
SCMessageBox::~SCMessageBox() { delete[] text; }

int SCMessageBox::Read(SocketInputStream& stream) {
    BodyReader r(stream);
    int32_t length = 0;
    r.i32(length);
    if (!r.ok()) return 1;
    // A zero or negative length means no text, and reading goes straight on to the flag.
    if (length > 0) {
        // The flag byte follows the text.
        unsigned int n = static_cast<unsigned int>(length);
        // The empty case is tested first because 0 - 1 would wrap to a huge number and let any
        // length through. One byte is reserved for the flag: with 10 bytes left, a length of 9 is
        // accepted and 10 is refused.
        if (r.remaining() == 0 || n > r.remaining() - 1) {
            engine::log("SCMessageBox: text length %d beyond the body", length);
            r.skipRest();
            // On this path neither text nor flag is set.
            return 1;
        }
        char* converted = nullptr;
        r.newText(n, converted);
        if (converted) {
            // Replaced after the conversion, so a GBK trail byte of the same value is never touched.
            for (char* p = converted; *p; ++p)
                if (*p == '\\') *p = '\n';
            // The length is measured again because the converted text need not be as long as the n
            // bytes received. The copy gets a buffer of exactly the right size, terminator
            // included, and the temporary one is freed.
            size_t len = strlen(converted);
            text = new char[len + 1];
            memcpy(text, converted, len + 1);
            delete[] converted;
        }
    }
    r.u8(flag);
    return 1;
}

PACKETS_EXECUTE(SCMessageBox, SCMessageBoxHandle)

int SCDelTask::Read(SocketInputStream& stream) {
    BodyReader(stream).u16(taskId);
    return 1;
}

PACKETS_EXECUTE(SCDelTask, SCDelTaskHandle)

SCMerchantSay::~SCMerchantSay() { delete[] text; }

int SCMerchantSay::Read(SocketInputStream& stream) {
    // The text is allocated during the read and freed by the destructor, while the name goes into
    // a field of the message.
    BodyReader(stream).i32(dialogId).str(name).lstr(text);
    return 1;
}

PACKETS_EXECUTE(SCMerchantSay, SCMerchantSayHandle)

int SCMerchantDlgClose::Read(SocketInputStream&) { return 1; }

PACKETS_EXECUTE(SCMerchantDlgClose, SCMerchantDlgCloseHandle)

int SCEventShow::Read(SocketInputStream& stream) {
    BodyReader(stream).i32(value1).i32(value2).u8(value3).i32(value4);
    return 1;
}

PACKETS_EXECUTE(SCEventShow, SCEventShowHandle)

int SCEventHide::Read(SocketInputStream& stream) {
    BodyReader(stream).i32(value1).i32(value2);
    return 1;
}

PACKETS_EXECUTE(SCEventHide, SCEventHideHandle)

SCGiftList::~SCGiftList() { delete[] entries; }

int SCGiftList::Read(SocketInputStream& stream) {
    BodyReader r(stream);
    uint8_t wireCount = 0;
    r.u8(wireCount);
    if (!r.ok()) return 1;
    // Smallest entry: two empty texts, uint8, two int32.
    unsigned int fit = r.fitCount(Id::SCGiftList, wireCount, 11, 255);
    // Two empty texts of one byte, one single byte and two 4-byte numbers make the 11 bytes of the
    // smallest entry.
    unsigned int stored = 0;
    newRecords(entries, fit);
    for (; stored < fit; ++stored) {
        char text1[sizeof entries->text1] = {};
        char text2[sizeof entries->text2] = {};
        uint8_t value1 = 0;
        int32_t value2 = 0, value3 = 0;
        r.str(text1).str(text2).u8(value1).i32(value2).i32(value3);
        // An entry that breaks off is not copied, and count then covers just the complete ones
        // before it.
        if (!r.ok()) break;
        GiftEntry& e = entries[stored];
        memcpy(e.text1, text1, sizeof text1);
        memcpy(e.text2, text2, sizeof text2);
        e.value1 = value1;
        e.value2 = value2;
        e.value3 = value3;
    }
    count = static_cast<uint8_t>(stored);
    // Passes over whatever is left when fewer gifts were stored than announced.
    if (stored < wireCount) r.skipRest();
    return 1;
}

PACKETS_EXECUTE(SCGiftList, SCGiftListHandle)

int SCCreateGroup::Read(SocketInputStream& stream) {
    BodyReader(stream).u8(value);
    return 1;
}

PACKETS_EXECUTE(SCCreateGroup, SCCreateGroupHandler)

namespace {
// A group member's name: n raw GBK bytes, of which the field keeps what fits (40 bytes before the
// conversion); the rest of the n bytes is dropped.
void readGroupName(BodyReader& r, SocketInputStream& stream, uint8_t n, char* field, unsigned int capacity) {
    // One byte of the field is kept for the terminator. With a capacity of 41 and n of 60, 40
    // bytes are kept and 20 remain to be dropped.
    unsigned int keep = n <= capacity - 1 ? n : capacity - 1;
    r.rawText(keep, field, capacity);
    if (r.ok() && keep < n) {
        // Skip works directly on the stream and not through the reader, so the number is compared
        // with what the body still holds; otherwise a wrong length could move the stream past the
        // end of this message.
        if (n - keep <= r.remaining()) stream.Skip(n - keep);
        else r.skipRest();
    }
}
}  // namespace

int SCAddGroupMember::Read(SocketInputStream& stream) {
    BodyReader r(stream);
    // This byte has two meanings: 1 to 249 is the length of the name that follows, and 250 and
    // above is a result code. With 0 nothing more is read.
    r.u8(first);
    if (!r.ok() || first == 0) return 1;
    if (first >= 250) {
        // A result code rather than a name length: the body carries nothing the client uses.
        r.skipRest();
        return 1;
    }
    readGroupName(r, stream, first, name, sizeof name);
    // The text starts directly after the name's bytes, so it depends on readGroupName having
    // consumed all of them, including those that did not fit.
    r.str(text);
    return 1;
}

PACKETS_EXECUTE(SCAddGroupMember, SCAddGroupMemberHandler)

int SCDelGroupMember::Read(SocketInputStream& stream) {
    BodyReader r(stream);
    r.u8(length);
    // Cleared before the length is looked at, so name is empty when the length is 0.
    memset(name, 0, sizeof name);
    if (r.ok() && length != 0) readGroupName(r, stream, length, name, sizeof name);
    return 1;
}

PACKETS_EXECUTE(SCDelGroupMember, SCDelGroupMemberHandler)

int SCGroupCancel::Read(SocketInputStream&) { return 1; }

PACKETS_EXECUTE(SCGroupCancel, SCGroupCancelHandler)

int SCGroupOwnerChanged::Read(SocketInputStream& stream) {
    BodyReader r(stream);
    r.u8(length);
    if (r.ok() && length != 0) readGroupName(r, stream, length, name, sizeof name);
    return 1;
}

PACKETS_EXECUTE(SCGroupOwnerChanged, SCGroupOwnerChangedHandler)

int SCCallGM::Read(SocketInputStream& stream) {
    BodyReader(stream).i32(value).str(text);
    return 1;
}

PACKETS_EXECUTE(SCCallGM, SCCallGMHandle)

int SCJackPot::Read(SocketInputStream& stream) {
    BodyReader(stream).u32(value1).u8(value2).u8(value3);
    return 1;
}

PACKETS_EXECUTE(SCJackPot, SCJackPotHandle)

SCOpenURL::~SCOpenURL() { delete[] text; }

int SCOpenURL::Read(SocketInputStream& stream) {
    // The kind byte comes before the text, which the message owns and frees in its destructor.
    BodyReader(stream).u8(kind).lstr(text);
    return 1;
}

PACKETS_EXECUTE(SCOpenURL, SCOpenURLHandle)

int SCEggCount::Read(SocketInputStream& stream) {
    BodyReader(stream).i32(value1).i32(value2);
    return 1;
}

PACKETS_EXECUTE(SCEggCount, SCEggCountHandle)

int SCCanClickGet::Read(SocketInputStream& stream) {
    BodyReader(stream).u8(value);
    return 1;
}

PACKETS_EXECUTE(SCCanClickGet, SCCanClickGetHandle)

int SCGoldToMobile::Read(SocketInputStream& stream) {
    BodyReader(stream).i32(value);
    return 1;
}

PACKETS_EXECUTE(SCGoldToMobile, SCGoldToMobileHandle)

int SCMagicBox::Read(SocketInputStream& stream) {
    // No length is sent for the data: the size of the array is the number of bytes expected, so
    // resizing it changes the wire format.
    BodyReader(stream).u8(value1).u8(value2).raw(data, sizeof data);
    return 1;
}

PACKETS_EXECUTE(SCMagicBox, SCMagicBoxHandle)

}  // namespace Packets
