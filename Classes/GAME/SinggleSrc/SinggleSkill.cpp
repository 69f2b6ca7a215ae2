/*
 * Plays the displays of the fight's skills: single armatures, the peek at a monster's hand, the
 * steal of one card and the spinning reels. readFromPlist has to build the window and armature
 * before StartAnimotion has anything to show. m_playing, joined by m_state in the steal and the
 * reels, tells late callbacks whether a display still runs. A display that owes the fight scene an
 * answer gives it at its normal end, while EndDisplay stops one without reporting. Cards on show
 * are held by the display's own references, which ClearVisitCard lets go.
 */
#include "SinggleSkill.h"

#include "CardAlgorithm.h"
#include "FigureManager.h"
#include "LImage.h"
#include "LPlistReader.h"
#include "LayoutParts.h"
#include "SceneSinggleGame.h"
#include "SinggleDataControl.h"
#include "SinggleFigure.h"
#include "Table/CardDef.h"
#include "Table/PKCardSprite.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"

namespace {

using namespace layoutparts;

engine::ValueMap* group() { return section(section(UIConfig::sharedDict(), "singgleGame"), "singgleGame"); }

// What every concrete create() does: no init, Initialize instead, one reference for the caller.
template <class T>
T* makeSkill() {
    T* skill = new T();
    skill->autorelease();
    skill->retain();
    skill->recordCreationReference();
    skill->Initialize();
    return skill;
}

// A card the display keeps in a list: one reference of the list's own, so a sweep of every
// sprite (leaving a fight) cannot leave the list naming a freed card.
PKCardSprite* keptCard(uint8_t card) {
    PKCardSprite* s = PKCardSprite::create(card);
    if (s) s->retain();
    return s;
}

// Ends a kept card (once) and lets the list's reference go.
void endCard(PKCardSprite*& s) {
    // The pointer is taken by reference and nulled at the end, so a second call does nothing. A
    // sprite that a sweep has already ended is only released.
    if (!s) return;
    if (!s->isDead()) {
        s->removeFromParent();
        s->dead();
    }
    s->release();
    s = nullptr;
}

} // namespace

SinggleSkill::SinggleSkill() = default;

SinggleSkill::~SinggleSkill() = default;

void SinggleSkill::readFromPlist(engine::ValueMap*, const char*) {}

void SinggleSkill::StartAnimotion(const engine::Vec2&, const engine::Vec2&, void*) {}

void SinggleSkill::StopAnimotion() {}

void SinggleSkill::EndDisplay() {
    // With this cleared, an armature event that comes later is ignored by the onComplete of the
    // single-armature skills.
    m_playing = false;
    if (m_window) m_window->setVisible(false);
}

engine::ValueMap* SinggleSkill::entry(const char* name) { return section(section(group(), "singgleAnimation"), name); }

void SinggleSkill::ensureWindow() {
    // Made once, although both makeArmature and the steal's readFromPlist ask for it. It stays
    // hidden until a display starts.
    if (m_window) return;
    m_window = LWindow::create();
    m_window->readFromPlist(section(group(), "wBalance"), "WTask");
    m_window->setVisible(false);
    addChild(m_window);
}

engine::Armature* SinggleSkill::makeArmature(engine::ValueMap* e) {
    if (!e) return nullptr;
    engine::ArmatureDataManager::getInstance()->addArmatureFiles(text(e, "sPng"), text(e, "sPlist"), text(e, "sJson"));
    engine::Armature* ani = engine::Armature::create(text(e, "sName"));
    engine::Vec2 pos;
    LPlistReader::readPoint(*e, "pos", pos);
    ani->setPosition(pos);
    ensureWindow();
    // 800 puts the armature above cards at 100; the peek lowers it afterwards.
    m_window->addChild(ani, 800);
    return ani;
}

// On false m_SkillAni stays null, which each StartAnimotion tests before it plays.
bool SinggleSkill::buildFrom(const char* entryName, bool armatureVisible) {
    engine::ValueMap* e = entry(entryName);
    if (!e) {
        engine::log("skill %d: no layout entry \"%s\"", m_skillId, entryName);
        return false;
    }
    m_SkillAni = makeArmature(e);
    m_SkillAni->setVisible(armatureVisible);
    return true;
}

