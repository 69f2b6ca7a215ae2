// The hundred-player table's chips: the chip buttons and their limits, the bet touch, the chip
// sprites on the areas and their flights at the settlement.
#include "ScenePlay2.h"

#include <cstdio>
#include <cstdlib>

#include "LButton.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LWindow.h"
#include "NetError.h"
#include "Packets/Table100Packets.h"
#include "Player.h"
#include "PlayerManager.h"
#include "Table/TableNet.h"
#include "WBalance.h"
#include "WBetSeat.h"
#include "WPlayerInfo.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Armature.h"
#include "engine/Director.h"
#include "engine/Log.h"

namespace {

bool isMe(int32_t userId) {
    Player* me = PlayerManager::Myself();
    return me && userId != 0 && me->getUserId() == userId;
}

// A random offset in 0 .. range - 1; 0 when the range is empty.
int randomBelow(int range) { return range >= 1 ? std::rand() % range : 0; }

}  // namespace

// -1 stands for no chosen chip, and onBackTouchBegan then sends no bet. m_nLastChosenChip is left
// alone, so btnChipControl can bring the player's choice back in the next betting phase.
void ScenePlay2::stopBtnChip() {
    if (m_imgHalo) m_imgHalo->setVisible(false);
    engine::log("btnhalo 2");
    m_nChipPrice = -1;
}

// Returns 1 if a further stake would break one of three limits: the player's own maximum, a tenth
// of the banker's gold for all bets together, or the player's cover for a ninefold loss.
int ScenePlay2::boOverMaxBet(int gold) {
    // 64 bits: nine times a server-sized stake passes 2^31.
    const long long g = gold;
    // With a maximum of 1000 and 900 already bet, 100 more still passes and 101 does not.
    if (static_cast<long long>(m_nMaxBet) - m_nMyBetsTotal < g) return 1;
    // All bets must stay below a tenth of the banker's gold, and reaching it is refused too: with
    // 100000 gold and 9000 on the table, another 1000 is too much.
    if (static_cast<long long>(m_nAllBetsTotal) + g >= m_banker.gold / 10) {
        engine::log("%d 超出 庄家承受限额 %d", m_nAllBetsTotal, m_banker.gold / 10);
        return 1;
    }
    if (Player* me = PlayerManager::Myself()) {
        // What is left after this stake must cover nine times all of the player's bets. With 1000
        // gold and no bets, 100 passes (900 against 900) and 101 fails (909 against 899).
        if ((static_cast<long long>(m_nMyBetsTotal) + g) * 9 > static_cast<long long>(me->getUserInfo().gold) - g) {
            engine::log("超出 自己金币 限额");
            return 1;
        }
    }
    return 0;
}

// Decides which chips can be used now and which one is selected. It has to run again whenever the
// table state, the banker or the bet totals change, because the limits depend on all of them.
void ScenePlay2::btnChipControl() {
    const bool banker = isMe(m_banker.userId);
    if (m_imgIsBanker) {
        m_imgIsBanker->setVisible(banker);
        if (banker)
            m_imgIsBanker->setPosition(engine::Vec2((960 - m_imgIsBanker->getContentSize().width) / 2,
                                                    m_imgIsBanker->getPosition().y));
    }
    if (m_tableState == tsStart) {
        engine::log("btnChipControl   ==  tsStart");
        if (m_banker.userId != 0 && !banker) {
            // Starts from the player's own last choice, which may have been replaced by a smaller
            // chip while it was over the limit.
            if (m_nLastChosenChip >= 0) m_nChipPrice = m_nLastChosenChip;
            // Going down from the highest index means that, when the chosen chip is refused, the
            // next lower one that passes takes its place.
            for (int n = 4; n >= 0; --n) {
                LButton* b = m_btnChip[n];
                if (!b) continue;
                if (boOverMaxBet(m_chipValues[n])) {
                    b->setEnabled(false);
                    if (m_nChipPrice == n) m_nChipPrice = -1;
                    if (n == 0) stopBtnChip();
                } else {
                    b->setEnabled(true);
                    if (m_nChipPrice < 0) {
                        // With the flag at 0, onBtnChipClick does not record this choice as the
                        // player's. If he chose chip 4 and only 2 and below pass, chip 2 is
                        // selected but 4 stays remembered.
                        m_btAutoChoice = 0;
                        onBtnChipClick(b, engine::Vec2());
                        m_btAutoChoice = 1;
                    } else if (m_nChipPrice == n) {
                        onBtnChipClick(b, engine::Vec2());
                    }
                }
            }
        } else {
            // The banker himself cannot bet, and nobody can while the seat is empty, so all chips
            // are disabled.
            if (m_imgHalo) m_imgHalo->setVisible(false);
            engine::log("btnhalo 1");
            for (int n = 0; n < 5; ++n)
                if (m_btnChip[n]) m_btnChip[n]->setEnabled(false);
        }
    } else {
        for (int n = 0; n < 5; ++n)
            if (m_btnChip[n]) m_btnChip[n]->setEnabled(false);
        // Outside the betting phase the selection is dropped as well, so a touch on an area sends
        // nothing.
        stopBtnChip();
    }
    if (m_wChipBtn) m_wChipBtn->setVisible(true);
}

