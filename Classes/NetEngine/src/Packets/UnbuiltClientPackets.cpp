// Client messages that this client never builds.
#include "Packets/UnbuiltClientPackets.h"

#include "Packets/PacketHandlers.h"

namespace Packets {

namespace {
// Taking the array by reference keeps its size: sizeof gives 256 here, where a pointer parameter
// would give the size of a pointer. A field of another length does not compile.
unsigned int str(SocketOutputStream& stream, const char (&field)[256]) {
    return writeStrField(stream, field, sizeof field);
}
// The counterpart of str: every str call in a Write needs a matching size term in that message's
// GetPacketSize.
unsigned int size(const char (&field)[256]) { return strFieldSize(field, sizeof field); }
}  // namespace

int CSAskUserInfo::Write(SocketOutputStream& s) const { str(s, name); return 1; }
// The size is computed separately from Write, from the same members. Both must describe the same
// bytes, and the members must not change between the two calls.
unsigned int CSAskUserInfo::GetPacketSize() const { return size(name); }
PACKETS_EXECUTE(CSAskUserInfo, CSAskUserInfoHandle)

int CSSay::Write(SocketOutputStream& s) const {
    s.WriteByte(channel);
    str(s, target);
    str(s, text);
    return 1;
}
// One byte for the channel, then both texts at their own lengths, so the total depends on what
// target and text hold.
unsigned int CSSay::GetPacketSize() const { return 1 + size(target) + size(text); }
PACKETS_EXECUTE(CSSay, CSSayHandle)

int CSAddFriend::Write(SocketOutputStream& s) const {
    s.WriteByte(kind);
    str(s, name);
    return 1;
}
unsigned int CSAddFriend::GetPacketSize() const { return 1 + size(name); }
PACKETS_EXECUTE(CSAddFriend, CSAddFriendHandle)

int CSAddTask::Write(SocketOutputStream& s) const { s.WriteWord(taskId); return 1; }
unsigned int CSAddTask::GetPacketSize() const { return 2; }
PACKETS_EXECUTE(CSAddTask, CSAddTaskHandle)

int CSQuestGiftList::Write(SocketOutputStream& s) const { str(s, name); return 1; }
unsigned int CSQuestGiftList::GetPacketSize() const { return size(name); }
PACKETS_EXECUTE(CSQuestGiftList, CSQuestGiftListHandle)

int CSSendGift::Write(SocketOutputStream& s) const {
    str(s, name);
    str(s, gift);
    return 1;
}
unsigned int CSSendGift::GetPacketSize() const { return size(name) + size(gift); }
PACKETS_EXECUTE(CSSendGift, CSSendGiftHandle)

int CSQueryTaskList::Write(SocketOutputStream& s) const { s.WriteByte(kind); return 1; }
unsigned int CSQueryTaskList::GetPacketSize() const { return 1; }
PACKETS_EXECUTE(CSQueryTaskList, CSQueryTaskListHandle)

int CSCreateGroup::Write(SocketOutputStream& s) const { str(s, name); return 1; }
unsigned int CSCreateGroup::GetPacketSize() const { return size(name); }
// The group messages name handlers ending in Handler, while the other messages here use Handle;
// the macro needs the exact name.
PACKETS_EXECUTE(CSCreateGroup, CSCreateGroupHandler)

int CSAddGroupMember::Write(SocketOutputStream& s) const { str(s, name); return 1; }
unsigned int CSAddGroupMember::GetPacketSize() const { return size(name); }
PACKETS_EXECUTE(CSAddGroupMember, CSAddGroupMemberHandler)

int CSDelGroupMember::Write(SocketOutputStream& s) const { str(s, name); return 1; }
unsigned int CSDelGroupMember::GetPacketSize() const { return size(name); }
PACKETS_EXECUTE(CSDelGroupMember, CSDelGroupMemberHandler)

int CSChangeGroupOwner::Write(SocketOutputStream& s) const { str(s, name); return 1; }
unsigned int CSChangeGroupOwner::GetPacketSize() const { return size(name); }
PACKETS_EXECUTE(CSChangeGroupOwner, CSChangeGroupOwnerHandler)

int CSRelationSet::Write(SocketOutputStream& s) const { s.WriteByte(value); return 1; }
unsigned int CSRelationSet::GetPacketSize() const { return 1; }
PACKETS_EXECUTE(CSRelationSet, CSRelationSetHandle)

int CSItemOrd::Write(SocketOutputStream& s) const {
    s.WriteInt64(itemId);
    s.WriteByte(place);
    return 1;
}
// 8 bytes for the id and 1 for the place. It is not the size of a struct, which alignment could
// round up to 16.
unsigned int CSItemOrd::GetPacketSize() const { return 9; }
PACKETS_EXECUTE(CSItemOrd, CSItemOrdHandle)

int CSContribute::Write(SocketOutputStream& s) const { s.WriteInt(amount); return 1; }
unsigned int CSContribute::GetPacketSize() const { return 4; }
PACKETS_EXECUTE(CSContribute, CSContributeHandle)

int CSMessageboxResult::Write(SocketOutputStream& s) const {
    s.WriteByte(box);
    s.WriteByte(button);
    return 1;
}
unsigned int CSMessageboxResult::GetPacketSize() const { return 2; }
PACKETS_EXECUTE(CSMessageboxResult, CSMessageboxResultHandle)

int CSCallGM::Write(SocketOutputStream& s) const {
    s.WriteByte(kind);
    str(s, text);
    return 1;
}
unsigned int CSCallGM::GetPacketSize() const { return 1 + size(text); }
PACKETS_EXECUTE(CSCallGM, CSCallGMHandle)

int CSJackPot::Write(SocketOutputStream& s) const { s.WriteByte(value); return 1; }
unsigned int CSJackPot::GetPacketSize() const { return 1; }
PACKETS_EXECUTE(CSJackPot, CSJackPotHandle)

int CSActivity::Write(SocketOutputStream& s) const {
    s.WriteWord(activityId);
    s.WriteByte(value);
    return 1;
}
// A 2-byte word and 1 byte.
unsigned int CSActivity::GetPacketSize() const { return 3; }
PACKETS_EXECUTE(CSActivity, CSActivityHandle)

int CSTurnPlateStart::Write(SocketOutputStream&) const { return 1; }
// Nothing is written, so the body size is 0 and the message type alone carries the request.
unsigned int CSTurnPlateStart::GetPacketSize() const { return 0; }
PACKETS_EXECUTE(CSTurnPlateStart, CSTurnPlateStartHandle)

int CSTurnPlateStop::Write(SocketOutputStream&) const { return 1; }
unsigned int CSTurnPlateStop::GetPacketSize() const { return 0; }
PACKETS_EXECUTE(CSTurnPlateStop, CSTurnPlateStopHandle)

int CSTurnPlateClose::Write(SocketOutputStream&) const { return 1; }
unsigned int CSTurnPlateClose::GetPacketSize() const { return 0; }
PACKETS_EXECUTE(CSTurnPlateClose, CSTurnPlateCloseHandle)

int CSGoldToMobile::Write(SocketOutputStream& s) const { s.WriteInt(amount); return 1; }
unsigned int CSGoldToMobile::GetPacketSize() const { return 4; }
PACKETS_EXECUTE(CSGoldToMobile, CSGoldToMobileHandle)

int CSRaceBet::Write(SocketOutputStream& s) const {
    s.WriteByte(bet);
    // A bet of 0 ends the message after its first byte, so a receiver must look at that byte
    // before expecting value and amount.
    if (bet != 0) {
        s.WriteByte(value);
        s.WriteInt(amount);
    }
    return 1;
}
// The same test as in Write: 1 + 1 + 4 = 6 bytes with a bet, 1 without.
unsigned int CSRaceBet::GetPacketSize() const { return bet != 0 ? 6 : 1; }
PACKETS_EXECUTE(CSRaceBet, CSRaceBetHandle)

namespace {
// Data bytes that go out: never more than the field holds.
unsigned int systemInfoBytes(int32_t length) {
    // Negative lengths must be caught before the cast below, since -1 as an unsigned number would
    // be huge and come out as a full field.
    if (length <= 0) return 0;
    return static_cast<unsigned int>(length) < sizeof CSSystemInfo::data ? static_cast<unsigned int>(length)
                                                                          : sizeof CSSystemInfo::data;
}
}  // namespace

int CSSystemInfo::Write(SocketOutputStream& s) const {
    // Write and GetPacketSize both take the count from this helper, so the announced size and the
    // bytes sent agree even when length is out of range.
    unsigned int n = systemInfoBytes(length);
    s.WriteByte(value1);
    s.WriteWord(value2);
    s.WriteWord(value3);
    // The limited count goes out, not the length member, so the receiver is told exactly how many
    // data bytes follow.
    s.WriteInt(static_cast<int32_t>(n));
    // With nothing to send the stream call is left out, and the message ends with a count of 0.
    if (n > 0) s.Write(data, n);
    return 1;
}
// The fixed part is 1 + 2 + 2 + 4 = 9 bytes. A length of 10 gives 19 if the field holds that many,
// and a length of -3 gives 9.
unsigned int CSSystemInfo::GetPacketSize() const { return 9 + systemInfoBytes(length); }
PACKETS_EXECUTE(CSSystemInfo, CSSystemInfoHandle)

int CSOpenBank::Write(SocketOutputStream&) const { return 1; }
unsigned int CSOpenBank::GetPacketSize() const { return 0; }
PACKETS_EXECUTE(CSOpenBank, CSOpenBankHandle)

int CSSetBankPswd::Write(SocketOutputStream& s) const {
    s.WriteByte(mode);
    // Mode 0 sends only texts[0]; every other mode sends texts[0] to texts[3]. The last text
    // follows in both cases, so mode 0 carries two texts and the others five.
    int texts_sent = mode != 0 ? 4 : 1;
    for (int i = 0; i < texts_sent; ++i) str(s, texts[i]);
    str(s, last);
    return 1;
}
unsigned int CSSetBankPswd::GetPacketSize() const {
    unsigned int n = 1;
    // This repeats the choice made in Write, and a new mode with another number of texts has to be
    // added in both places.
    int texts_sent = mode != 0 ? 4 : 1;
    for (int i = 0; i < texts_sent; ++i) n += size(texts[i]);
    return n + size(last);
}
PACKETS_EXECUTE(CSSetBankPswd, CSSetBankPswdHandle)

int CSAskChangeBankGold::Write(SocketOutputStream& s) const {
    s.WriteInt(amount);
    // Only a negative amount carries the text; zero and positive amounts are 4 bytes in all.
    if (amount < 0) str(s, text);
    return 1;
}
// The parentheses are needed: without them the addition would bind first, so the test would be on
// 4 + amount and the 4 bytes would drop out of the result.
unsigned int CSAskChangeBankGold::GetPacketSize() const { return 4 + (amount < 0 ? size(text) : 0); }
PACKETS_EXECUTE(CSAskChangeBankGold, CSAskChangeBankGoldHandle)

int CSTransferGold::Write(SocketOutputStream& s) const {
    str(s, name);
    str(s, text);
    s.WriteInt(amount);
    return 1;
}
// The amount is written last, behind two texts of varying length, but adds a constant 4 bytes.
unsigned int CSTransferGold::GetPacketSize() const { return size(name) + size(text) + 4; }
PACKETS_EXECUTE(CSTransferGold, CSTransferGoldHandle)

int CSInvitGuild::Write(SocketOutputStream& s) const { str(s, name); return 1; }
unsigned int CSInvitGuild::GetPacketSize() const { return size(name); }
PACKETS_EXECUTE(CSInvitGuild, CSInvitGuildHandle)

int CSMagicBox::Write(SocketOutputStream& s) const {
    s.WriteByte(value1);
    s.WriteByte(value2);
    return 1;
}
unsigned int CSMagicBox::GetPacketSize() const { return 2; }
PACKETS_EXECUTE(CSMagicBox, CSMagicBoxHandle)

}  // namespace Packets
