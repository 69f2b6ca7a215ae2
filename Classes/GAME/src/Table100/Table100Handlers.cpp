// The server messages that drive the hundred-player table.
#include "Table100Handlers.h"

#include <cstring>

#include "Balance.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LListView.h"
#include "LWindow.h"
#include "NNCardSprite.h"
#include "Packets/AllPackets.h"
#include "Player.h"
#include "PlayerManager.h"
#include "ScenePlay2.h"
#include "StringUtil.h"
#include "Table/TableNet.h"
#include "WBetSeat.h"
#include "engine/Log.h"

namespace Packets {

namespace {

// Every handler ends so: its own hold released (not the game over's), the watchdog cleared.
int done(unsigned short id) {
    // Takes the message's own id, so a hold kept under another id stays in place. The early
    // returns for a missing table or a rejected bet come through here too, since a message that is
    // dropped must still be finished.
    TableNet::release(id);
    TableNet::clearWatchdog();
    return 2;
}

// The table, or null (logged) when the message came to another scene.
ScenePlay2* table(const char* name) {
    ScenePlay2* t = ScenePlay2::singleton();
    if (!t) engine::log("%s: no hundred-player table; dropped", name);
    return t;
}

// The name fields are fixed arrays that may be filled to the last byte with no terminator, so the
// length is bounded by the field size instead of searching for a zero past its end.
std::string text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// An id of 0 stands for no user and matches nobody, so an empty banker place is not taken for the
// own player. Without a player object the answer is false as well.
bool isMe(int32_t userId) {
    Player* me = PlayerManager::Myself();
    return me && userId != 0 && me->getUserId() == userId;
}

void setPlaying(uint8_t playing) {
    if (Player* me = PlayerManager::Myself()) me->m_btPlaying = playing;
}

// Passes over an area whose seat is null, so it can be called with any of the seats absent.
void enableAreas(ScenePlay2* t, bool on) {
    for (int a = 0; a < ScenePlay2::kAreas; ++a)
        if (WBetSeat* s = t->getBetSeat(a)) s->setEnabled(on);
}

}  // namespace

// Opens a betting round: the scene is cleared before tsStart is set and the timer started. The
// banker's round count is raised here on the client; code 4 of SCRobBankerHandle later replaces it
// with the server's number.
int SCStartGameHandle100::Execute(SCStartGame100* packet, Player*) {
    engine::log("SCStartGameHandle--");
    if (ScenePlay2* t = table("SCStartGameHandle--")) {
        t->clearScene();
        t->setTableState(tsStart);
        t->showTimer(packet->seconds, true);
        t->updateSelfLimitChip();
        ++t->m_banker.rounds;
        t->updateBankerInfo();
        setPlaying(1);
    }
    return done(packet->GetPacketID());
}

int SCGameOverHandle100::Execute(SCGameOver100* packet, Player*) {
    engine::log("SCGameOverHandle--");
    ScenePlay2* t = table("SCGameOverHandle--");
    // With no table there is no settlement window to give the hold back, so the message is
    // finished at once instead of being held.
    if (!t) return done(packet->GetPacketID());
    t->showTimer(packet->seconds, true);
    // The settlement window loads the banker's picture from this copy, so a later change of
    // m_sBankerPic does not change what showBalance() shows. It has to be taken before the window
    // is filled.
    t->m_sBankerPicCopy = t->m_sBankerPic;
    t->gameOver(packet);
    Player* me = PlayerManager::Myself();
    if (me) me->getUserInfo().gold = addChange(me->getUserInfo().gold, packet->goldChange);
    t->updateSelfGold();
    // The banker's result counts as the own one when the player holds the bank. With isBanker set,
    // bankerResult -300 and result 0, shown is -300 and the loss sound plays; a result of exactly
    // 0 plays neither sound.
    const int32_t shown = packet->isBanker ? packet->bankerResult : packet->result;
    if (shown > 0) t->playEffect("sndwin");
    if (shown < 0) t->playEffect("sndlost");
    t->m_nMyLastResult = shown;
    t->chipsBalanceAction();
    t->m_banker.gold = addChange(t->m_banker.gold, packet->bankerResult);
    t->m_banker.lastResult = packet->bankerResult;
    t->m_banker.totalResult = addChange(t->m_banker.totalResult, packet->bankerResult);
    t->updateBankerInfo();
    t->addToHistoryList();
    setPlaying(0);
    // Only the watchdog is cleared here. Calling done() would release this message's own hold,
    // which has to last while the result is on screen.
    TableNet::clearWatchdog();
    // The settlement window releases 171 when it closes; the byte paces the next message.
    TableNet::hold(packet->seconds);
    return 2;
}

// Books one chip on one area. Every accepted bet raises the seat's and the table's overall totals;
// an own bet also raises the own totals and is taken from the player's gold. An own chip worth 100
// thus adds 100 to both sums of the seat, while another player's adds it only to the overall one.
int SCBetHandle::Execute(SCBet* packet, Player*) {
    engine::log("SCBetHandle--");
    ScenePlay2* t = table("SCBetHandle--");
    if (!t) return done(packet->GetPacketID());
    const unsigned area = packet->area();
    // Both values come from the message and are used as indexes, the chip into m_chipValues and
    // the area for the seat, so they are checked before either lookup. The area is compared
    // unsigned, which leaves no negative case to test.
    if (area >= static_cast<unsigned>(ScenePlay2::kAreas) || packet->chip >= ScenePlay2::kChips) {
        engine::log("SCBetHandle: area %u or chip %u outside the table; dropped", area, packet->chip);
        return done(packet->GetPacketID());
    }
    const int32_t value = t->m_chipValues[packet->chip];
    WBetSeat* seat = t->getBetSeat(static_cast<int>(area));
    if (packet->isOwn()) {
        seat->addMyBetGold(value);
        t->m_nMyBetsTotal += value;
        // The value is widened before the minus sign, so the negation cannot overflow 32 bits.
        if (Player* me = PlayerManager::Myself()) me->getUserInfo().gold = addChange(me->getUserInfo().gold, -static_cast<long long>(value));
        t->updateSelfGold();
        t->updateSelfLimitChip();
    }
    seat->addAllBetGold(value);
    t->m_nAllBetsTotal += value;
    t->playEffect("addgold");
    t->chipsAction(packet->chip, packet->isOwn() ? 1 : 0, static_cast<int>(area));
    t->btnChipControl();
    return done(packet->GetPacketID());
}

// Handles the answers about the bank, told apart by code(): 2 queues a player, 3 takes one out of
// the queue, 4 installs a banker, 5 empties the place, and 8 shows the pay hint. Codes 6, 9 and 10
// are only logged in the switch. Whatever the code, onRobBankerAnswer() and updateBankerInfo() run
// afterwards, so they see the banker data already changed.
int SCRobBankerHandle::Execute(SCRobBanker* packet, Player*) {
    engine::log("SCRobBankerHandle--");
    ScenePlay2* t = table("SCRobBankerHandle--");
    if (!t) return done(packet->GetPacketID());
    // Bit 7 of value carries the sex, apart from the lower bits: 0x85 gives 1 and 0x05 gives 0.
    const int sex = (packet->value >> 7) & 1;
    engine::log("sex = %d", sex);
    const std::string name = text(packet->name, sizeof packet->name);
    const unsigned code = packet->code();
    switch (code) {
    case 2:
        // The present count is passed as the position, so with three entries the new one gets 3,
        // the next free index. Without a list the position is 0.
        t->addToBankerList(name.c_str(), packet->gold, t->getBankerList() ? t->getBankerList()->getCount() : 0);
        engine::log("申请坐庄成功");
        break;
    case 3:
        t->delOnBankerList(name.c_str(), -1);
        engine::log("取消成功");
        break;
    case 4: {
        // The figures are overwritten, not added to, so totals kept on the client since the last
        // change of banker give way to the server's.
        BANKERINFO& b = t->m_banker;
        b.userId = packet->userId;
        b.name = name;
        b.gold = packet->gold;
        b.rounds = packet->deals;
        b.value = packet->value2;
        b.lastResult = packet->lastResult;
        b.totalResult = packet->totalResult;
        t->showBankerImg(sex);
        t->btnChipControl();
        engine::log("---上庄---%s - %d", name.c_str(), packet->userId);
        // Whoever has become banker no longer waits for the bank, so the name leaves the queue.
        t->delOnBankerList(name.c_str(), -1);
        LImage* none = t->getNoBankerImage();
        // A user id of 0 also arrives under this code and means that nobody holds the bank; the
        // image for an empty bank is then shown and made touchable. With a real banker it is
        // hidden and its touch switched off, so that it does not take touches while unseen.
        if (packet->userId != 0) {
            if (none) {
                none->setVisible(false);
                none->setCanTouch(false);
            }
            // The betting areas are not opened for a player who is the banker.
            if (!isMe(packet->userId)) enableAreas(t, true);
        } else if (none) {
            none->setVisible(true);
            // Centres the image across a width of 960 and keeps its height: an image 300 wide gets
            // x = 330.
            none->setPosition(engine::Vec2((960 - none->getContentSize().width) / 2, none->getPosition().y));
            none->setCanTouch(true);
        }
        break;
    }
    case 5: {
        BANKERINFO& b = t->m_banker;
        // The whole record returns to its defaults first; the name has to be set after this or it
        // would be wiped again.
        b = BANKERINFO();
        b.name = "无人坐庄";
        engine::log("无人坐庄");
        t->showBankerImg(sex);
        break;
    }
    case 8:
        engine::log("缺钱!!");
        if (LWindow* hint = t->getPayHint()) hint->setVisible(true);
        break;
    case 6:
        engine::log("RBFailIsBanker");
        break;
    case 9:
        engine::log("RBFailExists");
        break;
    case 10:
        engine::log("CRBFailNoExists");
        break;
    default:
        engine::log("default");
        break;
    }
    t->onRobBankerAnswer(code);
    t->updateBankerInfo();
    return done(packet->GetPacketID());
}

int SCStateHandle::Execute(SCState* packet, Player*) {
    engine::log("SCStateHandle--");
    if (ScenePlay2* t = table("SCStateHandle--")) {
        engine::log("下注筹码已满，禁止继续下注::%d", packet->value);
        t->btnChipControl();
        t->showTimer(3, false);
        // Areas are closed only while the table is in the betting state; in other states they are
        // left as they are.
        if (t->getTableState() == tsStart) enableAreas(t, false);
    }
    return done(packet->GetPacketID());
}

// Stores the dealing time in milliseconds, so 15 seconds become 15000, and resets m_nDealStarted
// to 0. The cards and the order card are in place before the state changes to tsDeal.
int SCDealHandle::Execute(SCDeal* packet, Player*) {
    engine::log("SCDealHandle--");
    if (ScenePlay2* t = table("SCDealHandle--")) {
        t->m_nDealTime = packet->seconds * 1000;
        t->showTimer(packet->seconds, false);
        t->m_btOrderCard = packet->orderCard;
        // An order card of 0 means none was sent. The flag is only ever raised here, and
        // SCGameInfoHandle reads it to choose how to show a deal already under way.
        if (packet->orderCard != 0) t->m_bOrderCardKnown = true;
        t->m_nDealStarted = 0;
        t->setCards(packet->cards);
        t->setTableState(tsDeal);
    }
    return done(packet->GetPacketID());
}

// Rebuilds the table from one snapshot, and the numbered steps depend on their order. The chip
// values are stored in step 2 because step 7 splits the bets by them, and the scene is cleared in
// step 6 before step 7 fills the seats and lays chips.
int SCGameInfoHandle::Execute(SCGameInfo* packet, Player*) {
    engine::log("SCGameInfoHandle--");
    ScenePlay2* t = table("SCGameInfoHandle--");
    if (!t) return done(packet->GetPacketID());
    // 1
    t->m_nMaxBet = packet->maxBet;
    engine::log("最大下注额 %d", packet->maxBet);
    t->m_nBankerMinGold = packet->bankerGold;
    if (LLabelTTF* hint = t->getGoldHint())
        hint->setCaption(("本房间需金币大于" + getNumW(packet->bankerGold, true, true) + "才能上庄!").c_str());
    // 2
    std::memcpy(t->m_chipValues, packet->chips, sizeof t->m_chipValues);
    int shown = 0;
    for (int i = 0; i < 5; ++i) {
        engine::log("chipvalue : %d ", packet->chips[i]);
        LButton* b = t->getChipButton(i);
        const bool on = packet->chips[i] <= packet->maxBet;
        if (b) b->setVisible(on);
        if (on) ++shown;
    }
    // One button past the number of chips within the limit is shown as well. With chips 100, 500,
    // 1000, 5000, 10000 and a limit of 1000, three qualify and button 3 appears too. With all five
    // shown there is no further button, hence the test.
    if (shown < 5)
        if (LButton* b = t->getChipButton(shown)) b->setVisible(true);
    // 3
    t->m_vHistory.clear();
    // At most ten results are taken and -1 ends them early: 3, 5, -1 gives two entries.
    for (int i = 0; i < 10 && packet->history[i] != -1; ++i) t->m_vHistory.push_back(static_cast<uint32_t>(packet->history[i]));
    t->updateHistoryList();
    // 4
    t->m_nMyBetsTotal = 0;
    // The sum starts from 0 just above, so a repeated snapshot does not count the own bets twice.
    for (int a = 0; a < 4; ++a) t->m_nMyBetsTotal += packet->myBets[a];
    t->updateSelfLimitChip();
    // 5
    t->setTableState(packet->state);
    // 6
    const int seconds = packet->m_btTime;
    switch (packet->state) {
    case tsDeal:
        t->clearScene();
        t->m_nDealTime = seconds * 1000;
        t->setCards(packet->cards);
        if (seconds) t->showTimer(seconds, false);
        // With 12 seconds or more left and a known order card the deal starts from its beginning.
        // Otherwise the hands are created already open.
        if (seconds > 11 && t->m_bOrderCardKnown) {
            t->m_nDealStarted = 0;
        } else {
            engine::log("pPacket->m_btTime < 12");
            t->m_nDealStarted = 1;
            for (int h = 0; h < ScenePlay2::kHands; ++h) {
                NNCardSprite* s = NNCardSprite::create(t->getBack());
                t->m_hands[h] = s;
                if (!s) continue;
                s->recordCreationReference();
                // The array holds five cards for each hand in a row, then one further value per
                // hand from index 25. Hand 2 reads entries 10 to 14 and entry 27.
                s->setCard(static_cast<uint8_t>(h), t->m_roundCards + h * 5, 0, 0, t->m_roundCards[25 + h]);
                s->setState(NNCARD_OPEN);
            }
            t->setTableState(tsDeal);
        }
        engine::log("定序牌： %x", t->m_btOrderCard);
        break;
    case tsBalance:
        t->clearChips();
        engine::log("tsBalance");
        if (seconds) t->showTimer(seconds, false);
        break;
    case tsStart:
        engine::log("下注阶段");
        t->clearScene();
        if (seconds) t->showTimer(seconds, true);
        break;
    default:
        if (seconds) t->showTimer(seconds, false);
        break;
    }
    // 7
    if (packet->state == tsStart || packet->state == tsDeal) {
        for (int a = 0; a < 4; ++a) {
            WBetSeat* seat = t->getBetSeat(a);
            // The amounts are set, not added, because the snapshot carries whole sums and not
            // single bets.
            seat->setMyBetGold(packet->myBets[a]);
            seat->setAllBetGold(packet->allBets[a]);
        }
        engine::log("生成筹码");
        for (int a = 0; a < 4; ++a) {
            // The total takes the full bet, even where the chip cap stops the sprites early.
            t->m_nAllBetsTotal += packet->allBets[a];
            engine::log("方位%d筹码%d", a, packet->allBets[a]);
            int32_t remaining = packet->allBets[a];
            // Splits the bet from chip 3 downwards. With chip values 1, 10, 100 and 1000 and a bet
            // of 250, 1000 is passed over, 100 gives two chips and leaves 50, and 10 gives five
            // and leaves 0.
            for (int chip = 3; chip >= 0 && t->m_chipCount[a] <= ScenePlay2::kChipCap; --chip) {
                const int32_t value = t->m_chipValues[chip];
                // A value of 0 would divide by 0; the cap ends the loop, not each sprite.
                if (value <= 0 || remaining <= 0 || value >= remaining) continue;
                int32_t n = remaining / value;
                remaining %= value;
                engine::log("有合适的筹码");
                char sound[16];
                // The sound is named after the chip index, so chip 2 plays "bet2". It plays once
                // for each chip value used, not once for each sprite.
                std::snprintf(sound, sizeof sound, "bet%d", chip);
                t->playEffect(sound);
                for (int32_t k = 0; k < n && t->m_chipCount[a] <= ScenePlay2::kChipCap; ++k) t->chipsAction(chip, 0, a);
            }
        }
    }
    // 8
    setPlaying(packet->state != tsIdle && packet->state != tsBalance ? 1 : 0);
    return done(packet->GetPacketID());
}

// Replaces the queue as a whole: the old entries go first, so a repeated message does not double
// them.
int SCBankerListHandle::Execute(SCBankerList* packet, Player*) {
    engine::log("SCBankerListHandle--");
    if (ScenePlay2* t = table("SCBankerListHandle--")) {
        if (LListView* list = t->getBankerList()) list->clean();
        t->boOnBankerList(false);
        // Names and gold arrive as two lists matched by index; the shorter length bounds the loop,
        // so neither is read past its end.
        const size_t n = std::min(packet->names.size(), packet->golds.size());
        for (size_t i = 0; i < n; ++i)
            t->addToBankerList(packet->names[i].c_str(), packet->golds[i], static_cast<int32_t>(i));
    }
    return done(packet->GetPacketID());
}

// Returns the table to idle, with the chips removed before the state changes and the rest of the
// scene cleared after it.
int SCIdleHandle::Execute(SCIdle* packet, Player*) {
    engine::log("SCIdleHandle--");
    if (ScenePlay2* t = table("SCIdleHandle--")) {
        t->showTimer(packet->seconds, true);
        t->clearChips();
        t->setTableState(tsIdle);
        t->clearScene();
        engine::log("idle Tinme %d", packet->seconds);
    }
    return done(packet->GetPacketID());
}

int SCRobBankerGoldHandle::Execute(SCRobBankerGold* packet, Player*) {
    engine::log("SCRobBankerHandle--");
    // Changes the gold of a queue entry found by name. The temporary string lives until the call
    // returns, so the pointer stays valid during it.
    if (ScenePlay2* t = table("SCRobBankerHandle--"))
        t->setBankerListGold(text(packet->name, sizeof packet->name).c_str(), packet->gold);
    return done(packet->GetPacketID());
}

}  // namespace Packets
