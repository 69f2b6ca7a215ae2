// The fight scene's skill panel, the hero's own skill and the answers to used skills.
#include "SceneSinggleGame.h"

#include <cstdio>
#include <cstring>

#include "CommonLayout.h"
#include "FigureManager.h"
#include "LButton.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "NetError.h"
#include "NetManager.h"
#include "Packets/CampaignPackets.h"
#include "Player.h"
#include "PlayerManager.h"
#include "PriceText.h"
#include "SinggleDataControl.h"
#include "SinggleFigure.h"
#include "SinggleSkill.h"
#include "SingglePlayerFace.h"
#include "SkillManager.h"
#include "WMsgBox.h"
#include "Shop/PAYSHOPITEM.h"
#include "Shop/QuickPayment.h"
#include "Table/PKCardSprite.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"

namespace {

SinggleDataControl* hub() { return SinggleDataControl::singeton(); }
FigureManager* figures() { return FigureManager::Singleton(); }
CommonLayout* layout() { return CommonLayout::singleton(); }
WMsgBox* box() { return layout() ? layout()->m_pMsgBox : nullptr; }
void enable(LControl* c, bool on) {
    if (c) c->setEnabled(on);
}
// A missing player counts as 0 diamonds, so a skill with a positive price is then refused.
long long myDiamonds() {
    Player* me = PlayerManager::Myself();
    return me ? me->getUserInfo().diamonds : 0;
}
// The id and value are cut to one byte each, so both must lie in 0 to 255. If flags is given, it
// must hold at least as many bytes as the packet's seatFlags; if null, the packet keeps its own
// initial flags.
void sendSkill(int id, int value, const uint8_t* flags = nullptr) {
    Packets::CSSkillUsed msg;
    msg.skillId = static_cast<uint8_t>(id);
    msg.value = static_cast<uint8_t>(value);
    if (flags) std::memcpy(msg.seatFlags, flags, sizeof msg.seatFlags);
    NetError::Singleton()->SendMyHeartBeat();
    NetManager::SendPacket(&msg);
}
SinggleSkill* skill(int id) { return SkillManager::Singleton()->FindSkillFromId(id); }

constexpr const char* kStarsText = "星级升满之后才能解锁技能！";
constexpr const char* kShortText = "亲,当前操作钻石不足,无法释放技能,赶快购买享受狂轰乱炸吧!";
constexpr int kSkillPayPoint = 18;
constexpr float kShakeSeconds = 3.0f;

// Short of diamonds: never a purchase without the player's OK.
bool shortOfDiamonds(int price) {
    // True means the caller must stop. Exactly the price is enough: 10 diamonds pay for a skill of
    // 10, while 9 open an offer and return true.
    if (myDiamonds() >= price) return false;
    WMsgBox* b = box();
    PAYSHOPITEM goods;
    bool ask = true;
    bool found = QuickPayment::singleton()->selQuickPayGoods(kSkillPayPoint, &ask, price, &goods, true);
    // With no message box nothing can be asked, yet the answer stays true, so the skill is still
    // not sent.
    if (!b) return true;
    // No goods match the price, so the box names none and its answer goes to doChoosePay instead
    // of doChooseQuickPay.
    if (!found) {
        b->showMsg(kShortText, true, false, layout(), &CommonLayout::doChoosePay);
        return true;
    }
    // Always asked first, whatever the point's notify: OK buys, Cancel leaves it.
    b->showMsg(SceneSinggleGame::skillOfferText(goods.price, goods.name), true, true, layout(),
               &CommonLayout::doChooseQuickPay);
    return true;
}

// Gate of the four hero buttons. It shows the message itself, so a handler that gets false just
// returns, before it sends or disables anything.
bool starsFull() {
    FigureData hero = hub()->getCurrAvatarData();
    if (hero.stars == hero.maxStars) return true;
    if (WMsgBox* b = box()) b->showMsg(kStarsText, true, false);
    return false;
}

} // namespace

// The price comes in fen and is written in yuan, so 600 reads as 6.00.
std::string SceneSinggleGame::skillOfferText(int priceFen, const std::string& goodsName) {
    return std::string(kShortText) + "\n现在充<C=$0000FF>" + yuanText(priceFen) + "元</>马上获得<C=$0000FF>" +
           goodsName + "</>。";
}

