// The handlers of the protocol itself.
#include "Packets/ProtocolHandlers.h"

#include "NetManager.h"
#include "Packets/AllPackets.h"
#include "engine/Log.h"

namespace Packets {

// Defines the Execute side of the protocol's messages: what happens once a message has been read.
// The long runs of PACKETS_IDLE_HANDLER pair a handler type with its message, first for messages
// from the server and, at the end, for the client's own. Three handlers are written out instead:
// two lift a hold in NetManager and one only logs, and none of them uses the player it is given.
// Handler names end in either Handle or Handler, and each must match the name given where the
// message's wire form is defined.
PACKETS_IDLE_HANDLER(SCRoomPlayerCountHandle,      SCRoomPlayerCount)
PACKETS_IDLE_HANDLER(SCUserOfflineHandle,          SCUserOffline)
PACKETS_IDLE_HANDLER(SCRelationHandle,             SCRelation)
PACKETS_IDLE_HANDLER(SCUseItemHandle,              SCUseItem)
PACKETS_IDLE_HANDLER(SCUseItemEffectHandle,        SCUseItemEffect)
PACKETS_IDLE_HANDLER(SCRetUserInfoHandle,          SCRetUserInfo)
PACKETS_IDLE_HANDLER(SCEventShowHandle,            SCEventShow)
PACKETS_IDLE_HANDLER(SCEventHideHandle,            SCEventHide)
PACKETS_IDLE_HANDLER(SCGiftListHandle,             SCGiftList)
PACKETS_IDLE_HANDLER(SCSendGiftHandle,             SCSendGift)
PACKETS_IDLE_HANDLER(SCCreateGroupHandler,         SCCreateGroup)
PACKETS_IDLE_HANDLER(SCDelGroupMemberHandler,      SCDelGroupMember)
PACKETS_IDLE_HANDLER(SCGroupCancelHandler,         SCGroupCancel)
PACKETS_IDLE_HANDLER(SCGroupOwnerChangedHandler,   SCGroupOwnerChanged)
PACKETS_IDLE_HANDLER(SCRelationSetHandle,          SCRelationSet)
PACKETS_IDLE_HANDLER(SCVideoServerHandle,          SCVideoServer)
PACKETS_IDLE_HANDLER(SCCallGMHandle,               SCCallGM)
PACKETS_IDLE_HANDLER(SCMatchResultPointListHandle, SCMatchResultPointList)
PACKETS_IDLE_HANDLER(SCTurnPlateInitHandle,        SCTurnPlateInit)
PACKETS_IDLE_HANDLER(SCTurnPlateStartHandle,       SCTurnPlateStart)
PACKETS_IDLE_HANDLER(SCTurnPlateDeadHandle,        SCTurnPlateDead)
PACKETS_IDLE_HANDLER(SCEggCountHandle,             SCEggCount)
PACKETS_IDLE_HANDLER(SCPlayFlashHandle,            SCPlayFlash)
PACKETS_IDLE_HANDLER(SCCanClickGetHandle,          SCCanClickGet)
PACKETS_IDLE_HANDLER(SCShowWealthGodHandle,        SCShowWealthGod)
PACKETS_IDLE_HANDLER(SCGoldToMobileHandle,         SCGoldToMobile)
PACKETS_IDLE_HANDLER(SCRaceStartHandle,            SCRaceStart)
PACKETS_IDLE_HANDLER(SCRaceResultHandle,           SCRaceResult)
PACKETS_IDLE_HANDLER(SCRaceBetHandle,              SCRaceBet)
PACKETS_IDLE_HANDLER(SCRGoldChangeHandle,          SCRGoldChange)
PACKETS_IDLE_HANDLER(SCScriptShowWebHandle,        SCScriptShowWeb)
PACKETS_IDLE_HANDLER(SCSystemInfoHandle,           SCSystemInfo)
PACKETS_IDLE_HANDLER(SCRetBankResultHandle,        SCRetBankResult)
PACKETS_IDLE_HANDLER(SCPlayerListHandle,           SCPlayerList)
PACKETS_IDLE_HANDLER(SCTableScriptHandle,          SCTableScript)
PACKETS_IDLE_HANDLER(SCMatchTypesHandle,           SCMatchTypes)
PACKETS_IDLE_HANDLER(SCMatchGuildListHandle,       SCMatchGuildList)
PACKETS_IDLE_HANDLER(SCMagicBoxHandle,             SCMagicBox)
PACKETS_IDLE_HANDLER(SSWebMsgHandle,               SSWebMsg)
PACKETS_IDLE_HANDLER(SCScriptPotHandle,            SCScriptPot)
PACKETS_IDLE_HANDLER(SCShareRecordHandle,          SCShareRecord)

// Ends the hold that this message's own id set.
int SCJackPotHandle::Execute(SCJackPot*, Player*) {
    // Neither pointer is looked at: the arrival of the message is what counts, not its contents.
    // An idle handler here would no longer lift the hold when the message comes in.
    NetManager::UnblockProcess(Id::SCJackPot);
    // The same result as the other handlers written out here and as pendingHandler.
    return 2;
}

// Works like the SCJackPot handler but with its own id. The ids must not be mixed up, or one
// message would end the other's hold and leave its own standing.
int SCWinBetHandle::Execute(SCWinBet*, Player*) {
    NetManager::UnblockProcess(Id::SCWinBet);
    return 2;
}

// No factory of SCOpenURL is registered, so this never runs; opening addresses and apps belongs
// to the application object, which it would reach once that exists.
int SCOpenURLHandle::Execute(SCOpenURL* packet, Player*) {
    // A null packet is logged as kind -1 instead of being dereferenced.
    engine::log("SCOpenURL kind %d ignored", packet ? packet->kind : -1);
    return 2;
}

// Client messages are never executed by the client.
PACKETS_IDLE_HANDLER(CSLoginHandle,                CSLogin)
PACKETS_IDLE_HANDLER(CSAskUserInfoHandle,          CSAskUserInfo)
PACKETS_IDLE_HANDLER(CSEnterRoomHandle,            CSEnterRoom)
PACKETS_IDLE_HANDLER(CSEnterTableHandle,           CSEnterTable)
PACKETS_IDLE_HANDLER(CSLeaveTableHandle,           CSLeaveTable)
PACKETS_IDLE_HANDLER(CSPlayerStartHandle,          CSPlayerStart)
PACKETS_IDLE_HANDLER(CSSayHandle,                  CSSay)
PACKETS_IDLE_HANDLER(CSQueueHandle,                CSQueue)
PACKETS_IDLE_HANDLER(CSVoiceEmotionHandle,         CSVoiceEmotion)
PACKETS_IDLE_HANDLER(CSReturnTableHandle,          CSReturnTable)
PACKETS_IDLE_HANDLER(CSAutoOutCardHandle,          CSAutoOutCard)
PACKETS_IDLE_HANDLER(CSAddFriendHandle,            CSAddFriend)
PACKETS_IDLE_HANDLER(CSUseItemHandle,              CSUseItem)
PACKETS_IDLE_HANDLER(CSDelTaskHandle,              CSDelTask)
PACKETS_IDLE_HANDLER(CSAddTaskHandle,              CSAddTask)
PACKETS_IDLE_HANDLER(CSMerchantDlgSelectHandle,    CSMerchantDlgSelect)
PACKETS_IDLE_HANDLER(CSQuestGiftListHandle,        CSQuestGiftList)
PACKETS_IDLE_HANDLER(CSSendGiftHandle,             CSSendGift)
PACKETS_IDLE_HANDLER(CSQueryTaskListHandle,        CSQueryTaskList)
PACKETS_IDLE_HANDLER(CSQueryShopItemHandle,        CSQueryShopItem)
PACKETS_IDLE_HANDLER(CSShopBuyHandle,              CSShopBuy)
PACKETS_IDLE_HANDLER(CSDropItemHandle,             CSDropItem)
PACKETS_IDLE_HANDLER(CSCreateGroupHandler,         CSCreateGroup)
PACKETS_IDLE_HANDLER(CSAddGroupMemberHandler,      CSAddGroupMember)
PACKETS_IDLE_HANDLER(CSDelGroupMemberHandler,      CSDelGroupMember)
PACKETS_IDLE_HANDLER(CSChangeGroupOwnerHandler,    CSChangeGroupOwner)
PACKETS_IDLE_HANDLER(CSRelationSetHandle,          CSRelationSet)
PACKETS_IDLE_HANDLER(CSItemOrdHandle,              CSItemOrd)
PACKETS_IDLE_HANDLER(CSContributeHandle,           CSContribute)
PACKETS_IDLE_HANDLER(CSMessageboxResultHandle,     CSMessageboxResult)
PACKETS_IDLE_HANDLER(CSCallGMHandle,               CSCallGM)
PACKETS_IDLE_HANDLER(CSJackPotHandle,              CSJackPot)
PACKETS_IDLE_HANDLER(CSActivityHandle,             CSActivity)
PACKETS_IDLE_HANDLER(CSCallPointHandle,            CSCallPoint)
PACKETS_IDLE_HANDLER(CSGroupCardHandle,            CSGroupCard)
PACKETS_IDLE_HANDLER(CSFollowHandle,               CSFollow)
PACKETS_IDLE_HANDLER(CSBetHandle,                  CSBet)
PACKETS_IDLE_HANDLER(CSRobBankerHandle,            CSRobBanker)
PACKETS_IDLE_HANDLER(CSEnterforMatchHandle,        CSEnterforMatch)
PACKETS_IDLE_HANDLER(CSMatchRoomListHandle,        CSMatchRoomList)
PACKETS_IDLE_HANDLER(CSTurnPlateStartHandle,       CSTurnPlateStart)
PACKETS_IDLE_HANDLER(CSTurnPlateStopHandle,        CSTurnPlateStop)
PACKETS_IDLE_HANDLER(CSTurnPlateCloseHandle,       CSTurnPlateClose)
PACKETS_IDLE_HANDLER(CSRedirectHandle,             CSRedirect)
PACKETS_IDLE_HANDLER(CSGoldToMobileHandle,         CSGoldToMobile)
PACKETS_IDLE_HANDLER(CSRaceBetHandle,              CSRaceBet)
PACKETS_IDLE_HANDLER(CSSystemInfoHandle,           CSSystemInfo)
PACKETS_IDLE_HANDLER(CSSoftCloseHandle,            CSSoftClose)
PACKETS_IDLE_HANDLER(CSInputDataHandle,            CSInputData)
PACKETS_IDLE_HANDLER(CSOpenBankHandle,             CSOpenBank)
PACKETS_IDLE_HANDLER(CSSetBankPswdHandle,          CSSetBankPswd)
PACKETS_IDLE_HANDLER(CSAskChangeBankGoldHandle,    CSAskChangeBankGold)
PACKETS_IDLE_HANDLER(CSTransferGoldHandle,         CSTransferGold)
PACKETS_IDLE_HANDLER(CSReliveHandle,               CSRelive)
PACKETS_IDLE_HANDLER(CSInvitGuildHandle,           CSInvitGuild)
PACKETS_IDLE_HANDLER(CSMagicBoxHandle,             CSMagicBox)
PACKETS_IDLE_HANDLER(CSChangeNewTableHandle,       CSChangeNewTable)
PACKETS_IDLE_HANDLER(CSMatchPrizeHandle,           CSMatchPrize)
PACKETS_IDLE_HANDLER(CSDoFastPlayHandle,           CSDoFastPlay)
PACKETS_IDLE_HANDLER(CSMobileDataHandle,           CSMobileData)
PACKETS_IDLE_HANDLER(CSTigerCallHandle,            CSTigerCall)
PACKETS_IDLE_HANDLER(CSTigerInitCallHandle,        CSTigerInitCall)
PACKETS_IDLE_HANDLER(CSBlackJackFirstCardHandle,   CSBlackJackFirstCard)
PACKETS_IDLE_HANDLER(CSBlackJackNaPaiHandle,       CSBlackJackNaPai)
PACKETS_IDLE_HANDLER(CSBlackJackJQNaPaiHandle,     CSBlackJackJQNaPai)
PACKETS_IDLE_HANDLER(CSBBoxHandle,                 CSBBox)
PACKETS_IDLE_HANDLER(CSReliefHandle,               CSRelief)
PACKETS_IDLE_HANDLER(CSAddFstHandle,               CSAddFst)
PACKETS_IDLE_HANDLER(CSBuyFlowerHandle,            CSBuyFlower)
PACKETS_IDLE_HANDLER(CSGetScreenHandle,            CSGetScreen)
PACKETS_IDLE_HANDLER(CSCardDataHandle,             CSCardData)
PACKETS_IDLE_HANDLER(CSSkillUsedHandle,            CSSkillUsed)
PACKETS_IDLE_HANDLER(CSGoBuyHandle,                CSGoBuy)
PACKETS_IDLE_HANDLER(CSExitScreenHandle,           CSExitScreen)
PACKETS_IDLE_HANDLER(CSNiuqiHandle,                CSNiuqi)

}  // namespace Packets
