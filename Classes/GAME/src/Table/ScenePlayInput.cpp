// The five-seat table's buttons and card picking: rob, multiples, the count widget, hint and
// group, the card-type help and the side buttons.
#include <cstdio>
#include <string>

#include "CardParser.h"
#include "CardSprite.h"
#include "CommonLayout.h"
#include "Hall/SceneHall.h"
#include "Hall/WRoomList.h"
#include "LButton.h"
#include "LImage.h"
#include "LLabelBMFont.h"
#include "PKCardSprite.h"
#include "Packets/TablePackets.h"
#include "PlayerManager.h"
#include "PriceText.h"
#include "Reward/WTask.h"
#include "ScenePlay.h"
#include "Shop/PAYSHOPITEM.h"
#include "Shop/QuickPayment.h"
#include "TableNet.h"
#include "UIConfig.h"
#include "WEmotion.h"
#include "WMsgBox.h"
#include "WPlayerFace.h"
#include "WPlayerInfo.h"
#include "WRedPoint.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"

namespace {
// The cast relies on the table's players being GamePlayer objects. Null passes through, which is
// why callers test the result.
GamePlayer* myself() { return static_cast<GamePlayer*>(PlayerManager::Myself()); }

// The first three entries of m_maxNNCards are the combination, and the two after them are the rest
// of the hand.
bool isBest(const GamePlayer* me, uint8_t card) {
    for (int i = 0; i < 3; ++i)
        if (me->m_maxNNCards[i] == card) return true;
    return false;
}

// The room the player is in, as the hall's room list holds it; -1 in the hall.
int currentRoomId() {
    SceneHall* hall = SceneHall::singleton();
    // Both the hall and its list may be absent, and either case gives -1.
    WRoomList* list = hall ? hall->getRoomList() : nullptr;
    return list ? list->m_nRoomId : -1;
}
} // namespace

void ScenePlay::onBtnQiangClick(LControl*, const engine::Vec2&) {
    Packets::CSCallPoint call;
    call.decision = 1;
    TableNet::send(&call, true);
    // Hiding the widget closes the question: setAutoState checks its visibility before it starts
    // an automatic rob, so an answered question is not answered again.
    m_pWQiang->setVisible(false);
}

void ScenePlay::onBtnBuQiangClick(LControl*, const engine::Vec2&) {
    Packets::CSCallPoint call;
    call.decision = 0;
    TableNet::send(&call, true);
    m_pWQiang->setVisible(false);
}

// The four multiple buttons differ only in the number passed on, 0 for no raise up to 3.
void ScenePlay::onBtnBuJiaoClick(LControl*, const engine::Vec2&) {
    if (GamePlayer* me = myself()) me->CallPoint(0);
}
void ScenePlay::onBtn1fenClick(LControl*, const engine::Vec2&) {
    if (GamePlayer* me = myself()) me->CallPoint(1);
}
void ScenePlay::onBtn2fenClick(LControl*, const engine::Vec2&) {
    if (GamePlayer* me = myself()) me->CallPoint(2);
}
void ScenePlay::onBtn3fenClick(LControl*, const engine::Vec2&) {
    if (GamePlayer* me = myself()) me->CallPoint(3);
}

void ScenePlay::layoutHandPick(int slot, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    LLabelBMFont* l = m_pLbNNNum[slot];
    l->setCaption(text);
    // Computed after setCaption because the width depends on the new text. Slots are 82 apart, so
    // a caption 20 wide in slot 2 gets x = 164 + 36 - 10 = 190.
    l->setPosition(engine::Vec2(82.f * slot + 36 - l->getContentSize().width / 2, l->getPosition().y));
}