// Selects the chip whose button is the sender, both for real clicks and for calls from
// btnChipControl. The old selection is cleared first, so an unknown sender leaves no chip chosen.
void ScenePlay2::onBtnChipClick(LControl* sender, const engine::Vec2&) {
    engine::log("选了筹码");
    stopBtnChip();
    int index = -1;
    for (int i = 0; i < kChips; ++i)
        if (sender && sender == m_btnChip[i]) index = i;
    if (index < 0) {
        engine::log("没有对应的筹码");
        stopBtnChip();
        return;
    }
    m_nChipPrice = index;
    if (m_btAutoChoice == 1) m_nLastChosenChip = index;
    LButton* b = m_btnChip[index];
    if (m_imgHalo) {
        m_imgHalo->setVisible(b->isEnabled());
        if (b->isEnabled()) engine::log(" 2 == btnhalo ");
        const engine::Size size = b->getContentSize();
        // Half the button's size is added to its position to put the halo on the middle of the
        // chip.
        m_imgHalo->setPosition(b->getPosition() + engine::Vec2(size.width / 2, size.height / 2));
    }
    engine::log(" 光圈显示");
}

// Finds the touched area and sends a bet there if a chip is chosen and at least 1 of the limit is
// left. The area flashes even when no bet can be sent. Its borders do not count as inside.
void ScenePlay2::onBackTouchBegan(LControl*, const engine::Vec2& p) {
    m_touchPoint = p;
    for (int a = 0; a < kAreas; ++a) {
        WBetSeat* seat = m_betSeat[a];
        const engine::Vec2 at = seat->getPosition();
        const engine::Size size = seat->getSize();
        if (!(p.x > at.x && p.x < at.x + size.width && p.y > at.y && p.y < at.y + size.height)) continue;
        seat->setFlashing(1);
        m_btTouchedArea = static_cast<uint8_t>(a);
        if (m_nChipPrice >= 0 && static_cast<long long>(m_nMaxBet) - m_nMyBetsTotal >= 1) {
            Packets::CSBet bet;
            bet.area = static_cast<uint8_t>(a);
            bet.chip = getChipPrice();
            // This is just the request: no chip is drawn and no total is changed here.
            TableNet::send(&bet, true);
            engine::log("下注");
            m_flightStart = p;
        } else {
            break;
        }
    }
}

void ScenePlay2::onBackTouchEnd(LControl*, const engine::Vec2&) {
    // Flashing is ended on all seats, since the finger may have moved off the one it first
    // touched.
    for (WBetSeat* s : m_betSeat) s->setFlashing(0);
    if (m_wAppBanker) m_wAppBanker->setVisible(false);
    if (m_pPlayerInfo) m_pPlayerInfo->setVisible(false);
}

void ScenePlay2::updateSelfLimitChip() {
    const long long remaining = static_cast<long long>(m_nMaxBet) - m_nMyBetsTotal;
    if (m_lbLimit) {
        std::string text = "剩余下注额：" + getNum(remaining, 4);
        m_lbLimit->setCaption(text.c_str());
        if (remaining != 0) {
            m_lbLimit->setColor(engine::Color3B(197, 152, 56));
        } else {
            m_lbLimit->setColor(engine::Color3B(255, 0, 0));
            // With the limit used up the label turns red and shakes: 20 to the right and back in
            // 0.1 seconds, five times, so half a second in all.
            m_lbLimit->runAction(engine::Repeat::create(
                engine::Sequence::create(engine::MoveBy::create(0.05f, engine::Vec2(20, 0)),
                                         engine::MoveBy::create(0.05f, engine::Vec2(-20, 0))),
                5));
        }
    }
    if (remaining == 0)
        for (WBetSeat* s : m_betSeat) s->setEnabled(false);
    // The chip limits use the same remainder, so the buttons are worked out again after each
    // change of it.
    btnChipControl();
}

// Slides the chip panel in or out. The tag records where it was last sent, 1 for in and -1 for
// out, so a repeated call does not restart the move. A call during a running slide is ignored, and
// the caller has to ask again later.
void ScenePlay2::wChipsAction(bool in) {
    engine::log("下注按钮 动画");
    if (!m_wChipBtn || m_wChipBtn->getNumberOfRunningActions() > 0) return;
    if (in) {
        if (m_wChipBtn->getTag() == 1) return;
        m_wChipBtn->runAction(engine::MoveTo::create(0.5f, m_chipPanelHome));
        m_wChipBtn->setTag(1);
    } else {
        if (m_wChipBtn->getTag() == -1) return;
        m_wChipBtn->runAction(
            engine::MoveTo::create(0.5f, engine::Vec2(m_chipPanelHome.x, -m_wChipBtn->getContentSize().height)));
        m_wChipBtn->setTag(-1);
    }
}

