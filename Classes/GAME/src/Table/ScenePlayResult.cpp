// The five-seat round's result: unshown hands, the whole-table animation, gold, the chip flight
// from the losers through the table's centre to the winners, and the hand-off to the
// settlement window; the tidy-up when that window closes.
#include <cmath>
#include <cstdlib>

#include "Balance.h"
#include "CardParser.h"
#include "CommonLayout.h"
#include "Hall/SceneRoom.h"
#include "ImgFlag.h"
#include "LBaseSprite.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LSpriteEngine.h"
#include "Packets/TablePackets.h"
#include "PlayerManager.h"
#include "ScenePlay.h"
#include "TableNet.h"
#include "TimerSprite.h"
#include "WBalanceNew.h"
#include "WPlayerFace.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Armature.h"
#include "engine/Director.h"
#include "engine/Log.h"

namespace {
constexpr const char* kChipFile = "pic/iphone/game/goldChip.png";

// The room counts tournament points instead of gold.
bool countsPoints() {
    SceneRoom* room = SceneRoom::singleton();
    // Without a room the result is false, and gold is counted.
    return room && room->m_nMatchId != 0 && room->m_nMatchState == 2 && (room->m_btMatchFlag & 4);
}

// Gives world coordinates, from the gold label if there is one and otherwise from the face.
// Callers convert them into m_wBack's space before placing chips.
engine::Vec2 goldPoint(WPlayerFace* face) {
    if (!face) return engine::Vec2();
    LLabelTTF* gold = face->getGoldLabel();
    return gold ? gold->convertToWorldSpace(engine::Vec2()) : face->convertToWorldSpace(engine::Vec2());
}
} // namespace