// The single path for lifting and dropping a card; touches, the hint and cancelCards go through
// it. It keeps m_pickValue and m_pickSprite in step with the checked sprites, refuses a fourth
// card, and does nothing when the card is already in the wanted state.
void ScenePlay::onTouchCard(CardSprite* sprite, bool select) {
    GamePlayer* me = myself();
    if (!sprite || !me || sprite->isChecked() == select) return;
    me->getCheckCards();
    if (me->m_nCheckedCount >= 3 && select) return;
    sprite->setChecked(select);
    // Counted again after the change, so that the test for three below includes this card.
    me->getCheckCards();
    if (select) {
        int v = CardParser::getTruePoint(sprite->getCard());
        for (int i = 0; i < 3; ++i) {
            // A value of 0 marks a free slot. If the middle pick of 10, 4, 5 was dropped, the next
            // card fills slot 1 and not the end.
            if (m_pickValue[i] != 0) continue;
            m_pickValue[i] = v;
            layoutHandPick(i, v);
            m_pickSprite[i] = sprite;
            break;
        }
        if (me->m_nCheckedCount == 3) {
            m_pBtnOutCard->setEnabled(true);
            // The picked three are laid first and the other two after them, the same order in
            // which onBtnOutCardClick sends the group.
            uint8_t laid[5] = {};
            int n = 0;
            for (CardSprite* s : me->m_vHandSprites)
                if (s && s->isChecked() && n < 5) laid[n++] = s->getCard();
            for (CardSprite* s : me->m_vHandSprites)
                if (s && !s->isChecked() && n < 5) laid[n++] = s->getCard();
            CardParser parser;
            parser.setCards(laid, 5);
            int chosen = parser.NnCount();
            // The parser's 15 is stored as 0, so it compares below every better count and is
            // displayed as "0".
            me->m_nnChosen = chosen == 15 ? 0 : chosen;
            // Warns that a better grouping exists: 7 chosen with a best of 9 shows the picture, 9
            // of 9 hides it.
            if (me->m_nnChosen < me->m_maxNN && m_pBtnOutCard->isVisible()) {
                m_pImgNotMax->setLocalZOrder(500);
                m_pImgNotMax->setVisible(true);
            } else {
                m_pImgNotMax->setVisible(false);
            }
            engine::log("当前牛数:%d", me->m_nnChosen);
            static const char* const kLetters[5] = {"A", "B", "C", "D", "E"};
            char text[8];
            // Counts 10 to 14 are shown as A to E; the bounds also keep the index inside the five
            // letters.
            if (me->m_nnChosen >= 10 && me->m_nnChosen <= 14)
                std::snprintf(text, sizeof text, "%s", kLetters[me->m_nnChosen - 10]);
            else
                std::snprintf(text, sizeof text, "%d", me->m_nnChosen);
            m_pLbNNType->setCaption(text);
        } else {
            m_pBtnOutCard->setEnabled(false);
        }
    } else {
        // The slot stays -1 when clearPicks has already forgotten the card; then the sprite is
        // just unchecked and the captions are left alone.
        int slot = -1;
        for (int i = 0; i < 3; ++i)
            if (m_pickSprite[i] == sprite) slot = i;
        if (slot >= 0) {
            m_pImgNotMax->setVisible(false);
            m_pLbNNNum[slot]->setCaption("");
            m_pickValue[slot] = 0;
            m_pickSprite[slot] = nullptr;
            m_pLbNNNum[3]->setCaption("");
            m_pLbNNType->setCaption("");
            m_pBtnOutCard->setEnabled(false);
        }
    }
    // Runs after both lifting and dropping. Dropping blanked the total, so it is written again
    // from the cards still picked: 10 and 5 left give 15, while none left keeps it blank.
    int sum = m_pickValue[0] + m_pickValue[1] + m_pickValue[2];
    if (sum > 0) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", sum);
        LLabelBMFont* l = m_pLbNNNum[3];
        l->setCaption(text);
        l->setPosition(engine::Vec2(285 - l->getContentSize().width / 2, l->getPosition().y));
    }
}

// Forgets the picks without touching sprites or captions. To lower the cards as well, use
// cancelCards.
void ScenePlay::clearPicks() {
    for (int i = 0; i < 3; ++i) {
        m_pickValue[i] = 0;
        m_pickSprite[i] = nullptr;
    }
}

void ScenePlay::cancelCards() {
    GamePlayer* me = myself();
    if (!me) return;
    // Walks a copy, so the loop does not depend on what onTouchCard does to the player's own list.
    std::vector<CardSprite*> cards = me->m_vHandSprites;
    for (CardSprite* s : cards) onTouchCard(s, false);
}

// Marks the cards under the horizontal stretch between the first touch and the finger, and unmarks
// those it has left again.
void ScenePlay::highlightCards(const engine::Vec2& point) {
    GamePlayer* me = myself();
    if (!me) return;
    float lo = std::min(m_touchBegin.x, point.x);
    float hi = std::max(m_touchBegin.x, point.x);
    for (auto it = me->m_vHandSprites.rbegin(); it != me->m_vHandSprites.rend(); ++it) {
        CardSprite* s = *it;
        if (!s) continue;
        float x = s->getPosition().x;
        float w = s->getContentSize().width * s->getScaleX();
        // Two spans overlap when each starts before the other ends. A card at 100 that is 80 wide
        // is lit by a drag from 150 to 250, but not by one from 200 to 250, as 180 lies short of
        // 200.
        s->setHighLight(x <= hi && x + w >= lo);
    }
}

