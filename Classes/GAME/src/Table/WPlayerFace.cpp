/*
 * Fills and draws the face of one seat and keeps its figures current. Reading the layout places
 * the children, setPlayer() stores the relative seat and the room's match id, and visit() uses
 * both on each visible frame to look the player up again and write gold or match score. The chat
 * bubble is not a child of the face: showChat() hands it to the table's back window and starts a
 * clock, and visit() fades it when the time is up. The five-seat face adds a ring that it holds
 * and draws by hand.
 */
#include "WPlayerFace.h"

#include <cstring>
#include <string>
#include <string_view>

#include "CreateHeld.h"
#include "Hall/SceneRoom.h"
#include "LImage.h"
#include "LLabelBMFont.h"
#include "LLabelTTF.h"
#include "MoveLight.h"
#include "Player.h"
#include "PlayerManager.h"
#include "SceneGame.h"
#include "StringUtil.h"
#include "TimeManager.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Parse.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"

namespace {
// Order among the children of the table's back window, which becomes the bubble's parent.
constexpr int kChatZOrder = 5000;
constexpr uint16_t kHideNamesFlag = 4;
// Match ids below this show the player's gold, this one and higher the match score: 99 gives gold,
// 100 the score.
constexpr uint16_t kScoreFromMatchId = 100;

// The player the registry seats at a relative seat, or null.
Player* seatedPlayer(int seat) {
    // A face that was never given a player still has seat -1 and ends here.
    if (seat < 0 || seat > 4) return nullptr;
    for (Player* p : PlayerManager::Singleton()->getPlayers())
        if (p && p->getRelativeSeat() == seat) return p;
    return nullptr;
}
} // namespace

WPlayerFace* WPlayerFace::create() { return createHeld<WPlayerFace>(); }

WPlayerFace::WPlayerFace() = default;

WPlayerFace::~WPlayerFace() {
    // Until showChat() attaches the bubble, it has no parent that would free it. Once attached it
    // belongs to the back window, and giving up the reference here as well would be one release
    // too many.
    if (m_pWChatBack && !m_bChatAttached) m_pWChatBack->giveUpCreationReference();
    if (m_pVip) m_pVip->release();
}

bool WPlayerFace::init() {
    if (!LWindow::init()) return false;
    m_pHeadFrame = LImage::create();
    m_pHeadPic = LImage::create();
    m_pLbName = LLabelTTF::create();
    m_pWOrd = LWindow::create();
    m_pLbOrd = LLabelTTF::create();
    m_pLbGold = LLabelTTF::create();
    m_pVip = MoveLight::create();
    m_pWChatBack = LWindow::create();
    m_pLbChat = LLabelTTF::create();
    if (!m_pHeadFrame || !m_pHeadPic || !m_pLbName || !m_pWOrd || !m_pLbOrd || !m_pLbGold || !m_pVip ||
        !m_pWChatBack || !m_pLbChat)
        return false;
    addChild(m_pHeadFrame);
    m_pHeadPic->setAutoSize(false);
    m_pHeadPic->setStretch(true);
    addChild(m_pHeadPic);
    addChild(m_pLbName);
    m_pWOrd->addChild(m_pLbOrd);
    m_pWOrd->setVisible(false);
    addChild(m_pWOrd);
    m_pLbGold->setCanTouch(false);
    addChild(m_pLbGold);
    m_pVip->setVisible(false);
    addChild(m_pVip);
    // The bubble gets its label but is not added to the face, so drawing, moving or hiding the
    // face does not reach it.
    m_pWChatBack->addChild(m_pLbChat);
    m_pWChatBack->setVisible(false);
    m_pWChatBack->setCanTouch(false);
    return true;
}

void WPlayerFace::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* s = getSectionByKey(dict, key);
    if (!s) return;
    // The window's own keys come first, because the bubble's place is worked out from the face's
    // position.
    LWindow::readFromPlist(dict, key);
    readChildren(s, nullptr);
}

void WPlayerFace::readOwn(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* s = getSectionByKey(dict, key);
    if (!s) return;
    LWindow::readFromPlist(dict, key);
    if (!s->count("gold")) m_pLbGold = nullptr;
    readReadyFlag(s);
    // The bubble is placed from the face's position.
    readChildren(s, "wChatBack");
}