// Works out the whole round at once and leaves the show to timers. m_flyGold carries the plan to
// the chip flight: negative is the number of chips a player gives, positive the number received.
void ScenePlay::gameOver(const Packets::GAMERESULT& result) {
    PlayerManager* players = PlayerManager::Singleton();
    // 1
    if (m_bankerSeat >= 0 && m_bankerSeat < kSeatCount && m_playerFace[m_bankerSeat])
        static_cast<WPKPlayerFace*>(m_playerFace[m_bankerSeat])->setLight(false, -1);
    if (Player* me = PlayerManager::Myself()) me->hideTimer();
    // Chips of the last round must go first, because FlyGoldBinStart appends to the same
    // m_goldChips list.
    FlyGoldBinClean();
    // 2
    const int count = result.count > Packets::kTableSeats ? static_cast<int>(Packets::kTableSeats) : result.count;
    long long winnings = 0;
    long long losses = 0;
    int bankerWin = -1;
    int othersWin = 0;
    for (int i = 0; i < count; ++i) {
        const Packets::GAMERESULTPLAYER& r = result.players[i];
        auto* p = static_cast<GamePlayer*>(players->getPlayer(r.userId));
        if (!p) continue;
        // Still -1 means this hand was not shown during the round, so cards and type are filled in
        // from the result before showNN reads them.
        if (p->m_nnType == -1) {
            p->m_nHandCount = 5;
            for (int c = 0; c < 5; ++c) p->m_Hand[c] = r.cards[c];
            p->m_nnType = r.cardType;
            p->m_boNiu = r.cardType >= 1 && r.cardType <= 10 ? 1 : 0;
            if (r.cardType == 0 && p != m_banker) {
                CardParser parser;
                parser.setCards(r.cards, 5);
                p->m_nnType = parser.NnCount();
                p->m_boNiu = 0;
            }
            p->m_btCardsShown = 1;
            showNN(p, 0);
        }
        // Reset for the whole round, so someone who neither won nor lost takes no part in the
        // flight.
        p->m_flyGold = 0;
        if (r.gold > 0)
            winnings += r.gold;
        else
            losses += r.gold;
        if (r.userId == result.bankerId)
            bankerWin = r.win;
        else
            othersWin += r.win;
    }
    // 3
    bool whole = false;
    for (engine::Armature* a : m_pAniTong) {
        if (a) a->setVisible(false);
    }
    // The banker beat everybody when the others' win marks add up to 0, and lost to everybody when
    // they add up to count - 1, such as 4 with five players. Two players are too few for the
    // animation, and bankerWin stays -1 if the banker was not found.
    if (count >= 3 && bankerWin == 1 && othersWin == 0) {
        playEffect("tongchi");
        if (m_pAniTong[1]) {
            m_pAniTong[1]->setVisible(true);
            m_pAniTong[1]->play(0);
        }
        whole = true;
    } else if (count >= 3 && bankerWin == 0 && othersWin == count - 1) {
        playEffect("tongpei");
        if (m_pAniTong[0]) {
            m_pAniTong[0]->setVisible(true);
            m_pAniTong[0]->play(0);
        }
        whole = true;
    }
    // 4: the chips given equal the chips received, which needs a loser to give them.
    int W = 0;
    int L = 0;
    GamePlayer* lastLoser = nullptr;
    for (int i = 0; i < count; ++i) {
        const Packets::GAMERESULTPLAYER& r = result.players[i];
        auto* p = static_cast<GamePlayer*>(players->getPlayer(r.userId));
        if (!p || r.gold <= 0 || winnings <= 0) continue;
        // About three chips per player are shared out by winnings, rounded up so that the smallest
        // winner still gets one. With five players, wins of 150 and 50 give 11.25 and 3.75, so 12
        // and 4 chips, and W is 16.
        p->m_flyGold = static_cast<int>(std::ceil(static_cast<float>(r.gold) / static_cast<float>(winnings) * 3.0f * count));
        W += p->m_flyGold;
    }
    for (int i = 0; i < count; ++i) {
        const Packets::GAMERESULTPLAYER& r = result.players[i];
        auto* p = static_cast<GamePlayer*>(players->getPlayer(r.userId));
        if (!p || r.gold >= 0 || losses >= 0) continue;
        // The losers split the W chips by their losses. Rounding up a negative number moves it
        // towards zero: losses of 100, 60 and 40 give -8, -4 and -3, so L is -15.
        p->m_flyGold = static_cast<int>(
            std::ceil(static_cast<float>(r.gold) / static_cast<float>(-losses) * static_cast<float>(W)));
        L += p->m_flyGold;
        lastLoser = p;
    }
    // The chips lost to rounding go to the last loser. With W at 16 and L at -15, one more is
    // taken and -3 becomes -4, which makes both sides 16.
    if (lastLoser && -L < W) lastLoser->m_flyGold -= W + L;
    // 5
    for (int seat = 0; seat < kSeatCount; ++seat)
        if (Player* p = players->getSeat(seat)) p->gameOver();
    const bool points = countsPoints();
    for (int i = 0; i < count; ++i) {
        const Packets::GAMERESULTPLAYER& r = result.players[i];
        Player* p = players->getPlayer(r.userId);
        // Players without a seat at this table keep their figures untouched.
        if (!p || p->getRelativeSeat() < 0) continue;
        if (points)
            p->setMatchScore(addChange(p->getMatchScore(), r.gold));
        else
            p->getUserInfo().gold = addChange(p->getUserInfo().gold, r.gold);
        if (r.gold > 0)
            p->getUserInfo().wins += 1;
        else
            p->getUserInfo().losses += 1;
        int seat = p->getRelativeSeat();
        if (seat < kSeatCount && m_playerFace[seat]) m_playerFace[seat]->setPlayer(p);
    }
    if (CommonLayout* common = CommonLayout::singleton()) common->updateGoldShow();
    // 6
    const int d = whole ? 1000 : 1;
    LBaseSprite* fly = LBaseSprite::create(nullptr, nullptr, nullptr);
    if (fly) {
        fly->setOnDead(this, &ScenePlay::FlyGoldBinStart);
        fly->setLifeLen(d);
    }
    // The window gets its figures now, before balanceTimer opens it.
    if (m_pBalance) m_pBalance->setResult(result);
    LBaseSprite* open = LBaseSprite::create(nullptr, nullptr, nullptr);
    if (open) {
        open->setOnDead(this, &ScenePlay::balanceTimer);
        open->setLifeLen(d + 3000);
    }
    TableNet::hold(d + 3000);
}

void ScenePlay::balanceTimer(LBaseSprite* t) {
    if (ranOut(t) && m_pBalance) m_pBalance->showBalance();
}