// ---- skill panel --------------------------------------------------------------------------------

void SceneSinggleGame::onBtnSkillShowClick(LControl*, const engine::Vec2&) {
    if (!btnskillComDi) return;
    if (!btnskillComDi->isVisible()) CommonSkillDisplayer();
    else btnskillComDi->setVisible(false);
}

// Slides the panel in from the right. The position it has on entry is the end of the slide, so it
// is read before the panel is moved: 300 wide and resting at x 600, it starts at 900 and is back
// at 600 after half a second.
void SceneSinggleGame::CommonSkillDisplayer() {
    if (!btnskillComDi) return;
    engine::Vec2 p = btnskillComDi->getPosition();
    btnskillComDi->stopAllActions();
    btnskillComDi->setPosition(p + engine::Vec2(btnskillComDi->getContentSize().width, 0));
    btnskillComDi->setVisible(true);
    btnskillComDi->runAction(engine::MoveTo::create(0.5f, p));
}

void SceneSinggleGame::onBtnDoubleHurtClick(LControl*, const engine::Vec2&) {
    int price = hub()->getHeroSkillEntry(SKILL_DOUBLEHURT).price;
    if (shortOfDiamonds(price)) return;
    // Both buttons of the skill go off together and stay off until ClearSkillState, which limits
    // it to one use between two clears.
    enable(btnDHDiamond, false);
    enable(btnskillCom1, false);
    sendSkill(SKILL_DOUBLEHURT, 0);
    if (btnskillComDi && btnskillComDi->isVisible()) btnskillComDi->setVisible(false);
    if (!wback) return;
    for (SinggleFigure* f : figures()->m_players) {
        // Only living monsters get a mark; it is made hidden here and shown by
        // PlayerDoubleHurtImgAction.
        if (f->m_playerData.isHero != 1 || f->m_dead) continue;
        LImage* mark = LImage::create();
        mark->readFromPlist(m_section, "hurtdouble");
        wback->addChild(mark);
        // The creation reference is kept along with the pointer, so the mark outlives a removal
        // from wback. ClearSkillState gives it up; without that call the marks would stay in
        // memory.
        m_hurtImages.push_back(mark);
        engine::Vec2 at = getPlayerFace(f->m_playerData.ord) ? getPlayerFace(f->m_playerData.ord)->getPosition()
                                                             : engine::Vec2();
        engine::Size size = mark->getContentSize();
        // Shifted by half the mark's own size: a 40 by 40 mark for a panel at (100, 200) goes to
        // (120, 220). A seat without a panel counts as (0, 0).
        mark->setPosition(at + engine::Vec2(size.width / 2, size.height / 2));
        mark->setVisible(false);
    }
}

// Same order as the double hurt: the price first, then the buttons off, then the message. It needs
// no marks on the seats.
void SceneSinggleGame::onBtnDTouTianClick(LControl*, const engine::Vec2&) {
    int price = hub()->getHeroSkillEntry(SKILL_TOUTIAN).price;
    if (shortOfDiamonds(price)) return;
    enable(btnskillCom2, false);
    enable(btnTTDiamond, false);
    sendSkill(SKILL_TOUTIAN, 0);
    if (btnskillComDi && btnskillComDi->isVisible()) btnskillComDi->setVisible(false);
}

// The numbers cross over: id 2 has btnskillBoss2 but id 3 has btnskillBoss1. An id outside 2 to 5
// gives null, which callers must expect.
LButton* SceneSinggleGame::getCurBossClick() {
    switch (hub()->m_currPeopleID) {
    case 2: return btnskillBoss2;
    case 3: return btnskillBoss1;
    case 4: return btnskillBossKuipai;
    case 5: return btnskillBossToupai;
    default: return nullptr;
    }
}

// ---- hero skills --------------------------------------------------------------------------------

void SceneSinggleGame::onBtnSkillBossClick1(LControl*, const engine::Vec2&) {
    // Only the request goes out here; the display is started by GameSceneDealWithSkill.
    if (!starsFull()) return;
    sendSkill(SKILL_CHANGECARD, 0);
    enable(btnskillBoss1, false);
}

void SceneSinggleGame::onBtnSkillBossClickKuiPai(LControl*, const engine::Vec2&) {
    if (!starsFull()) return;
    sendSkill(SKILL_KUIPAI, 0);
    enable(btnskillBossKuipai, false);
}