void SinggleSkill::playAni(engine::Armature* ani) {
    if (!ani) return;
    ani->setVisible(true);
    ani->play(0);
    ani->setMovementCallback(this, &SinggleSkill::CompleteEvent);
}

void SinggleSkill::CompleteEvent(engine::Armature* ani, engine::MovementEventType type, const std::string&) {
    // Whatever is not a start counts as an end, so a looping armature reports after each pass. The
    // skills below rely on that to count passes or to wait for a minimum time.
    if (type == engine::MovementEventType::START) return;
    onComplete(ani);
}

// ---- one-armature skills ----------------------------------------------------------------------

SkillArmatureOnly::SkillArmatureOnly(int id, const char* entryName, bool keepVisible)
    : m_entry(entryName), m_keepVisible(keepVisible) {
    m_skillId = id;
}

void SkillArmatureOnly::readFromPlist(engine::ValueMap*, const char*) { buildFrom(m_entry, m_keepVisible); }

void SkillArmatureOnly::StartAnimotion(const engine::Vec2&, const engine::Vec2&, void*) {
    if (!m_SkillAni) {
        // Nothing to show: the display ends at once.
        m_playing = true;
        // Called through the virtual, so the double damage skill still starts its image in the
        // fight although nothing was shown. m_playing must be true by now or the call would be
        // ignored.
        onComplete(nullptr);
        return;
    }
    m_playing = true;
    m_window->setVisible(true);
    playAni(m_SkillAni);
}

void SkillArmatureOnly::onComplete(engine::Armature* ani) {
    // Only the first event of a run counts; later passes of a looping armature find m_playing
    // false.
    if (!m_playing) return;
    m_playing = false;
    if (ani) {
        ani->stopAllActions();
        if (!m_keepVisible) ani->setVisible(false);
    }
    // Hides a kept armature too, since it is a child of the window; m_keepVisible only spares its
    // own visible flag for the next start.
    if (m_window) m_window->setVisible(false);
}

void SkillDoubleHurt::onComplete(engine::Armature* ani) {
    // Tested before the base call, which clears the flag. Without this, each further event would
    // start the fight's image again.
    if (!m_playing) return;
    SkillArmatureOnly::onComplete(ani);
    if (SceneSinggleGame* fight = SceneSinggleGame::singleton()) fight->PlayerDoubleHurtImgAction();
}

SkillChangeCard* SkillChangeCard::create() { return makeSkill<SkillChangeCard>(); }
SkillTouTian* SkillTouTian::create() { return makeSkill<SkillTouTian>(); }
SkillDoubleHurt* SkillDoubleHurt::create() { return makeSkill<SkillDoubleHurt>(); }

// ---- peek -------------------------------------------------------------------------------------

SkillKuiPai::SkillKuiPai() { m_skillId = 3; }
SkillKuiPai* SkillKuiPai::create() { return makeSkill<SkillKuiPai>(); }

void SkillKuiPai::readFromPlist(engine::ValueMap*, const char*) {
    if (!buildFrom("NiuKuiPai", false)) return;
    // The peeked cards lie at 100, so both armatures, at 101 and 102, are drawn over them.
    m_SkillAni->setLocalZOrder(101);
    if (engine::ValueMap* second = entry("NiuKuiPai1")) {
        m_SkillAni1 = makeArmature(second);
        m_SkillAni1->setLocalZOrder(102);
        m_SkillAni1->setVisible(false);
    }
}

void SkillKuiPai::StartAnimotion(const engine::Vec2&, const engine::Vec2&, void*) {
    if (!m_SkillAni) {
        engine::log("peek: nothing to show");
        return;
    }
    m_playing = true;
    m_window->setVisible(true);
    playAni(m_SkillAni);
    // Played without a callback, so only the first armature can end the display.
    if (m_SkillAni1) {
        m_SkillAni1->setVisible(true);
        m_SkillAni1->play(0);
    }
    initRunCard();
    // onComplete measures the minimum showing time from here.
    m_startTick = static_cast<unsigned>(TimeManager::singleton()->RunTick());
}