// First half of the flight: creates one hidden chip for each one a loser gives, then sends them to
// the centre. It also counts the winners for FlyGoldBinEnd. A null timer starts it at once.
void ScenePlay::FlyGoldBinStart(LBaseSprite* t) {
    if (t && !ranOut(t)) return;
    PlayerManager* players = PlayerManager::Singleton();
    m_chipWinners = 0;
    for (int seat = kSeatCount - 1; seat >= 0; --seat) {
        auto* p = static_cast<GamePlayer*>(players->getSeat(seat));
        if (!p) continue;
        if (p->m_flyGold < 0) {
            engine::Vec2 from = m_wBack->convertToNodeSpace(goldPoint(m_playerFace[seat]));
            for (int c = 0; c < -p->m_flyGold; ++c) {
                LImage* chip = LImage::create();
                if (!chip) continue;
                chip->setAutoSize(false);
                chip->setCenter(true);
                chip->loadImage(kChipFile);
                chip->setContentSize(engine::Size(30, 30));
                chip->setVisible(false);
                chip->setPosition(from);
                m_wBack->addChild(chip, 900);
                // The list is how FlyGoldBinClean finds the chips again to give up their creation
                // reference.
                m_goldChips.push_back(chip);
            }
        } else if (p->m_flyGold > 0) {
            ++m_chipWinners;
        }
    }
    // Without chips there is no last one to trigger the second half, so the flight ends here.
    if (m_goldChips.empty()) return;
    engine::Size design = engine::Director::getInstance()->getWinSize();
    for (size_t i = 0; i < m_goldChips.size(); ++i) {
        LImage* chip = m_goldChips[i];
        // Scatters the chips over a patch of 100 by 60 around the centre, so that they do not lie
        // on one point.
        engine::Vec2 to(design.width / 2 - 50 + static_cast<float>(std::rand() % 100),
                        design.height / 2 - 30 + static_cast<float>(std::rand() % 60));
        // Just the last chip carries the pause and the callback, so FlyGoldBinEnd runs once per
        // flight, 0.8 seconds after the chips arrive.
        const bool last = i + 1 == m_goldChips.size();
        chip->runAction(engine::Sequence::create(
            engine::Show::create(), engine::MoveTo::create(0.5f, to), last ? engine::Delay::create(0.8f) : nullptr,
            last ? engine::Callback::create(this, &ScenePlay::FlyGoldBinEnd) : nullptr));
    }
}

// A chip's own action may not remove it: the clean-up runs from a timer right after.
void ScenePlay::cleanChipsLater() {
    LBaseSprite* t = LBaseSprite::create(nullptr, nullptr, nullptr);
    if (!t) return;
    t->setOnDead(this, &ScenePlay::cleanChipsTimer);
    t->setLifeLen(1);
}

void ScenePlay::cleanChipsTimer(LBaseSprite* t) {
    if (ranOut(t)) FlyGoldBinClean();
}

// Second half of the flight: hands the pile out to the winners in seat order, with next running on
// through the list from one winner to the next.
void ScenePlay::FlyGoldBinEnd() {
    if (m_chipWinners < 1) {
        cleanChipsLater();
        return;
    }
    PlayerManager* players = PlayerManager::Singleton();
    engine::Size design = engine::Director::getInstance()->getWinSize();
    size_t next = 0;
    for (int seat = 0; seat < kSeatCount && next < m_goldChips.size(); ++seat) {
        auto* p = static_cast<GamePlayer*>(players->getSeat(seat));
        if (!p || p->m_flyGold <= 0) continue;
        engine::Vec2 target = m_wBack->convertToNodeSpace(goldPoint(m_playerFace[seat]));
        --m_chipWinners;
        size_t take = static_cast<size_t>(p->m_flyGold);
        // The last winner takes whatever is left, so no chip stays in the centre. With 16 chips,
        // the first winner takes 12 and the second the remaining 4.
        if (m_chipWinners < 1 || next + take > m_goldChips.size()) take = m_goldChips.size() - next;
        const bool own = p == PlayerManager::Myself();
        for (size_t k = 0; k < take; ++k, ++next) {
            LImage* chip = m_goldChips[next];
            engine::Vec2 mid(design.width / 2 - 25 + static_cast<float>(std::rand() % 50),
                             design.height / 2 - 15 + static_cast<float>(std::rand() % 30));
            const bool lastChip = next + 1 == m_goldChips.size();
            // Chips leave a tenth of a second apart: the twelfth starts after 1.1 seconds and
            // lands at 1.7. The player's own first chip starts the win animation as it lands.
            chip->runAction(engine::Sequence::create(
                engine::Delay::create(0.1f * static_cast<float>(k)), engine::MoveTo::create(0.1f, mid),
                engine::MoveTo::create(0.5f, target),
                own && k == 0 ? engine::Callback::create(this, &ScenePlay::showMyWinAction) : nullptr,
                engine::Hide::create(), lastChip ? engine::Callback::create(this, &ScenePlay::cleanChipsLater) : nullptr));
        }
    }
}

// Stopping the actions first keeps a pending callback from firing for a chip that is being taken
// away. The creation reference goes while the parent still holds the chip, and the list is emptied
// because its pointers are no longer good afterwards.
void ScenePlay::FlyGoldBinClean() {
    for (LImage* chip : m_goldChips) {
        chip->stopAllActions();
        chip->giveUpCreationReference();
        chip->removeFromParent();
    }
    m_goldChips.clear();
}

void ScenePlay::showMyWinAction() {
    if (!m_pAniWin) return;
    m_pAniWin->setVisible(true);
    m_pAniWin->play(0);
}

// The table is tidied when the window closes, while the events are cleared both when it opens and
// when it closes.
void ScenePlay::onBalanceVisible(LControl*, bool visible) {
    if (!visible) {
        SceneGame::killAllSprites();
        hideNNDisplays();
        if (m_pImgLordFan) m_pImgLordFan->setVisible(false);
    }
    clearEvents();
}