void SceneSinggleGame::onBtnSkillBossClick2(LControl*, const engine::Vec2&) {
    if (!starsFull()) return;
    enable(btnskillBoss2, false);
    // Opens this use for one result. It must come before the timer and the display start, since
    // EndWithSharkingNNu drops a count that arrives while the flag is true.
    m_shakeSent = false;
    // The count is read when the timer fires, not at the press, so it holds what was shaken during
    // the three seconds.
    runAction(engine::Sequence::create(engine::Delay::create(kShakeSeconds),
                                       engine::Callback::create([this] { EndWithSharkingNNu(hub()->m_sharkNum); })));
    if (SinggleSkill* s = skill(SKILL_SHARKING)) s->StartAnimotion(engine::Vec2(), engine::Vec2(), nullptr);
    // Called by hand with no sender and a zero point, so that handler must accept both.
    onBackTouchEnd(nullptr, engine::Vec2());
}

void SceneSinggleGame::onBtnSkillBossClickTouPai(LControl*, const engine::Vec2&) {
    if (!starsFull()) return;
    onBackTouchEnd(nullptr, engine::Vec2());
    // The sprites are only moved out of view, not removed: SkillTouPaiDisplayerRunCards gives the
    // same ones their new faces and places.
    if (SinggleFigure* hero = figures()->getPlayerByOrd(0))
        for (PKCardSprite* s : hero->m_cardSprites) s->setPosition(engine::Vec2(-200, -200));
    if (SinggleSkill* s = skill(SKILL_TOUPAI)) s->StartAnimotion(engine::Vec2(), engine::Vec2(), nullptr);
}

void SceneSinggleGame::EndWithSharkingNNu(int count) {
    // One result per use: the timer and the host's report may both come.
    if (m_shakeSent) {
        engine::log("shake result %d dropped: this use already sent one", count);
        return;
    }
    // Set before sending, so a second report finds this use already closed.
    m_shakeSent = true;
    engine::log("java -----getSharkingNum222 ----- :%d", count);
    sendSkill(SKILL_SHARKING, count);
    engine::log("java -----getSharkingNum333 ----- :%d", count);
}

// Builds the hero's new cards out of view and notes where each belongs. They reach their places
// through SharkDisplayerRunCards, either at once or after the display.
void SceneSinggleGame::HWSharkCardsAction(SinggleFigure* hero) {
    if (!hero) return;
    CARDPOSDEF p = PKCardSprite::getHandPos(0);
    // The cast relies on the manager holding a SkillSharking under this id. A null passes through
    // it and is tested below.
    SkillSharking* shake = static_cast<SkillSharking*>(skill(SKILL_SHARKING));
    m_shakePlaces.clear();
    for (int k = 0; k < 5; ++k) {
        engine::Vec2 place = handTarget(0, k, hero->m_cardCount, true);
        PKCardSprite* sprite = PKCardSprite::create(hero->m_cards[k]);
        // A card without a sprite gets no place either, which keeps the new sprites and
        // m_shakePlaces in step for the pairing by index.
        if (!sprite) continue;
        sprite->setScale(p.scale);
        hero->addCardSprite(sprite);
        if (wback) wback->addChild(sprite);
        sprite->setPosition(engine::Vec2(-200, -200));
        m_shakePlaces.push_back(place);
        if (shake) {
            shake->m_sharkCards[k].card = hero->m_cards[k];
            shake->m_sharkCards[k].target = place;
        }
        ++hero->m_dealtCount;
    }
    // Cards that come after the display ended (its safety stop, or no display) are placed now.
    if (shake && shake->isPlaying() && shake->getState() != 0) shake->setState(2);
    else SharkDisplayerRunCards();
}

void SceneSinggleGame::SharkDisplayerRunCards() {
    SinggleFigure* hero = figures()->getPlayerByOrd(0);
    if (!hero) return;
    // Stops at the shorter list, so with five sprites and four places the fifth sprite stays where
    // it is.
    for (size_t k = 0; k < hero->m_cardSprites.size() && k < m_shakePlaces.size(); ++k)
        hero->m_cardSprites[k]->setPosition(m_shakePlaces[k]);
}