void SkillKuiPai::initRunCard() {
    // The hub's seat must name the monster before the display starts; a seat without a figure
    // leaves the display without cards.
    const int seat = SinggleDataControl::singeton()->m_skillSeat;
    SinggleFigure* f = FigureManager::Singleton()->getPlayerByOrd(seat);
    if (!f) return;
    CARDPOSDEF p = PKCardSprite::getHandPos(static_cast<uint8_t>(seat));
    const float W = PKCardSprite::getOrignSize().width * p.scale;
    const float d = static_cast<float>(p.interval);
    float x0 = p.point.x;
    // Seats 1 and 2 end their row at the hand position, seats 3 and 4 begin theirs there. With
    // position 800, card width 100, interval 30 and five cards, x0 is 730 and the cards stand at
    // 580 to 700, so the last one's right edge is at 800. On seats 3 and 4 they would stand at 800
    // to 920.
    if (seat == 1 || seat == 2) x0 = p.point.x - (W - d);
    for (int i = 0; i < 5; ++i) {
        PKCardSprite* card = keptCard(f->m_cards[i]);
        if (!card) continue;
        card->setScale(p.scale);
        m_window->addChild(card, 100);
        float x = (seat == 3 || seat == 4) ? x0 + d * i : x0 - d * (f->m_cardCount - i);
        card->setPosition(engine::Vec2(x, p.point.y));
        m_cards.push_back(card);
    }
    // Moves the armature from its layout place to the first card, a third of its own width to the
    // right.
    if (!m_cards.empty() && m_SkillAni)
        m_SkillAni->setPosition(engine::Vec2(m_cards[0]->getPositionX() + m_SkillAni->getContentSize().width / 3,
                                             m_cards[0]->getPositionY()));
}

void SkillKuiPai::ClearVisitCard() {
    // The loop variable is a reference to the list's entry, so endCard nulls the entry itself
    // before the list is emptied.
    for (PKCardSprite*& card : m_cards) endCard(card);
    m_cards.clear();
}

// Serves both the early stop and the normal end, which onComplete reaches once the minimum time is
// over.
void SkillKuiPai::EndDisplay() {
    m_playing = false;
    for (engine::Armature* a : {m_SkillAni, m_SkillAni1})
        if (a) {
            a->stopAllActions();
            a->setVisible(false);
        }
    if (m_window) m_window->setVisible(false);
    ClearVisitCard();
}

void SkillKuiPai::onComplete(engine::Armature* ani) {
    if (!m_playing || ani != m_SkillAni) return;
    // A pass that ends too early is ignored and a later one closes the display. The unsigned
    // difference stays right when the tick counter wraps.
    if (static_cast<unsigned>(TimeManager::singleton()->RunTick()) - m_startTick < static_cast<unsigned>(kMinMs)) return;
    EndDisplay();
}

// ---- steal --------------------------------------------------------------------------------------

SkillTouPai::SkillTouPai() { m_skillId = 4; }
SkillTouPai* SkillTouPai::create() { return makeSkill<SkillTouPai>(); }

void SkillTouPai::readFromPlist(engine::ValueMap*, const char*) {
    // Made before the layout entry is looked up, because the touch handlers are set on the window.
    ensureWindow();
    m_window->setOnTouches(this, &SkillTouPai::onBackTouchBegan, &SkillTouPai::onBackTouchMove,
                           &SkillTouPai::onBackTouchEnd);
    m_window->setReleaseAnywhere(true);
    if (!buildFrom("NiuTouPai", false)) return;
    m_notice = LImage::create();
    m_notice->loadImage(text(entry("NiuTouPai"), "sNotic").c_str());
    m_notice->setVisible(false);
    m_window->addChild(m_notice, 10);
}