void WPlayerFace::readReadyFlag(engine::ValueMap* s) {
    // A missing or empty entry keeps the point read before.
    auto flag = s->find("readyflagpos");
    if (flag != s->end() && !flag->second.asString().empty())
        engine::parsePoint(flag->second.asString(), m_readyFlagPos);
}

bool WPlayerFace::readChild(engine::ValueMap* dict, const char* key, const char* child) {
    engine::ValueMap* s = getSectionByKey(dict, key);
    // A null child would make readChildren() read everything, so it is refused here.
    if (!s || !child) return false;
    return readChildren(s, child);
}

// A null child reads all entries, a name just that one. The result tells whether an entry name
// matched, not whether the layout has a section for it.
bool WPlayerFace::readChildren(engine::ValueMap* s, const char* child) {
    bool read = false;
    // Their lengths sort most names out before their letters are compared.
    const std::string_view wanted = child ? child : "";
    // The single = is intended: it notes the match and yields true, so the condition both tests
    // and records.
    auto take = [&](std::string_view name) { return (!child || wanted == name) && (read = true); };
    if (take("gold")) {
        if (s->count("gold")) {
            // A layout read before without one let the label go.
            if (m_pLbGold) m_pLbGold->readFromPlist(s, "gold");
        } else if (m_pLbGold) {
            // Stays a child, never updated.
            m_pLbGold = nullptr;
        }
    }
    if (take("name")) m_pLbName->readFromPlist(s, "name");
    if (!child) readReadyFlag(s);
    if (take("headFrame")) m_pHeadFrame->readFromPlist(s, "headFrame");
    if (take("headPic")) m_pHeadPic->readFromPlist(s, "headPic");
    if (take("wOrd")) {
        m_pWOrd->readFromPlist(s, "wOrd");
        // The rank label's entry is looked up inside "wOrd", or in the face's own section when
        // there is no such entry.
        m_pLbOrd->readFromPlist(getSectionByKey(s, "wOrd") ? getSectionByKey(s, "wOrd") : s, "lbOrd");
    }
    if (take("VIP")) m_pVip->readFromPlist(s, "VIP");
    if (take("wChatBack")) {
        m_pWChatBack->readFromPlist(s, "wChatBack");
        if (engine::ValueMap* chat = getSectionByKey(s, "wChatBack")) m_pLbChat->readFromPlist(chat, "lbChat");
        // The layout gives the bubble's place relative to the face, but its later parent is the
        // back window, so the face's position is added: a face at (600, 100) with a bubble at (20,
        // 80) gives (620, 180). The entry must be read just before, or the offset would be added
        // to an earlier sum.
        m_pWChatBack->setPosition(getPosition() + m_pWChatBack->getPosition());
        // The test uses the face's x, not the bubble's, and exactly 700 keeps the anchor as it
        // was. Anchor (1, 1) puts the top right corner at the position, so longer text grows to
        // the left.
        if (getPosition().x > kChatLeftFromX) m_pWChatBack->setAnchorPoint(engine::Vec2(1, 1));
    }
    return read;
}

void WPlayerFace::setPlayer(Player* player) {
    if (!player) {
        setVisible(false);
        return;
    }
    // Set before the VIP lookup below, which searches by this seat, as visit() does later.
    m_nSeat = player->getRelativeSeat();
    m_pHeadPic->loadImage(player->getHeadPath().c_str());
    SceneRoom* room = SceneRoom::singleton();
    if (room->m_wRoomFlags & kHideNamesFlag)
        m_pLbName->setCaption("昵称已隐藏", true);
    else
        m_pLbName->setCaption(player->getUserInfo().nickname, true);
    // A layout that leaves the face narrower than 10 makes it take the size of the head picture,
    // which therefore has to be loaded by now.
    if (getContentSize().width < 10) setContentSize(m_pHeadPic->getContentSize());
    if (m_pLbGold) m_pLbGold->setIntCaption(player->getUserInfo().gold);
    // Kept for visit(), which picks gold or match score by it.
    m_wMatchId = room->m_nMatchId;
    Player* vipOf = nullptr;
    // At the table the light follows whoever the registry has at this seat. In other scenes it
    // follows the own player, not the one passed in.
    if (engine::Director::getInstance()->getRunningScene() == SceneGame::tableScene())
        vipOf = seatedPlayer(m_nSeat);
    else
        vipOf = PlayerManager::Myself();
    if (vipOf && vipOf->getVipLevel() != 0) {
        m_pVip->setVisible(true);
        m_pVip->play();
    } else {
        m_pVip->stop();
        m_pVip->setVisible(false);
    }
    setVisible(true);
}