// Takes over the cards chosen in the steal display, then tells the host the new hand type and
// which monsters of the same type it beats.
void SceneSinggleGame::SkillTouPaiDisplayerRunCards() {
    SinggleFigure* hero = figures()->getPlayerByOrd(0);
    SkillTouPai* steal = static_cast<SkillTouPai*>(skill(SKILL_TOUPAI));
    if (!hero || !steal) return;
    for (int k = 0; k < 5; ++k) {
        uint8_t c = steal->getTouPaiCard(k);
        if (k < static_cast<int>(hero->m_cardSprites.size())) {
            PKCardSprite* s = hero->m_cardSprites[k];
            s->setPosition(steal->getTouCardPosition(k));
            s->setCard(c);
        }
        // Outside the sprite test, so the hand's data gets all five cards even when fewer sprites
        // exist.
        hero->m_cards[k] = c;
    }
    // Must follow the loop and precede the reads of m_nnType and getMaxCardPoint below, which have
    // to describe the new hand.
    hero->SkillChangedCardType();
    uint8_t flags[4] = {};
    int mine = hero->getMaxCardPoint();
    for (SinggleFigure* f : figures()->m_players) {
        // Flags matter only for a tie in type. If the hero's highest card counts 45 and seat 3 has
        // the same type with 40, flags[2] becomes 1; equal points leave it 0.
        if (f->m_playerData.isHero == 1 || f->m_dead || f->m_nnType != hero->m_nnType) continue;
        int seat = f->m_playerData.ord;
        if (seat >= 1 && seat <= 4 && f->getMaxCardPoint() < mine) flags[seat - 1] = 1;
    }
    engine::log("mine point %d", mine);
    sendSkill(SKILL_TOUPAI, hero->m_nnType, flags);
    enable(btnskillBossToupai, false);
}

// ---- answers ------------------------------------------------------------------------------------

void SceneSinggleGame::GameSceneDealWithSkill(int id) {
    SinggleSkill* s = skill(id);
    if (!s) return;
    // The buttons of these two skills start their own displays, so starting one here would play it
    // twice.
    if (id == SKILL_SHARKING || id == SKILL_TOUPAI) return;
    if (id == SKILL_TOUTIAN || id == SKILL_DOUBLEHURT)
        setLLableDeductionofDiamond(m_lbDeduction, hub()->getHeroSkillEntry(id).price);
    s->StartAnimotion(engine::Vec2(), engine::Vec2(), nullptr);
}

// Floats the spent amount up from the diamond icon, 15 as "-15". An amount below 1 only blanks the
// label.
void SceneSinggleGame::setLLableDeductionofDiamond(LLabelTTF* label, int amount) {
    if (!label) return;
    label->setCaption("");
    if (amount < 1) return;
    char text[16];
    std::snprintf(text, sizeof text, "-%d", amount);
    label->setCaption(text);
    engine::Vec2 at = playediamond ? playediamond->getPosition() : engine::Vec2();
    // An earlier rise may still run; left alone, it would go on moving and fading the label after
    // the reset below.
    label->stopAllActions();
    label->setPosition(at);
    label->setOpacity(255);
    // Rises by the icon's own y plus 50, as the layout has always had it.
    label->runAction(engine::Spawn::create(engine::FadeOut::create(2.0f),
                                           engine::MoveBy::create(2.0f, engine::Vec2(0, at.y + 50))));
}

// The marks swell to double size and back in 0.2 seconds, then stay visible until ClearSkillState
// removes them.
void SceneSinggleGame::PlayerDoubleHurtImgAction() {
    for (LImage* mark : m_hurtImages) {
        mark->setVisible(true);
        mark->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 2.0f), engine::ScaleTo::create(0.1f, 1.0f)));
    }
}

void SceneSinggleGame::ClearSkillState() {
    for (LButton* b : {btnskillCom2, btnskillCom1, btnDHDiamond, btnTTDiamond, btnskillBoss1, btnskillBoss2,
                       btnskillBossKuipai, btnskillBossToupai})
        enable(b, true);
    for (LImage* mark : m_hurtImages) {
        // The parent lets go first and the creation reference last. That may free the mark, so it
        // must not be touched afterwards, and the list is emptied below.
        mark->removeFromParent();
        mark->giveUpCreationReference();
    }
    m_hurtImages.clear();
}
