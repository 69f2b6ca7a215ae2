// Stand-ins for the handlers of players and the shared windows (replaced when the feature is built).
#include "CoreHandlers.h"

#include "Packets/AllPackets.h"

namespace Packets {

PACKETS_PENDING_HANDLER(SCEnterTableHandle,       SCEnterTable)
PACKETS_PENDING_HANDLER(SCMessageBoxHandle,       SCMessageBox)
PACKETS_PENDING_HANDLER(SCLeaveTableHandle,       SCLeaveTable)
PACKETS_PENDING_HANDLER(SCVoiceEmotionHandle,     SCVoiceEmotion)
PACKETS_PENDING_HANDLER(SCReturnTableHandle,      SCReturnTable)
PACKETS_PENDING_HANDLER(SCFeatureChangedHandle,   SCFeatureChanged)
PACKETS_PENDING_HANDLER(SCGoldNameHandle,         SCGoldName)
PACKETS_PENDING_HANDLER(SCMerchantSayHandle,      SCMerchantSay)
PACKETS_PENDING_HANDLER(SCMerchantDlgCloseHandle, SCMerchantDlgClose)
PACKETS_PENDING_HANDLER(SCLevelUpHandle,          SCLevelUp)
PACKETS_PENDING_HANDLER(SCGoldChangedHandle,      SCGoldChanged)
PACKETS_PENDING_HANDLER(SCRankInfoHandle,         SCRankInfo)
PACKETS_PENDING_HANDLER(SCCharmChangedHandle,     SCCharmChanged)
PACKETS_PENDING_HANDLER(SCAddGroupMemberHandler,  SCAddGroupMember)
PACKETS_PENDING_HANDLER(SCGuildNameChangedHandle, SCGuildNameChanged)
PACKETS_PENDING_HANDLER(SCChangeTableHandle,      SCChangeTable)
PACKETS_PENDING_HANDLER(SCLoveHandle,             SCLove)
PACKETS_PENDING_HANDLER(SCWinExpHandle,           SCWinExp)
PACKETS_PENDING_HANDLER(SCCreditChangedHandle,    SCCreditChanged)
PACKETS_PENDING_HANDLER(SCReliveMsgHandle,        SCReliveMsg)
PACKETS_PENDING_HANDLER(SCReliveHandle,           SCRelive)
PACKETS_PENDING_HANDLER(SCChangeNewTableHandle,   SCChangeNewTable)
PACKETS_PENDING_HANDLER(SCReliefHandle,           SCRelief)

}  // namespace Packets