// A null argument leaves that part unchanged. The seat is not touched, so visit() goes on looking
// up the seat set before.
void WPlayerFace::showHeadAndName(const char* headFile, const char* name) {
    if (headFile) m_pHeadPic->loadImage(headFile);
    if (name) m_pLbName->setCaption(name, true);
}

void WPlayerFace::setMatchOrd(int rank) {
    m_nMatchOrd = rank;
    if (rank < 1) {
        m_pWOrd->setVisible(false);
        return;
    }
    m_pLbOrd->setIntCaption(rank);
    m_pWOrd->setVisible(true);
}

void WPlayerFace::setVisible(bool visible) {
    // The bubble hangs on the back window and would stay on screen when the face goes, so it is
    // hidden separately below. Clearing the shown flag also keeps visit() from starting a fade for
    // it.
    LWindow::setVisible(visible);
    if (visible) return;
    m_btChatShown = 0;
    if (m_pWChatBack) m_pWChatBack->setVisible(false);
}

void WPlayerFace::showChat(const char* text) {
    if (!m_pWChatBack || !m_pLbChat) return;
    // The bubble is attached at the first chat that finds a table scene, and just once. Without a
    // table it stays parentless and the next call tries again.
    if (!m_pWChatBack->getParent()) {
        SceneGame* table = SceneGame::tableScene();
        LWindow* back = table ? table->getBack() : nullptr;
        if (back) {
            back->addChild(m_pWChatBack, kChatZOrder);
            m_bChatAttached = true;
        }
    }
    // A fade from the previous text may still be running. It is stopped and the opacity restored,
    // or the new text would go on fading out.
    m_pWChatBack->stopAllActions();
    m_pWChatBack->setVisible(true);
    m_btChatShown = 1;
    m_pWChatBack->setOpacity(255);
    m_pLbChat->setOpacity(255);
    m_pLbChat->setCaption(text ? text : "");
    engine::Size size = m_pWChatBack->getContentSize();
    // The width follows the text with 20 to spare, the height stays that of the layout. The
    // caption must be set first, since the label's width comes from it.
    m_pWChatBack->setContentSize(engine::Size(m_pLbChat->getContentSize().width + 20, size.height));
    m_nChatTick = static_cast<unsigned>(TimeManager::singleton()->RunTick());
}

void WPlayerFace::visit() {
    if (!isVisible()) return;
    LWindow::visit();
    Player* p = seatedPlayer(m_nSeat);
    if (p) {
        if (m_pLbGold) {
            // Read afresh on each visit, so a changed amount shows without another setPlayer().
            long long n = m_wMatchId < kScoreFromMatchId ? p->getUserInfo().gold : p->getMatchScore();
            m_pLbGold->setCaption(getNumW(n, true, true).c_str());
        }
    } else if (m_btOwnGold && m_pLbGold) {
        // With nobody registered at the seat, a face marked for own gold shows the own player's;
        // others keep their last caption.
        if (Player* me = PlayerManager::Myself()) m_pLbGold->setCaption(getNumW(me->getUserInfo().gold, true, true).c_str());
    }
    if (m_pWChatBack && m_btChatShown) {
        unsigned now = static_cast<unsigned>(TimeManager::singleton()->RunTick());
        // Unsigned subtraction stays right when the tick count wraps: a start at 4294967000 and
        // now 4000 give 4296 ms, so the bubble still stays.
        if (now - m_nChatTick > static_cast<unsigned>(kChatShowMs)) {
            // Cleared at once, so the fade is started a single time and not again on each frame.
            m_btChatShown = 0;
            m_pWChatBack->runAction(engine::FadeTo::create(kChatFadeSeconds, 0));
        }
    }
}

// ---- five-seat face ------------------------------------------------------------------------

WPKPlayerFace* WPKPlayerFace::create() { return createHeld<WPKPlayerFace>(); }