// Draws the sprites of one bet. The player's own chips fly from the chip button, those of others
// appear directly on the area. A negative chip index is passed over silently, other bad indices
// are logged.
void ScenePlay2::chipsAction(int chipIndex, int mine, int area) {
    if (chipIndex < 0) return;
    if (chipIndex >= kChips || area < 0 || area >= kAreas) {
        engine::log("chipsAction: chip %d or area %d outside the table; drawn nothing", chipIndex, area);
        return;
    }
    // The cap holds back only other players' chips, so the player sees his own bet even on a
    // crowded area.
    if (!mine && m_chipCount[area] > kChipCap) {
        engine::log("%d方位筹码个数超出!不再生成筹码!", area);
        return;
    }
    // An own chip may stand for several sprites, as given by m_chipSpriteCounts for the first five
    // indices. Another player's bet is one sprite.
    const int count = mine ? (chipIndex < 5 ? m_chipSpriteCounts[chipIndex] : 1) : 1;
    WBetSeat* seat = m_betSeat[area];
    for (int i = 0; i < count; ++i) {
        LImage* chip = LImage::create();
        if (!chip) return;
        chip->loadImage("pic/iphone/game/goldChip.png");
        chip->setCanTouch(false);
        chip->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        chip->setVisible(true);
        m_wBack->addChild(chip);
        // Kept together with its area, because chipsBalanceAction decides from the area's result
        // where the sprite flies.
        m_vChips.push_back(CHIPSPRITE{area, chip});
        ++m_chipCount[area];
        const engine::Size c = chip->getContentSize();
        const engine::Size s = seat->getSize();
        const engine::Vec2 at = seat->getPosition();
        const int rx = randomBelow(static_cast<int>(s.width - c.width));
        const int ry = randomBelow(static_cast<int>(s.height - c.height));
        // Scatters the chips over part of the area: with a seat 200 wide and a chip 40 wide, rx is
        // 0 to 159 and the centre lies 20 to about 115 from the left edge. A chip larger than the
        // seat gets no random offset.
        const engine::Vec2 target(at.x + c.width / 2 + rx * 0.6f, at.y + c.height / 2 + 20 + ry * 0.4f);
        if (!mine) {
            chip->setPosition(target);
            chip->runAction(engine::RotateBy::create(0.1f, static_cast<float>(std::rand() % 360)));
            continue;
        }
        LButton* from = m_btnChip[chipIndex];
        chip->setPosition(from ? from->getWorldPosition() : target);
        chip->setOpacity(0);
        chip->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::FadeIn::create(0.2f), engine::MoveTo::create(0.3f, target),
                                  engine::RotateBy::create(0.3f, 360)),
            engine::RotateBy::create(0.1f, static_cast<float>(std::rand() % 200))));
    }
}

// Sends each chip to whoever gets it, as seen by this player. As banker he takes the chips of lost
// areas; as a bettor, those of won areas; as an onlooker he sees won chips go to the corner and
// lost ones to the banker.
void ScenePlay2::chipsBalanceAction() {
    const engine::Size frame = engine::Director::getInstance()->getFrameSize();
    const engine::Vec2 corner(frame.width, frame.height);
    const engine::Vec2 bankerPoint = m_imgBanker ? m_imgBanker->getWorldPosition() : engine::Vec2();
    const engine::Vec2 myPoint = m_wMyInfo ? m_wMyInfo->getPosition() : engine::Vec2();
    const bool banker = isMe(m_banker.userId);
    const bool bet = banker || m_nMyBetsTotal >= 1;
    // Chips fly to the player only if the balance window has a result shown. Otherwise they go to
    // the corner when he is banker, and to the banker when he has bet.
    const bool shown = m_pBalance && m_pBalance->getResultShown() != 0;
    bool winShown = false;
    for (CHIPSPRITE& c : m_vChips) {
        if (!c.image) continue;
        const bool won = c.area >= 0 && c.area < kAreas && m_roundCards[30 + c.area] == 1;
        engine::Vec2 target;
        bool toMe = false;
        if (banker) {
            toMe = !(won || !shown);
            target = toMe ? myPoint : corner;
        } else if (bet) {
            toMe = won && shown;
            target = toMe ? myPoint : bankerPoint;
        } else {
            target = won ? corner : bankerPoint;
        }
        c.image->setLocalZOrder(1000);
        // A chip may still be on its way from the bet, and that move would pull against the new
        // one.
        c.image->stopAllActions();
        // Just the first chip that reaches the player carries the callback, so the win animation
        // starts once however many chips arrive.
        if (toMe && !winShown) {
            winShown = true;
            c.image->runAction(engine::Sequence::create(engine::MoveTo::create(0.4f, target),
                                                        engine::Callback::create(this, &ScenePlay2::showMyWinAction),
                                                        engine::FadeOut::create(0.01f)));
        } else {
            c.image->runAction(
                engine::Sequence::create(engine::MoveTo::create(0.4f, target), engine::FadeOut::create(0.01f)));
        }
    }
    if (!m_vChips.empty()) playEffect("getchip");
}

// Runs when that first chip has arrived, after its 0.4 second flight, and not at the start of the
// settlement.
void ScenePlay2::showMyWinAction(engine::Node*) {
    if (!m_aniYing) return;
    m_aniYing->setVisible(true);
    m_aniYing->play(0);
}
