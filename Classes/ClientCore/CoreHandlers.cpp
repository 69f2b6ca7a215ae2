// Handlers of the messages that drive players and the shared windows.
#include "CoreHandlers.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "Balance.h"
#include "CommonLayout.h"
#include "NetManager.h"
#include "Player.h"
#include "PlayerManager.h"
#include "Packets/AllPackets.h"
#include "PriceText.h"
#include "StringUtil.h"
#include "WEmotion.h"
#include "WMerchantDlg.h"
#include "WMsgBox.h"
#include "WReliefMsgBox.h"
#include "Hall/SceneHall.h"
#include "Hall/WRoomList.h"
#include "Reward/WGiftBagCentre.h"
#include "Shop/QuickPayment.h"
#include "engine/Log.h"

namespace Packets {

namespace {

// Copies a text into a record field, cut to the field with its end.
template <size_t N>
void copyField(char (&field)[N], const char* text) {
    // A null text leaves an empty field. strncpy writes no end when the source fills all N - 1
    // bytes, so the last byte is set by hand; a field of 8 keeps at most 7 bytes of text.
    std::strncpy(field, text ? text : "", N - 1);
    field[N - 1] = '\0';
}

// Codes without a text here, such as 12 or 30, give an empty string, so the caller's message then
// holds only the amount part, if it has one.
const char* goldReasonText(int reason) {
    switch (reason) {
    case 1: return "购买商品花费";
    case 2: return "爱心捐献";
    case 3: return "GM调整";
    case 4: return "赠送礼物花费";
    case 5: return "充值或数据延迟变化";
    case 6: return "购买、任务、活动、使用道具等，";
    case 7: return "比赛相关";
    case 8: return "聊天频道费用";
    case 9: return "每人爱心奉献";
    case 10: return "投注";
    case 11: return "充值到账";
    case 14: return "保险箱";
    case 20: return "游戏结算";
    case 21:
    case 22:
    case 23: return "游戏";
    case 26: return "购买会员";
    case 27: return "转移到手机单机版";
    case 28: return "救济金";
    default: return "";
    }
}

std::string textf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// vsnprintf stops at 255 bytes plus the end, so a longer text is cut instead of overrunning the
// buffer.
std::string textf(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// With this reason SCGoldChanged appends no amount; goldReasonText has no entry for it either, so
// the message stays empty.
constexpr int kReasonNoText = 30;
constexpr int kReasonRecharge = 11;
constexpr int kChangeTableHoldMs = 1000;

} // namespace

// ---- the registry's table messages ------------------------------------------------------------

int SCEnterTableHandle::Execute(SCEnterTable* packet, Player*) {
    // The registry takes the user in before the message's hold is released, so whatever waited on
    // the hold finds the table up to date.
    PlayerManager::Singleton()->enterTable(packet->tableIndex, packet->user);
    NetManager::UnblockProcess(packet->GetPacketID());
    return 2;
}

int SCLeaveTableHandle::Execute(SCLeaveTable* packet, Player*) {
    PlayerManager::Singleton()->leaveTable(packet->userId);
    NetManager::UnblockProcess(packet->GetPacketID());
    return 2;
}

int SCChangeTableHandle::Execute(SCChangeTable* packet, Player*) {
    PlayerManager::Singleton()->changeTable(packet->tableIndex, packet->seat);
    // The message's own hold goes first, then a new one of kChangeTableHoldMs starts, so a release
    // belonging to this message cannot follow the new hold.
    NetManager::UnblockProcess(packet->GetPacketID());
    NetManager::BlockProcess(kChangeTableHoldMs);
    return 2;
}

int SCChangeNewTableHandle::Execute(SCChangeNewTable* packet, Player*) {
    PlayerManager::Singleton()->changeNewTable(packet->userId, packet->tableIndex, packet->seat);
    NetManager::UnblockProcess(packet->GetPacketID());
    return 2;
}

// ---- one player by user id ------------------------------------------------------------------

int SCCharmChangedHandle::Execute(SCCharmChanged* packet, Player*) {
    // The message carries the new total, not a difference, so it replaces the old charm. A user
    // the registry does not find is skipped.
    if (Player* p = PlayerManager::Singleton()->getPlayer(packet->userId)) p->getUserInfo().charm = packet->charm;
    return 2;
}

int SCCreditChangedHandle::Execute(SCCreditChanged* packet, Player*) {
    if (Player* p = PlayerManager::Singleton()->getPlayer(packet->userId)) p->creditChanged(packet->value1, packet->value2);
    return 2;
}

int SCFeatureChangedHandle::Execute(SCFeatureChanged* packet, Player*) {
    Player* p = PlayerManager::Singleton()->getPlayer(packet->userId);
    if (!p) return 2;
    p->setFeature(packet->feature);
    // The default is applied after the sent feature so that it has the last word for a player
    // whose info may not be shown.
    if (!p->canShowInfo()) p->setDefaultFeature();
    return 2;
}

int SCLevelUpHandle::Execute(SCLevelUp* packet, Player*) {
    Player* p = PlayerManager::Singleton()->getPlayer(packet->userId);
    if (!p) return 2;
    // The record is filled before levelUp() runs, so an override of that hook already reads the
    // new level and experience.
    p->getUserInfo().level = packet->level;
    p->getUserInfo().experience = packet->experience;
    p->getUserInfo().nextLevelExperience = packet->nextLevelExperience;
    p->levelUp();
    return 2;
}

int SCLoveHandle::Execute(SCLove* packet, Player*) {
    Player* p = PlayerManager::Singleton()->getPlayer(packet->userId);
    if (!p) return 2;
    // values[2] is not kept. refreshLove() comes last because an override should see all four
    // fields of the same message.
    p->m_wLove = packet->value;
    p->m_nLove1 = static_cast<int32_t>(packet->values[0]);
    p->m_nLove2 = static_cast<int32_t>(packet->values[1]);
    p->m_nLovePoints = static_cast<int32_t>(packet->values[3]);
    p->refreshLove();
    return 2;
}

int SCRankInfoHandle::Execute(SCRankInfo* packet, Player*) {
    Player* p = PlayerManager::Singleton()->getPlayer(packet->userId);
    if (!p) return 2;
    // These outlive the message as the player's own state. A later setUserData clears the rank
    // text but leaves the rank number and the title as they are.
    p->m_nRank = packet->rank;
    p->m_sRankText = packet->rankText;
    p->m_sHonourTitle = packet->title;
    return 2;
}

int SCReturnTableHandle::Execute(SCReturnTable* packet, Player*) {
    if (Player* p = PlayerManager::Singleton()->getPlayer(packet->userId)) {
        p->m_btPlaying = 1;
        p->returnTable(false);
    }
    // Released even when the user is not found; inside the branch, an unknown id would leave the
    // hold in place.
    NetManager::UnblockProcess(packet->GetPacketID());
    return 2;
}

// ---- one player by nickname -----------------------------------------------------------------

int SCGuildNameChangedHandle::Execute(SCGuildNameChanged* packet, Player*) {
    // Guild and gold messages name the player by nickname, not by user id, so they depend on the
    // record's nickname matching the sent one.
    Player* p = PlayerManager::Singleton()->getPlayer(packet->nickname);
    if (!p) return 2;
    copyField(p->getUserInfo().guildName, packet->guildName);
    copyField(p->getUserInfo().guildPosition, packet->guildPosition);
    return 2;
}

// Applies a signed change to one of three balances. For the own player it also builds a text:
// reason 11, currency 0 and change 500 give "充值到账", the gold name and "增加：500". Balances change
// without a layout too; only the currency's name is then missing.
int SCGoldChangedHandle::Execute(SCGoldChanged* packet, Player*) {
    Player* p = PlayerManager::Singleton()->getPlayer(packet->nickname);
    CommonLayout* layout = CommonLayout::singleton();
    if (p) {
        std::string name;
        CLIENTUSER& user = p->getUserInfo();
        switch (packet->currency) {
        case 0:
            user.gold = addChange(user.gold, packet->change);
            if (layout) name = layout->goldName;
            break;
        case 1:
            user.diamonds = addChange(user.diamonds, packet->change);
            if (layout) name = layout->diamondName;
            break;
        case 5:
            user.thirdCurrency = addChange(user.thirdCurrency, packet->change);
            if (layout) name = layout->wealthName;
            break;
        default:
            break;
        }
        // Another player's balance changes silently; the text and the refresh of the gold display
        // are for the own player.
        if (p == PlayerManager::Myself()) {
            std::string text = goldReasonText(packet->reason);
            if (packet->reason != kReasonNoText) {
                // A change of zero adds no amount. A loss is written without its sign, so -300
                // reads "减少：300"; widening before the negation keeps the lowest int value from
                // overflowing.
                if (packet->change > 0)
                    text += name + "增加：" + std::to_string(packet->change);
                else if (packet->change < 0)
                    text += name + "减少：" + std::to_string(-static_cast<long long>(packet->change));
            }
            // Of all the reasons, only a recharge opens the message box; the others show up
            // through the refreshed gold display.
            if (packet->reason == kReasonRecharge && layout && layout->m_pMsgBox)
                layout->m_pMsgBox->showMsg(text, true, false);
            if (layout) layout->updateGoldShow();
        }
    }
    // Outside the player check, so an unknown nickname still releases the hold.
    NetManager::UnblockProcess(packet->GetPacketID());
    return 2;
}

// ---- other ------------------------------------------------------------------------------------

int SCWinExpHandle::Execute(SCWinExp* packet, Player*) {
    // Nothing to add to while no own player exists.
    if (Player* me = PlayerManager::Myself())
        me->getUserInfo().experience += static_cast<uint32_t>(packet->experience);
    NetManager::UnblockProcess(packet->GetPacketID());
    return 2;
}

int SCGoldNameHandle::Execute(SCGoldName* packet, Player*) {
    CommonLayout* layout = CommonLayout::singleton();
    if (!layout) return 2;
    // The order of these pointers is the order of the names in the packet: gold, diamonds, wealth,
    // love. Changing one side alone would swap the labels.
    std::string* names[] = {&layout->goldName, &layout->diamondName, &layout->wealthName, &layout->loveName};
    for (int i = 0; i < 4; ++i) {
        // One byte longer than the field and zeroed, so a name that fills its whole field still
        // has an end when it is turned into a string.
        char text[sizeof packet->names[0] + 1] = {};
        std::memcpy(text, packet->names[i], sizeof packet->names[i]);
        *names[i] = text;
    }
    return 2;
}

int SCReliveHandle::Execute(SCRelive* packet, Player*) {
    if (CommonLayout* layout = CommonLayout::singleton()) layout->hideReliveMsg(packet->result);
    return 2;
}

int SCReliveMsgHandle::Execute(SCReliveMsg* packet, Player*) {
    if (CommonLayout* layout = CommonLayout::singleton())
        layout->showReliveMsg(packet->seconds, packet->reliveCount, packet->itemCounts, packet->itemNames);
    return 2;
}

int SCMessageBoxHandle::Execute(SCMessageBox* packet, Player*) {
    CommonLayout* layout = CommonLayout::singleton();
    if (!layout) return 2;
    // Comes before the text is examined, so the waiting display also goes away when the message
    // itself is not shown.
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
    // Codes below 250 show nothing. From 250 on the code picks a text by its distance: 252 gives
    // entry 2, the player who is offline or on another server.
    if (packet->first < 250) return 2;
    CommonLayout* layout = CommonLayout::singleton();
    if (layout && layout->m_pMsgBox)
        layout->m_pMsgBox->showMsg(std::string("添加队伍成员失败：") + kTexts[packet->first - 250], true, false);
    return 2;
}

int SCMerchantSayHandle::Execute(SCMerchantSay* packet, Player*) {
    CommonLayout* layout = CommonLayout::singleton();
    if (!layout) return 2;
    // The id is stored even when there is no dialog window, and SCMerchantDlgClose hides the
    // window without resetting it.
    layout->merchantDlgId = packet->dialogId;
    if (layout->m_pMerchantDlg) layout->m_pMerchantDlg->merchantSay(packet->name, packet->text ? packet->text : "");
    return 2;
}

int SCMerchantDlgCloseHandle::Execute(SCMerchantDlgClose*, Player*) {
    CommonLayout* layout = CommonLayout::singleton();
    if (layout && layout->m_pMerchantDlg) layout->m_pMerchantDlg->hide();
    return 2;
}

// ---- voice emotions ---------------------------------------------------------------------------

int SCVoiceEmotionHandle::Execute(SCVoiceEmotion* packet, Player*) {
    Player* sender = PlayerManager::Singleton()->getPlayer(packet->userId);
    CommonLayout* layout = CommonLayout::singleton();
    if (!sender || !layout || !layout->m_pEmotion) return 2;
    // One number carries two indexes, the quotient and the remainder by 256: 515 asks for 2 and 3.
    // A phrase that is not found plays nothing; otherwise its sound is played and its description
    // becomes the chat text.
    if (const VOICEEMOTION* phrase = layout->m_pEmotion->getEmotion(packet->emotion / 256, packet->emotion % 256))
        sender->playSound(phrase->sound.c_str(), phrase->description.c_str());
    return 2;
}

// ---- relief -----------------------------------------------------------------------------------

namespace {

// The room the player is in, the need of the broke and removal pay points.
int currentRoomId() {
    // Gives -1 when either the hall or its room list does not exist; quickPayRelief passes that
    // value on as it is.
    SceneHall* hall = SceneHall::singleton();
    WRoomList* list = hall ? hall->getRoomList() : nullptr;
    return list ? list->m_nRoomId : -1;
}

// Runs the quick payment of a pay point; false when it has no goods for the need.
bool quickPayRelief(int payPoint, PAYSHOPITEM* goods, bool* confirm) {
    *confirm = true;
    // The caller may read goods only after a true result, as the room removal case does for its
    // price and name.
    if (!QuickPayment::singleton()->selQuickPayGoods(payPoint, confirm, currentRoomId(), goods, false)) return false;
    return true;
}

constexpr int kReliefHoldMs = 1000;

} // namespace

// Kind 0 is a player out of gold, kind 1 a removal from the room, kind 2 news about the daily
// relief. Each path, an unknown kind or a missing box included, ends by placing the same hold.
// Answers to the relief box arrive in onReliefMsgClick.
int SCReliefHandle::Execute(SCRelief* packet, Player*) {
    CommonLayout* layout = CommonLayout::singleton();
    WReliefMsgBox* box = layout ? layout->m_pReliefMsgBox : nullptr;
    if (!box) {
        NetManager::BlockProcess(kReliefHoldMs);
        return 2;
    }
    PAYSHOPITEM goods;
    bool confirm = true;
    switch (packet->kind) {
    case 0:
        engine::log(" 破产!!");
        // The priced offer comes first even when the configuration asks for none.
        if (quickPayRelief(QPP_BROKE, &goods, &confirm)) {
            engine::log("快捷救济");
            // With an offer found, the payment takes over and the relief box stays closed; the box
            // below is the fallback.
            layout->QuickPay(QPP_BROKE, 0, true);
            break;
        }
        engine::log(" 救济==");
        // Both settings are made before the box opens, so they are in place by the time a click is
        // handled.
        box->setCancelFlag(1);
        box->setRallyMode(true);
        box->showMsg("您的金币已不足以进行下一场游戏，是否购买金币？", false, false, false, box,
                     &WReliefMsgBox::onReliefMsgClick, 0, false);
        break;
    case 1:
        engine::log(" 踢出房间!!");
        if (!quickPayRelief(QPP_ROOM_REMOVED, &goods, &confirm)) {
            box->showMsg(packet->text, true, false, true, box, &WReliefMsgBox::onReliefMsgClick, 0, false);
        } else {
            // The offer names the true price (fen as yuan with two decimals), asked or not.
            std::string text = std::string(packet->text) + "\n现在充<C=$0000FF>" + yuanText(goods.price) +
                               "元</>马上获得<C=$0000FF>" + goods.name + "</>。";
            // The last argument is true only here, where the text carries a priced offer; the
            // other calls in this handler pass false.
            box->showMsg(text, true, false, true, box, &WReliefMsgBox::onReliefMsgClick, 0, true);
        }
        break;
    case 2:
        // The picked flag tells what the counts answer. 2 only stores them, 1 reports a successful
        // claim, and 0 offers a purchase when nothing is left or asks whether to claim now. With
        // flag 0, left 0 leads to the purchase question and left 2 of 3 to "2 / 3". The flag is 0
        // after each branch.
        if (box->getPickedFlag() == 2) {
            // The threshold and the relief amount are taken over only in this branch; a claim
            // updates just the two counts.
            box->m_nThreshold = packet->value1;
            box->m_nReliefGold = packet->value2;
            box->m_btDailyCount = packet->perDay;
            box->m_btLeftToday = packet->left;
            // Called once the new counts are stored, so the hint can go by today's numbers.
            if (layout->m_pGiftBagCentre) layout->m_pGiftBagCentre->updataHintPoint();
            box->setPickedFlag(0);
        } else if (packet->left == 0 && box->getPickedFlag() == 0) {
            box->showMsg("您今日救济已经领完，是否购买金币？", true, false, true, box, &WReliefMsgBox::onReliefMsgClick,
                         0, false);
            engine::log("救济领完了 ");
        } else if (box->getPickedFlag() == 1) {
            if (layout->m_pGiftBagCentre) layout->m_pGiftBagCentre->setVisible(false);
            box->m_btDailyCount = packet->perDay;
            box->m_btLeftToday = packet->left;
            box->setBowlFlag(true);
            // Here value2 is the gold just received: 1000 with 2 left reads "金币 x 1000" and 2 more
            // claims today.
            if (layout->m_pMsgBox)
                layout->m_pMsgBox->showMsg(textf("成功领取救济! 金币 x %d,今日还可以领取%d次", packet->value2,
                                                   packet->left),
                                           true, false);
            box->setPickedFlag(0);
            engine::log("成功领取 ");
        } else {
            box->setBowlFlag(true);
            // The counts go straight from the packet into the question; this branch does not store
            // them in the box.
            box->showMsg(textf("您今日还可以领取 %d / %d 次救济，是否现在领取？", packet->left, packet->perDay), false,
                         true, true, box, &WReliefMsgBox::onReliefMsgClick, 0, false);
            box->setPickedFlag(0);
            engine::log("，是否现在领取 ");
        }
        break;
    default:
        break;
    }
    NetManager::BlockProcess(kReliefHoldMs);
    return 2;
}

}  // namespace Packets