void ScenePlay::onBackTouchBegan(LControl*, const engine::Vec2& point) {
    m_touchBegin = point;
    GamePlayer* me = myself();
    // An m_nnType of -1 means the hand has not been grouped yet; after that, touches no longer
    // mark cards.
    if (me && me->m_nnType == -1)
        if (CardSprite* s = me->getCardAt(point)) s->setHighLight(true);
}

void ScenePlay::onBackTouchMove(LControl*, const engine::Vec2& point) {
    GamePlayer* me = myself();
    if (me && me->m_nnType == -1 && me->getCardAt(point)) highlightCards(point);
}

// Applies the marks left by the touch. With none, a tap closes the auto-play panel if it is open
// and stops there; otherwise it drops the picks. Afterwards the player info, the menu and the
// card-type help are closed too.
void ScenePlay::onBackTouchEnd(LControl*, const engine::Vec2&) {
    GamePlayer* me = myself();
    if (me && me->m_nnType == -1) {
        bool any = false;
        std::vector<CardSprite*> cards = me->m_vHandSprites;
        // Goes from the last card to the first. If four unpicked cards were swept with nothing
        // picked before, the three nearest the end are lifted and onTouchCard refuses the fourth.
        for (auto it = cards.rbegin(); it != cards.rend(); ++it) {
            CardSprite* s = *it;
            if (!s || !s->isHighLight()) continue;
            any = true;
            s->setHighLight(false);
            onTouchCard(s, !s->isChecked());
        }
        if (!any) {
            if (m_pAutoSet && m_pAutoSet->isVisible()) {
                m_pAutoSet->setVisible(false);
                m_pAutoSetBack->setVisible(false);
                return;
            }
            cancelCards();
        }
    }
    if (m_pPlayerInfo) m_pPlayerInfo->setVisible(false);
    if (m_pWMenu && m_pWMenu->isVisible()) m_pWMenu->setVisible(false);
    if (m_pWCardType && m_pWCardType->isVisible()) onBtnCardTypeClick(nullptr, engine::Vec2());
}

void ScenePlay::onBtnHintCardClick(LControl*, const engine::Vec2&) {
    // Earlier picks are dropped first, since they would use up the three places; getMaxNN comes
    // before isBest reads the best cards.
    cancelCards();
    getMaxNN();
    GamePlayer* me = myself();
    if (!me) return;
    std::vector<CardSprite*> cards = me->m_vHandSprites;
    for (CardSprite* s : cards)
        if (s && isBest(me, s->getCard())) onTouchCard(s, true);
}

// Sends the five cards with the combination first and the remaining two after it. With automatic
// grouping on, the combination comes from m_maxNNCards and the player's picks are ignored;
// otherwise exactly three cards must be picked. A hand already grouped is not sent again.
void ScenePlay::onBtnOutCardClick(LControl*, const engine::Vec2&) {
    GamePlayer* me = myself();
    if (!me) return;
    me->getCheckCards();
    if (me->m_nnType != -1) return;
    m_pImgNotMax->setVisible(false);
    Packets::CSGroupCard group;
    int n = 0;
    if (m_autoSN == 1) {
        for (CardSprite* s : me->m_vHandSprites)
            if (s && isBest(me, s->getCard()) && n < 5) group.cards[n++] = s->getCard();
        for (CardSprite* s : me->m_vHandSprites)
            if (s && !isBest(me, s->getCard()) && n < 5) group.cards[n++] = s->getCard();
        // A hand without sprites (not drawn yet) still sends its best order.
        if (n == 0)
            for (int i = 0; i < 5; ++i) group.cards[n++] = me->m_maxNNCards[i];
    } else {
        if (me->m_nCheckedCount != 3) {
            engine::log("出牌不对");
            return;
        }
        for (CardSprite* s : me->m_vHandSprites)
            if (s && s->isChecked() && n < 5) group.cards[n++] = s->getCard();
        for (CardSprite* s : me->m_vHandSprites)
            if (s && !s->isChecked() && n < 5) group.cards[n++] = s->getCard();
    }
    TableNet::send(&group, true);
    // With the hint button hidden, setAutoState no longer starts a grouping for this hand.
    m_pBtnOutCard->setVisible(false);
    m_pBtnHintCard->setVisible(false);
    m_pWCountNN->setVisible(false);
}