void SkillTouPai::StartAnimotion(const engine::Vec2&, const engine::Vec2&, void*) {
    m_playing = true;
    initRunCard();
    if (!m_SkillAni) {
        // Nothing to show: the hand goes back as it was.
        finish(true);
        return;
    }
    m_window->setVisible(true);
    playAni(m_SkillAni);
    // 1 while the new card falls, 2 once it has landed and a card may be chosen, 3 after the
    // choice. getCardAt answers only in 2, so a second touch cannot choose again.
    m_state = 1;
}

void SkillTouPai::initRunCard() {
    // Cards of an earlier run are let go first; overwriting the pointers would lose their
    // references.
    ClearVisitCard();
    // Always the player's own hand: the hub's seat may still name an earlier peek's monster.
    SinggleFigure* f = FigureManager::Singleton()->getPlayerByOrd(0);
    if (!f) return;
    CARDPOSDEF p = PKCardSprite::getHandPos(0);
    const float W = PKCardSprite::getOrignSize().width * p.scale;
    const float d = static_cast<float>(p.interval);
    const int n = f->m_cardCount;
    // One interval past the last card of a row that is centred half a card left of the hand
    // position. With position 400, width 100, interval 30 and five cards the row is 220 wide,
    // startX is 390 and the cards stand at 240, 270, 300, 330 and 360.
    const float startX = p.point.x - static_cast<int>(d * (n - 1) + W) / 2 - W / 2 + d * n;
    for (int i = 0; i < 5; ++i) {
        m_cardBytes[i] = f->m_cards[i];
        m_positions[i] = engine::Vec2(startX - d * (f->m_cardCount - i), p.point.y);
        if (!m_window) continue;
        m_hand[i] = keptCard(f->m_cards[i]);
        m_hand[i]->setScale(p.scale);
        m_hand[i]->setPosition(m_positions[i]);
        m_window->addChild(m_hand[i], 100);
    }
    // The place after the fifth card, 390 in that example. It is kept as sixth position beside the
    // hand's five, as the new card's byte is below.
    m_landing = engine::Vec2(startX - d * (f->m_cardCount - 5), p.point.y);
    m_positions[5] = m_landing;
    m_cardBytes[5] = CardAlgorithm::singeton()->mackOneCard(-1);
    if (!m_window) return;
    m_newCard = keptCard(m_cardBytes[5]);
    m_newCard->setScale(p.scale);
    m_newCard->setPosition(engine::Vec2(m_landing.x, 720));
    m_window->addChild(m_newCard, 1000);
    // The new card waits a second above its landing place, falls for a second, and only then does
    // StateAdd open the choice.
    m_newCard->runAction(engine::Sequence::create(engine::Delay::create(1.0f), engine::MoveTo::create(1.0f, m_landing),
                                                  engine::Callback::create(this, &SkillTouPai::StateAdd)));
    if (m_notice && m_hand[0]) {
        engine::Size c = m_hand[0]->getContentSize();
        m_notice->setPosition(engine::Vec2(m_positions[0].x + c.width,
                                           m_positions[0].y + c.height + m_notice->getContentSize().height / 2));
    }
}

// Called twice in a steal: when the new card has landed and when the chosen card starts to move.
void SkillTouPai::StateAdd() {
    ++m_state;
    if (m_notice) m_notice->setVisible(true);
}

// The choice is made when the touch ends, so these two have nothing to do.
void SkillTouPai::onBackTouchBegan(LControl*, const engine::Vec2&) {}
void SkillTouPai::onBackTouchMove(LControl*, const engine::Vec2&) {}

namespace {
// The box starts at the card's lower left corner and uses its scaled size. The left and bottom
// edges belong to it, the right and top ones do not.
bool hits(PKCardSprite* card, const engine::Vec2& point) {
    if (!card) return false;
    engine::Vec2 p = card->getPosition();
    engine::Size c = card->getContentSize();
    return point.x >= p.x && point.x < p.x + c.width * card->getScaleX() && point.y >= p.y &&
           point.y < p.y + c.height * card->getScaleY();
}
} // namespace

