/*
 * Builds the marks that show a seat's decisions and hand type, and gives them their looks and
 * places. init creates the controls and hangs them in the table's back window, and readLayout then
 * loads pictures, fonts and the animation, so it has to come second. From there the scene works on
 * the public members directly, while imagAction and bubbleFalse handle the moving parts.
 */
#include "ImgFlag.h"

#include "CreateHeld.h"
#include "LImage.h"
#include "LLabelBMFont.h"
#include "LPlistReader.h"
#include "ScenePlay.h"
#include "engine/ActionInterval.h"
#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Parse.h"

namespace {
constexpr const char* kNNFont = "pic/iphone/game/NNtype.fnt";
constexpr const char* kBubbleFont = "pic/iphone/game/QfontBei.fnt";
constexpr const char* kTextFontBig = "pic/iphone/game/beiFlag0.fnt";
constexpr const char* kTextFont = "pic/iphone/game/beiFlag1.fnt";
} // namespace

ImgFlag* ImgFlag::create() { return createHeld<ImgFlag>(); }

ImgFlag::ImgFlag() = default;

ImgFlag::~ImgFlag() {
    // The animation is the one control this class retains itself; the others are held by their
    // parents.
    if (m_pNNAni) m_pNNAni->release();
}

bool ImgFlag::init() {
    if (!LWindow::init()) return false;
    // This resets the side, so m_nSide has to be set after create and before readLayout, which
    // picks the bubble by it.
    m_nSide = 0;
    LWindow* back = ScenePlay::backWindow();
    m_pImgQZ = LImage::create();
    m_pImgBQZ = LImage::create();
    m_pBubble = LWindow::create();
    m_pLbBubble = LLabelBMFont::create();
    m_pLbText = LLabelBMFont::create();
    m_pNNBack = LWindow::create();
    m_pLbNN = LLabelBMFont::create();
    if (!m_pImgQZ || !m_pImgBQZ || !m_pBubble || !m_pLbBubble || !m_pLbText || !m_pNNBack || !m_pLbNN) return false;
    // Without a table the flag keeps its pictures itself (they still draw nowhere).
    engine::Node* home = back ? static_cast<engine::Node*>(back) : this;
    home->addChild(m_pImgQZ);
    home->addChild(m_pImgBQZ);
    home->addChild(m_pBubble);
    home->addChild(m_pLbText);
    home->addChild(m_pNNBack);
    home->addChild(m_pLbNN);
    // The label sits inside the bubble, so hiding the bubble hides it too.
    m_pBubble->addChild(m_pLbBubble);
    m_pImgQZ->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    m_pImgBQZ->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    m_pImgQZ->setVisible(false);
    m_pImgBQZ->setVisible(false);
    m_pBubble->setVisible(false);
    // The marks lie over the table and must not take touches meant for what is beneath them.
    m_pImgQZ->setCanTouch(false);
    m_pImgBQZ->setCanTouch(false);
    m_pBubble->setCanTouch(false);
    m_pNNBack->setCanTouch(false);
    return true;
}

void ImgFlag::readFromPlist(engine::ValueMap* dict, const char* key) { readLayout(dict, key); }

int ImgFlag::readLayout(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return 0;
    // The badge is looked up in the whole dictionary, not in the seat's section, so the seats
    // share one entry.
    m_pNNBack->readFromPlist(dict, "nntypeback");
    if (engine::ValueMap* ani = getSectionByKey(dict, "animation")) {
        if (engine::ValueMap* nn = getSectionByKey(ani, "nntype")) {
            engine::ArmatureDataManager* armatures = engine::ArmatureDataManager::getInstance();
            armatures->clearCache();
            armatures->addArmatureFiles(LPlistReader::getString(*nn, "sPng"), LPlistReader::getString(*nn, "sPlist"),
                                        LPlistReader::getString(*nn, "sJson"));
            // A second layout run replaces the animation, so the old one leaves the tree and loses
            // this class's reference first.
            if (m_pNNAni) {
                m_pNNAni->removeFromParent();
                m_pNNAni->release();
            }
            m_pNNAni = engine::Armature::create("winType");
            if (m_pNNAni) {
                m_pNNAni->retain();
                m_pNNAni->setPosition(engine::pointFromString(LPlistReader::getString(*nn, "pos")));
                m_pNNAni->setVisible(false);
                // The order of 800 draws the animation above siblings with a lower one.
                if (LWindow* back = ScenePlay::backWindow()) back->addChild(m_pNNAni, 800);
                else addChild(m_pNNAni, 800);
            }
        }
    }
    m_pLbNN->setFontName(kNNFont);
    m_pLbBubble->setFontName(kBubbleFont);
    m_pLbText->setFontName(kTextFontBig);
    m_pImgBQZ->readFromPlist(section, "imgbqz");
    m_pImgQZ->readFromPlist(section, "imgqz");
    if (m_nSide == 0) {
        m_pBubble->readFromPlist(section, "imgbubble0");
    } else {
        m_pBubble->readFromPlist(section, "imgbubble1");
        // Anchored at its lower right corner, the bubble extends to the left of its position.
        m_pBubble->setAnchorPoint(engine::Vec2(1, 0));
    }
    m_pImgQZ->setVisible(false);
    m_pImgBQZ->setVisible(false);
    m_pBubble->setVisible(false);
    return 1;
}

void ImgFlag::setVisible(LImage* image) {
    m_pImgBQZ->setVisible(false);
    m_pImgQZ->setVisible(false);
    if (image) image->setVisible(true);
}

void ImgFlag::imagAction(LImage* image) {
    if (!image) return;
    image->setVisible(true);
    // A pop still running is stopped so that two do not fight over the scale. The new one ends at
    // exactly 1.0 after 0.6 seconds, wherever the old one stopped.
    image->stopAllActions();
    image->runAction(engine::Sequence::create(engine::ScaleTo::create(0.25f, 2.0f), engine::ScaleTo::create(0.35f, 1.0f)));
}

void ImgFlag::bubbleFalse() {
    // The multiple moves from the bubble to the lasting text: 12 becomes "x12" in the big font,
    // while 10 still uses the smaller one.
    if (m_nBubbleKind == 1) {
        m_pLbBubble->setCaption("");
        m_pLbText->setFontName(m_nMultiple > 10 ? kTextFontBig : kTextFont);
        char text[16];
        std::snprintf(text, sizeof text, "x%d", m_nMultiple);
        m_pLbText->setCaption(text);
    }
    m_pBubble->setVisible(false);
}