WPKPlayerFace::~WPKPlayerFace() {
    if (m_pRing) {
        // The ring has no parent to send it off stage, so the face pairs the onEnter() and
        // retain() of readRing() itself.
        m_pRing->onExit();
        m_pRing->release();
    }
}

void WPKPlayerFace::readFromPlist(engine::ValueMap* dict, const char* key) {
    WPlayerFace::readFromPlist(dict, key);
    engine::ValueMap* s = getSectionByKey(dict, key);
    if (!s) return;
    readLevel(s);
    readRing(s);
}

void WPKPlayerFace::readOwn(engine::ValueMap* dict, const char* key) {
    WPlayerFace::readOwn(dict, key);
    if (engine::ValueMap* s = getSectionByKey(dict, key)) readRing(s);
}

void WPKPlayerFace::readRing(engine::ValueMap* s) {
    auto file = s->find("timerFile");
    // Without a file name the present ring is kept. With one, the old ring goes first, so a
    // picture that fails to load leaves no ring.
    if (file == s->end() || file->second.asString().empty()) return;
    if (m_pRing) {
        m_pRing->onExit();
        m_pRing->release();
        m_pRing = nullptr;
    }
    engine::Sprite* sprite = engine::Sprite::create(file->second.asString());
    m_pRing = sprite ? engine::ProgressTimer::create(sprite) : nullptr;
    if (!m_pRing) return;
    m_pRing->setKind(engine::ProgressTimer::Kind::Radial);
    m_pRing->setReverseDirection(true);
    m_pRing->setAnchorPoint(engine::Vec2(0, 0));
    m_pRing->retain();
    m_pRing->onEnter();
}

bool WPKPlayerFace::readChild(engine::ValueMap* dict, const char* key, const char* child) {
    // Either level name reads both level entries again; other names go to the base class.
    if (!child || (std::strcmp(child, "wLevel") != 0 && std::strcmp(child, "levelFnt") != 0))
        return WPlayerFace::readChild(dict, key, child);
    engine::ValueMap* s = getSectionByKey(dict, key);
    if (!s) return false;
    readLevel(s);
    return true;
}

void WPKPlayerFace::readLevel(engine::ValueMap* s) {
    // Made at the first read and reused afterwards, so reading again adds no second pair of
    // children.
    if (!m_pWLevel) {
        m_pWLevel = LWindow::create();
        m_pLbLevel = LLabelBMFont::create();
        if (m_pWLevel) addChild(m_pWLevel);
        if (m_pLbLevel) addChild(m_pLbLevel);
    }
    if (m_pWLevel) m_pWLevel->readFromPlist(s, "wLevel");
    if (m_pLbLevel) m_pLbLevel->readFromPlist(s, "levelFnt");
}

void WPKPlayerFace::setPlayer(Player* player) {
    // Returns before the base class, which would hide the face.
    if (!player) return;
    WPlayerFace::setPlayer(player);
    if (m_pLbLevel) m_pLbLevel->setCaption(std::to_string(static_cast<int>(player->getUserInfo().level)).c_str());
}

void WPKPlayerFace::setLight(bool on, int delay) {
    if (!m_pHeadFrame) return;
    // Drops a flip still waiting from an earlier call. Otherwise setLight(true, 5) followed by
    // setLight(true, -1) would still go dark after 5 seconds.
    m_pHeadFrame->stopAllActions();
    m_pHeadFrame->setVisible(on);
    if (delay < 0) return;
    // The flip is the opposite of the state just set: on with delay 3 shows the frame for 3
    // seconds and then hides it. A negative delay has already returned and keeps the state.
    engine::FiniteTimeAction* flip = on ? static_cast<engine::FiniteTimeAction*>(engine::Hide::create())
                                        : static_cast<engine::FiniteTimeAction*>(engine::Show::create());
    m_pHeadFrame->runAction(engine::Sequence::create({engine::Delay::create(static_cast<float>(delay)), flip}));
}

void WPKPlayerFace::visit() {
    WPlayerFace::visit();
    // The base visit() returns early for a hidden face, but that does not end this method, so
    // visibility is tested again.
    if (!m_pRing || !isVisible()) return;
    // The ring is outside the node tree, so it gets the face's world position on each frame before
    // it is drawn.
    m_pRing->setPosition(getWorldPosition());
    m_pRing->visit();
}