PKCardSprite* SkillTouPai::getCardAt(const engine::Vec2& point) {
    if (m_state != 2) return nullptr;
    for (int i = 0; i < 5; ++i) {
        if (!hits(m_hand[i], point)) continue;
        // A hand card that is newly touched takes the highlight from the others and from the new
        // card, so onBackTouchEnd finds a single choice.
        if (!m_hand[i]->isHighLight()) {
            for (int j = 0; j < 5; ++j)
                if (j != i && m_hand[j] && m_hand[j]->isHighLight()) m_hand[j]->setHighLight(false);
            if (m_newCard && m_newCard->isHighLight()) m_newCard->setHighLight(false);
        }
        return m_hand[i];
    }
    if (hits(m_newCard, point)) return m_newCard;
    return nullptr;
}

void SkillTouPai::onBackTouchEnd(LControl*, const engine::Vec2& point) {
    PKCardSprite* card = getCardAt(point);
    if (!card) return;
    // The highlight is also the record of the choice: the code below looks at it, not at card.
    if (!card->isHighLight()) card->setHighLight(true);
    engine::Size design = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 top(design.width / 2, design.height);
    if (!m_newCard->isHighLight()) {
        int i = 0;
        while (i < 5 && !(m_hand[i] && m_hand[i]->isHighLight())) ++i;
        if (i == 5) return;
        // A hand card was chosen, so the new card takes its place. StateAdd comes first to close
        // the choice; the move takes 1.2 s and the end follows half a second later, while the old
        // card leaves over the top in 0.8 s.
        m_newCard->runAction(engine::Sequence::create(engine::Callback::create(this, &SkillTouPai::StateAdd),
                                                      engine::MoveTo::create(1.2f, m_positions[i]),
                                                      engine::Delay::create(0.5f),
                                                      engine::Callback::create(this, &SkillTouPai::StopAnimotion)));
        m_hand[i]->runAction(engine::MoveTo::create(0.8f, top));
        // Swapping card 2 of A B C D E for N leaves A B N D E and a 0 in the sixth byte. When the
        // new card is thrown away instead, all six bytes stay as they were.
        m_cardBytes[i] = m_cardBytes[5];
        m_cardBytes[5] = 0;
        return;
    }
    // The new card itself was chosen, so it leaves over the top and the hand keeps its cards. A
    // highlight left on a hand card is taken off.
    for (PKCardSprite* h : m_hand)
        if (h && h->isHighLight()) h->setHighLight(false);
    m_newCard->runAction(engine::Sequence::create(engine::Callback::create(this, &SkillTouPai::StateAdd),
                                                  engine::MoveTo::create(1.0f, top), engine::Delay::create(0.5f),
                                                  engine::Callback::create(this, &SkillTouPai::StopAnimotion)));
}

void SkillTouPai::onComplete(engine::Armature* ani) {
    // Ends only the armature's picture. The cards and the choice stay until StopAnimotion, so
    // m_playing is not touched here.
    if (++m_cycles > 0) {
        if (ani) ani->setVisible(false);
        m_cycles = 0;
    }
}

void SkillTouPai::ClearVisitCard() {
    for (PKCardSprite*& card : m_hand) endCard(card);
    endCard(m_newCard);
}

void SkillTouPai::finish(bool handOver) {
    m_playing = false;
    if (m_SkillAni) {
        m_SkillAni->stopAllActions();
        m_SkillAni->setVisible(false);
    }
    if (m_window) m_window->setVisible(false);
    if (m_notice) m_notice->setVisible(false);
    ClearVisitCard();
    m_cycles = 0;
    // The fight is told last, when the window is hidden and the cards are gone, so it starts from
    // a finished display.
    if (handOver)
        if (SceneSinggleGame* fight = SceneSinggleGame::singleton()) fight->SkillTouPaiDisplayerRunCards();
}

// The argument is read before finish clears m_playing, so the hand is given back once; a stop that
// comes after EndDisplay reports nothing.
void SkillTouPai::StopAnimotion() { finish(m_playing); }

void SkillTouPai::EndDisplay() {
    // Makes getCardAt refuse further touches.
    m_state = 0;
    finish(false);
}

// ---- shake --------------------------------------------------------------------------------------