void ScenePlay::onBtnCardTypeClick(LControl*, const engine::Vec2&) {
    LWindow* w = m_pWCardType;
    if (!w) return;
    // Stops a slide still under way, so that a quick second press does not leave two moves pulling
    // at the window.
    w->stopAllActions();
    if (!w->isVisible()) {
        w->setVisible(true);
        // Slides in 20 past its place, swings back 20 before it and then settles.
        w->runAction(engine::Sequence::create(engine::MoveTo::create(0.3f, m_cardTypePos + engine::Vec2(20, 0)),
                                              engine::Delay::create(0.05f),
                                              engine::MoveTo::create(0.1f, m_cardTypePos - engine::Vec2(20, 0)),
                                              engine::MoveTo::create(0.1f, m_cardTypePos)));
    } else {
        // The window stays visible until the slide has finished, so a press during it slides out
        // again instead of opening.
        w->runAction(engine::Sequence::create(
            engine::MoveTo::create(0.3f, engine::Vec2(-w->getContentSize().width, m_cardTypePos.y)), engine::Hide::create()));
    }
}

void ScenePlay::onBtnEmotionClick(LControl* sender, const engine::Vec2&) {
    CommonLayout* common = CommonLayout::singleton();
    if (!common) return;
    if (common->m_pEmotion) common->m_pEmotion->setVisible(true);
    // The handlers here are also called from code with a null sender, hence the check before its
    // tag is read.
    if (UIConfig::singeton()->functionPrompt && sender) common->hidePrompt(sender->getQVTag(), false);
}

void ScenePlay::onbtnTaskClick(LControl*, const engine::Vec2&) {
    CommonLayout* common = CommonLayout::singleton();
    if (common && common->m_pTask) common->m_pTask->setVisible(true);
    if (m_pTaskBadge) m_pTaskBadge->hide();
}

void ScenePlay::onPlayerFaceClick(LControl* sender, const engine::Vec2&) {
    playEffect("mouseenter");
    int seat = -1;
    // The click may come from a control inside the face, so the parents are climbed until the face
    // itself is found. Without one the seat stays -1 and no info is shown.
    for (engine::Node* n = sender; n; n = n->getParent())
        if (auto* face = dynamic_cast<WPlayerFace*>(n)) {
            seat = face->getSeat();
            break;
        }
    Player* p = seat >= 0 ? PlayerManager::Singleton()->getSeat(seat) : nullptr;
    if (p && m_pPlayerInfo) m_pPlayerInfo->showPlayer(static_cast<GamePlayer*>(p), engine::Vec2(0, 0));
    CommonLayout* common = CommonLayout::singleton();
    if (common && sender && UIConfig::singeton()->functionPrompt) common->hidePrompt(sender->getQVTag(), false);
}

// Offers one purchase that fits the current room; when there is none to offer, the mall opens
// instead.
void ScenePlay::quickBuyGold(LControl*, const engine::Vec2&) {
    CommonLayout* common = CommonLayout::singleton();
    if (!common) return;
    bool notify = false;  // the offer is shown whatever it says
    PAYSHOPITEM goods;
    if (!QuickPayment::singleton()->selQuickPayGoods(3, &notify, currentRoomId(), &goods, false)) {
        common->onBtnMallCLick(nullptr, engine::Vec2());
        return;
    }
    int amount = goods.gold;
    std::string name = common->goldName;
    // An offer that carries diamonds and no gold is worded with diamonds: gold 0 and diamond 60
    // reads "60钻石".
    if (goods.gold == 0 && goods.diamond != 0) {
        amount = goods.diamond;
        name = "钻石";
    }
    // The price as the player pays it: yuan with the fen.
    char text[512];
    std::snprintf(text, sizeof text,
                  "现在充<C=$0000FF>%s元</>马上获得<C=$0000FF>%d%s</>，然后再进去杀他们个片甲不留吧。",
                  yuanText(goods.price).c_str(), amount, name.c_str());
    if (common->m_pMsgBox) common->m_pMsgBox->showMsg(text, true, true, common, &CommonLayout::doChooseQuickPay);
}
