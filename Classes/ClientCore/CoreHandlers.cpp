// Handlers of the messages that drive players and the shared windows (stand-ins for those not
// built yet).
#include "CoreHandlers.h"

#include <cstring>

#include "CommonLayout.h"
#include "Packets/AllPackets.h"
#include "WMerchantDlg.h"
#include "WMsgBox.h"

namespace Packets {

int SCMessageBoxHandle::Execute(SCMessageBox* packet, Player*) {
    CommonLayout* layout = CommonLayout::singleton();
    if (!layout) return 2;
    layout->hideWaiting();
    const char* text = packet->text ? packet->text : "";
    // Room-entry refusals the room scene explains itself.
    if (std::strstr(text, "此房间需要至少") || std::strstr(text, "已满员")) return 2;
    if (layout->m_pMsgBox) layout->m_pMsgBox->showMsg(text, true, false);
    return 2;
}

int SCAddGroupMemberHandler::Execute(SCAddGroupMember* packet, Player*) {
    static const char* const kTexts[] = {
        "对方不允许组队。",
        "对方已经加入了队伍。",
        "对方不在线，或者和你不在同一个游戏服务器。",
        "对方已经在队伍中。",
        "队伍成员数量已经达到上限。",
        "你不是队长，不能添加队伍成员。",
    };
    if (packet->first < 250) return 2;
    CommonLayout* layout = CommonLayout::singleton();
    if (layout && layout->m_pMsgBox)
        layout->m_pMsgBox->showMsg(std::string("添加队伍成员失败：") + kTexts[packet->first - 250], true, false);
    return 2;
}

int SCMerchantSayHandle::Execute(SCMerchantSay* packet, Player*) {
    CommonLayout* layout = CommonLayout::singleton();
    if (!layout) return 2;
    layout->merchantDlgId = packet->dialogId;
    if (layout->m_pMerchantDlg) layout->m_pMerchantDlg->merchantSay(packet->name, packet->text ? packet->text : "");
    return 2;
}

int SCMerchantDlgCloseHandle::Execute(SCMerchantDlgClose*, Player*) {
    CommonLayout* layout = CommonLayout::singleton();
    if (layout && layout->m_pMerchantDlg) layout->m_pMerchantDlg->hide();
    return 2;
}

PACKETS_PENDING_HANDLER(SCEnterTableHandle,       SCEnterTable)
PACKETS_PENDING_HANDLER(SCLeaveTableHandle,       SCLeaveTable)
PACKETS_PENDING_HANDLER(SCVoiceEmotionHandle,     SCVoiceEmotion)
PACKETS_PENDING_HANDLER(SCReturnTableHandle,      SCReturnTable)
PACKETS_PENDING_HANDLER(SCFeatureChangedHandle,   SCFeatureChanged)
PACKETS_PENDING_HANDLER(SCGoldNameHandle,         SCGoldName)
PACKETS_PENDING_HANDLER(SCLevelUpHandle,          SCLevelUp)
PACKETS_PENDING_HANDLER(SCGoldChangedHandle,      SCGoldChanged)
PACKETS_PENDING_HANDLER(SCRankInfoHandle,         SCRankInfo)
PACKETS_PENDING_HANDLER(SCCharmChangedHandle,     SCCharmChanged)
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