SkillSharking::SkillSharking() {
    m_skillId = 1;
    m_soundId = -1;
    initCards();
}
SkillSharking::~SkillSharking() = default;
SkillSharking* SkillSharking::create() { return makeSkill<SkillSharking>(); }

void SkillSharking::readFromPlist(engine::ValueMap*, const char*) {
    if (buildFrom("NiuYaoniu", false)) {
        m_SkillAni->setTag(0);
        engine::ValueMap* e = entry("NiuYaoniu");
        LPlistReader::readPoint(*e, "m_ccpCardStart", m_cardStart);
        LPlistReader::readPoint(*e, "m_ccpRoll", m_clipOrigin);
    }
    // The skill itself stays hidden between runs, because visit draws the reels only while it is
    // visible.
    setVisible(false);
}

void SkillSharking::initCards() {
    m_deck.clear();
    for (uint8_t suit = 0; suit < 4; ++suit)
        for (uint8_t point = 1; point <= 13; ++point) m_deck.push_back(makeCard(point, suit));
    // Swaps each place with a random one. lrand48 is never negative, so the remainder is a valid
    // index.
    for (size_t j = 0; j < m_deck.size(); ++j) std::swap(m_deck[j], m_deck[static_cast<size_t>(lrand48()) % m_deck.size()]);
}

uint8_t SkillSharking::mackRunsCard() {
    if (m_deck.empty()) initCards();
    uint8_t card = m_deck.back();
    m_deck.pop_back();
    // Refilled as soon as it runs out, so a deck gives its 52 cards without a repeat before a new
    // one begins.
    if (m_deck.empty()) initCards();
    return card;
}

void SkillSharking::StartAnimotion(const engine::Vec2&, const engine::Vec2&, void*) {
    if (!m_SkillAni) {
        // Nothing to spin: the new cards go straight to the hand when they come.
        engine::log("shake: nothing to show");
        return;
    }
    m_playing = true;
    setVisible(true);
    m_window->setVisible(true);
    playAni(m_SkillAni);
    engine::Audio::getInstance()->vibrate(1000);
    m_soundOn = false;
    if (LControl::isEnableClickSound()) {
        // Loops until StopAnimotion ends it; m_soundOn says whether the id belongs to a playing
        // sound.
        m_soundId = static_cast<int>(engine::Audio::getInstance()->playEffect("sound/dida.ogg", true));
        m_soundOn = true;
    }
    // Comes before m_running is set, since it clears that flag, and before m_restLift, which
    // measures one of its cards.
    initRunCard();
    m_state = 1;
    // A stop too far off to matter at first: the reels turn until m_state becomes 2, and then
    // visit sets the real one.
    m_stopCount = 600;
    m_frameClock = static_cast<unsigned>(TimeManager::singleton()->RunTick());
    m_running = true;
    for (int& c : m_counts) c = 0;
    // The gap that centres a card in the strip's height; with no card the whole height is halved.
    m_restLift = (kClipH - (m_reel[0][0] ? m_reel[0][0]->getContentSize().height : 0)) / 2;
    // Each reel stops five cards after the one to its left.
    m_stagger = 5;
}

void SkillSharking::initRunCard() {
    m_running = false;
    ClearVisitCard();
    for (int i = 0; i < 5; ++i) {
        // Three sprites per reel are enough, because createCard moves the one that drops out back
        // to the top.
        for (int j = 0; j < 3; ++j) {
            PKCardSprite* s = keptCard(mackRunsCard());
            // Drawn by this skill inside its strip only; the sprite engine would draw a shown
            // parentless sprite over everything.
            s->setVisible(false);
            s->setPosition(engine::Vec2(m_cardStart.x + kReelSpacing * i, m_cardStart.y + kCardSpacing * j));
            m_reel[i][j] = s;
        }
        // Names the lowest card without a reference of its own.
        m_bottom[i] = m_reel[i][0];
        m_counts[i] = 0;
    }
    // These five carry the result from the reels to the hand. They wait off the screen until the
    // reels stand.
    while (m_display.size() < 5) {
        PKCardSprite* s = keptCard(mackRunsCard());
        m_display.push_back(s);
        addChild(s, 100 + static_cast<int>(m_display.size()));
        s->setTag(0);
        s->setPosition(engine::Vec2(-520, -520));
    }
}

