/*
 * Declares a handler for each server message that changes players or the shared windows, pairing
 * the handler's name with its packet type. The Execute bodies in CoreHandlers.cpp leave their
 * Player argument unused and reach their targets through the player registry, the shared layout or
 * the hall. An entry here and its body there belong together: the packet type must be the same in
 * both.
 */
#pragma once
// Handlers of the server messages that drive players and the shared windows.
#include "Packets/PacketHandler.h"

namespace Packets {

PACKETS_HANDLER(SCEnterTableHandle,       SCEnterTable)
PACKETS_HANDLER(SCMessageBoxHandle,       SCMessageBox)
PACKETS_HANDLER(SCLeaveTableHandle,       SCLeaveTable)
PACKETS_HANDLER(SCVoiceEmotionHandle,     SCVoiceEmotion)
PACKETS_HANDLER(SCReturnTableHandle,      SCReturnTable)
PACKETS_HANDLER(SCFeatureChangedHandle,   SCFeatureChanged)
PACKETS_HANDLER(SCGoldNameHandle,         SCGoldName)
PACKETS_HANDLER(SCMerchantSayHandle,      SCMerchantSay)
PACKETS_HANDLER(SCMerchantDlgCloseHandle, SCMerchantDlgClose)
PACKETS_HANDLER(SCLevelUpHandle,          SCLevelUp)
PACKETS_HANDLER(SCGoldChangedHandle,      SCGoldChanged)
PACKETS_HANDLER(SCRankInfoHandle,         SCRankInfo)
PACKETS_HANDLER(SCCharmChangedHandle,     SCCharmChanged)
PACKETS_HANDLER(SCAddGroupMemberHandler,  SCAddGroupMember)
PACKETS_HANDLER(SCGuildNameChangedHandle, SCGuildNameChanged)
PACKETS_HANDLER(SCChangeTableHandle,      SCChangeTable)
PACKETS_HANDLER(SCLoveHandle,             SCLove)
PACKETS_HANDLER(SCWinExpHandle,           SCWinExp)
PACKETS_HANDLER(SCCreditChangedHandle,    SCCreditChanged)
PACKETS_HANDLER(SCReliveMsgHandle,        SCReliveMsg)
PACKETS_HANDLER(SCReliveHandle,           SCRelive)
PACKETS_HANDLER(SCChangeNewTableHandle,   SCChangeNewTable)
PACKETS_HANDLER(SCReliefHandle,           SCRelief)

}  // namespace Packets