void SkillSharking::drawReel(PKCardSprite* sprite) {
    if (!sprite) return;
    sprite->setVisible(true);
    sprite->visit();
    sprite->setVisible(false);
}

// s has dropped out below and goes on top of u, the highest card, which makes w the lowest. With
// 0, 2, 1 the order from the bottom changes from 0 1 2 to 1 2 0.
void SkillSharking::createCard(int i, int s, int u, int w) {
    PKCardSprite* S = m_reel[i][s];
    PKCardSprite* U = m_reel[i][u];
    S->setCard(mackRunsCard());
    S->setPosition(U->getPosition() + engine::Vec2(0, kCardSpacing));
    m_bottom[i] = m_reel[i][w];
    // The real card goes in three counts before the reel's stop. One more card follows it, so the
    // reel comes to rest with the real card second from the bottom.
    if (m_counts[i] == m_stopCount + m_stagger * i - 3) S->setCard(m_sharkCards[i].card);
    ++m_counts[i];
}

void SkillSharking::visit() {
    LWindow::visit();
    if (m_state == 0 || !isVisible()) return;
    // Limits drawing to the strip, so cards above and below it are cut off. The empty rectangle at
    // the end lifts the limit for whatever is drawn next.
    LControl::setViewPort(m_clipOrigin, engine::Size(kClipW, kClipH));
    for (auto& reel : m_reel)
        for (PKCardSprite* s : reel) drawReel(s);
    if (m_running) {
        unsigned now = static_cast<unsigned>(TimeManager::singleton()->RunTick());
        unsigned dt = now - m_frameClock;
        // After a pause longer than 800 ms the frame counts as 1 ms, so the cards do not leap far
        // beyond the strip.
        if (dt > 800) dt = 1;
        m_frameClock = now;
        for (int i = 0; i < 5 && m_running; ++i) {
            if (!m_reel[i][0]) continue;
            if (m_state == 2) {
                // The stop lies five cards ahead of the first reel. At count 40 it becomes 45: the
                // first reel gets its real card at count 42 and rests at 44, the third at 52 and
                // 54.
                m_stopCount = m_counts[0] + 900 / 180;
                engine::log("max count = %d", m_stopCount);
                m_state = 3;
            }
            // Counts the cards turned since braking began, each taking 180 off the speed. In that
            // example the first reel brakes from count 41 and the third from 51.
            int excess = m_counts[i] - m_stagger * i - (m_stopCount - 5);
            float slow = excess > 0 ? 180.0f * excess : 0;
            float move = kSpeed - slow > 0 ? (kSpeed - slow) * dt / 1000.0f : 0;
            float above = m_bottom[i]->getPositionY() - m_cardStart.y;
            // Shortens the last step so that the lowest card lands exactly on its start height; in
            // the next frame the move is 0 and the reel stands.
            if (m_counts[i] == m_stopCount + m_stagger * i - 1 && above < move) move = above;
            if (move != 0) {
                for (PKCardSprite* s : m_reel[i]) s->setPositionY(s->getPositionY() - move);
                float lift = m_counts[i] >= m_stopCount + m_stagger * i + 1 ? static_cast<float>(static_cast<int>(m_restLift)) : 0;
                const float floor = m_clipOrigin.y - kCardSpacing + lift;
                if (m_reel[i][0]->getPositionY() <= floor) createCard(i, 0, 2, 1);
                if (m_reel[i][1]->getPositionY() <= floor) createCard(i, 1, 0, 2);
                if (m_reel[i][2]->getPositionY() <= floor) createCard(i, 2, 1, 0);
            } else if (i == 4) {
                // The last reel stops after all others, so its rest is the rest of them all.
                runAction(engine::Sequence::create(engine::Delay::create(1.0f),
                                                   engine::Callback::create(this, &SkillSharking::RunCardStop)));
            }
        }
    }
    LControl::setViewPort(engine::Vec2(), engine::Size());
}

void SkillSharking::RunCardStop() {
    m_running = false;
    // The resting reel asks for this call in frame after frame, but only the first one finds state
    // 3; the others stop here.
    if (m_state != 3) return;
    // Comes before the loop, because it puts filler cards on the display sprites and would
    // overwrite the real ones.
    RunSpriteCardsAnimotion();
    for (size_t i = 0; i < m_display.size() && i < 5; ++i) {
        m_display[i]->setCard(m_sharkCards[i].card);
        m_display[i]->runAction(engine::Sequence::create(engine::ScaleTo::create(0.25f, 1.05f),
                                                         engine::MoveTo::create(0.5f, m_sharkCards[i].target),
                                                         engine::ScaleTo::create(0.25f, 1.0f)));
    }
    // Ends the drawing of the reels and lets StopAnimotion do its full work later.
    m_state = 0;
    // The three actions above last 0.25 + 0.5 + 0.25 s, so this comes as the cards arrive.
    runAction(engine::Sequence::create(engine::Delay::create(1.0f),
                                       engine::Callback::create(this, &SkillSharking::SeverToStopAction)));
}

void SkillSharking::RunSpriteCardsAnimotion() {
    if (m_display.empty()) return;
    // A gap of 15 between cards: with a width of 100 they stand at 265, 380, 495, 610 and 725.
    const int w = static_cast<int>(m_display[0]->getContentSize().width + 15);
    const float y = m_SkillAni ? m_SkillAni->getPositionY() + 125 : 125;
    for (size_t i = 0; i < m_display.size() && i < 5; ++i) {
        m_display[i]->setCard(mackRunsCard());
        m_display[i]->setTag(1);
        m_display[i]->setPosition(engine::Vec2(static_cast<float>(w * static_cast<int>(i) + 265), y));
        m_sharkCards[i].start = m_display[i]->getWorldPosition();
    }
}

void SkillSharking::SeverToStopAction() {
    // Told while the display cards still exist. StopAnimotion then ends them, in full because
    // m_state is 0 by now.
    if (SceneSinggleGame* fight = SceneSinggleGame::singleton()) fight->SharkDisplayerRunCards();
    for (PKCardSprite* s : m_display) s->setPosition(engine::Vec2(-520, -520));
    StopAnimotion();
}

void SkillSharking::StopAnimotion() {
    // In any other state only the cards are cleared, so a caller that wants the whole display
    // ended must set m_state to 0 first.
    if (m_state == 0) {
        m_running = false;
        m_playing = false;
        setVisible(false);
        if (m_SkillAni) {
            m_SkillAni->stopAllActions();
            m_SkillAni->setVisible(false);
            m_SkillAni->setTag(0);
            m_SkillAni->stopMovement();
        }
        if (m_window) m_window->setVisible(false);
        if (m_soundOn) engine::Audio::getInstance()->stopEffect(static_cast<unsigned>(m_soundId));
        m_soundOn = false;
    }
    ClearVisitCard();
}

void SkillSharking::EndDisplay() {
    // Drops a pending RunCardStop or SeverToStopAction, which would otherwise report to the fight
    // after the display was cut off.
    stopAllActions();
    m_state = 0;
    StopAnimotion();
}

void SkillSharking::ClearVisitCard() {
    m_running = false;
    for (auto& reel : m_reel)
        for (PKCardSprite*& s : reel) endCard(s);
    // These point at cards the reels held, so they are only nulled; releasing them would give back
    // a reference twice.
    for (PKCardSprite*& b : m_bottom) b = nullptr;
    for (PKCardSprite*& s : m_display) endCard(s);
    m_display.clear();
}

void SkillSharking::onComplete(engine::Armature* ani) {
    if (!ani) return;
    ani->setTag(ani->getTag() + 1);
    // The armature's tag counts its passes. The twentieth ends the display without telling the
    // fight, so a spin whose cards do not come cannot last for ever.
    if (ani->getTag() > 19) {
        m_state = 0;
        StopAnimotion();
    }
}
