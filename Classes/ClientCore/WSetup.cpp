/*
 * Runs the settings window, which holds three panels of which one is open at a time: the main one
 * with sliders and switches, the account change, and the help pages. init builds all controls and
 * then lays them out from the "wSetup" section. Showing the window copies the values of UIConfig
 * into the controls; the handlers write changes back to UIConfig and its store, and hiding the
 * window saves and applies the sound settings once more. An account change hands the typed texts
 * to the login window, closes the connection and presses the start button after a short delay.
 */
#include "WSetup.h"

#include <cmath>

#include "CommonLayout.h"
#include "CreateHeld.h"
#include "LBaseSprite.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LEditBox.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LListItem.h"
#include "LListView.h"
#include "LPlistReader.h"
#include "LRichText.h"
#include "NetManager.h"
#include "Player.h"
#include "PlayerManager.h"
#include "UIConfig.h"
#include "Hall/SceneHall.h"
#include "Login/SceneLogin.h"
#include "Login/WLogin.h"
#include "Reward/WTask.h"
#include "engine/Audio.h"
#include "engine/Parse.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

namespace {

// Limit given to both the account and the password field.
constexpr int kEditBytes = 12;
// Life length of the timer sprite that separates closing the connection from the new login in
// onBtnLoginClick.
constexpr int kReloginDelayMs = 100;
// The verType for which the change account button stays hidden, both in init and in
// boShowSomething.
constexpr int kPlatformWithoutAccounts = 7;

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

void show(LControl* c, bool on) {
    if (c) c->setVisible(on);
}

} // namespace

WSetup* WSetup::create() { return createHeld<WSetup>(); }

// Pictures placed in a row have a parent and are left to it; null entries are skipped.
WSetup::~WSetup() {
    // A page picture that found no list row is still only ours.
    for (LImage* image : {m_pImgGameDescription, m_pImgKPQZRule, m_pImgBRNNRule, m_pImgStarRoomRule})
        if (image && !image->getParent()) image->giveUpCreationReference();
}

// Adds the control to its parent and hands it back, letting a null through. That lets init create
// everything in a row and test for failures once, in the loop over all controls.
template <class T>
T* WSetup::make(LControl* parent, T* control) {
    if (control && parent) parent->addChild(control);
    return control;
}

bool WSetup::init() {
    if (!LWindow::init()) return false;
    // The panels are tested at once because later controls become their children; with a null
    // parent make would leave those children unattached.
    m_pBack = make(this, LWindow::create());
    if (!m_pBack) return false;
    m_pMiddle = make(m_pBack, LWindow::create());
    m_pTitleBack = make(m_pBack, LWindow::create());
    m_pImgTitle = make(m_pTitleBack, LImage::create());
    m_pBtnClose = make(m_pBack, LButton::create(this, &WSetup::onBtnCloseClicked));
    m_pImgSetup = make(m_pTitleBack, LImage::create());
    m_pStyleB = make(m_pBack, LWindow::create());
    m_pPatternTop = make(m_pBack, LWindow::create());
    m_pPatternBottom = make(m_pBack, LWindow::create());
    m_pImgHeadBack = make(m_pBack, LImage::create());
    m_pImgHeadPic = make(m_pBack, LImage::create());
    m_pLbNickName = make(m_pBack, LLabelTTF::create());
    m_pBtnChangeAccount = make(m_pBack, LButton::create(this, &WSetup::onBtnChangeAccount));
    m_pImgMusicAndEffectBack = make(m_pBack, LImage::create());
    m_pScrollbarMusicBack = make(m_pBack, LImage::create());
    m_pScrollbarEffectBack = make(m_pBack, LImage::create());
    m_pScrollbarMusic = make(m_pBack, LImage::create());
    m_pScrollbarEffect = make(m_pBack, LImage::create());
    // The two knobs get no click handler; they are dragged, and their touch handlers are attached
    // further down.
    m_pBtnMusic = make(m_pBack, LButton::create());
    // Music and effects share one up handler and one down handler, which tell the sliders apart by
    // the sender.
    m_pBtnMusicUp = make(m_pBack, LButton::create(this, &WSetup::onBtnUpClicked));
    m_pBtnMusicDown = make(m_pBack, LButton::create(this, &WSetup::onBtnDownClicked));
    m_pBtnEffect = make(m_pBack, LButton::create());
    m_pBtnEffectUp = make(m_pBack, LButton::create(this, &WSetup::onBtnUpClicked));
    m_pBtnEffectDown = make(m_pBack, LButton::create(this, &WSetup::onBtnDownClicked));
    m_pCbxVibrat = make(m_pBack, LCheckBox::create(this, &WSetup::onCbxVibratClicked));
    m_pCbxMute = make(m_pBack, LCheckBox::create(this, &WSetup::onCbxMuteClicked));
    m_pCbxFunctionPrompt = make(m_pBack, LCheckBox::create(this, &WSetup::onCbxFunctionPromptClicked));
    m_pImgMute = make(m_pBack, LImage::create());
    m_pImgVibrat = make(m_pBack, LImage::create());
    m_pImgFunctionPrompt = make(m_pBack, LImage::create());
    m_pBtnHelp = make(m_pBack, LButton::create(this, &WSetup::onBtnHelp));
    m_pBtnExitGame = make(m_pBack, LButton::create(this, &WSetup::onBtnExitGame));

    m_pChangeAccount = make(this, LWindow::create());
    if (!m_pChangeAccount) return false;
    m_pBtnCloseChangeAccount = make(m_pChangeAccount, LButton::create(this, &WSetup::onCloseChangeAccount));
    m_pChangeAccountTitle = make(m_pChangeAccount, LImage::create());
    m_pChangeAccountEditBack = make(m_pChangeAccount, LImage::create());
    m_pEdtAccount = make(m_pChangeAccount, LEditBox::create(nullptr));
    m_pEdtPwd = make(m_pChangeAccount, LEditBox::create(nullptr));
    m_pChkAutoLogin = make(m_pChangeAccount, LCheckBox::create(this, &WSetup::onChkAutoLoginClicked));
    m_pBtnLogin = make(m_pChangeAccount, LButton::create(this, &WSetup::onBtnLoginClick));

    m_pHelp = make(this, LWindow::create());
    if (!m_pHelp) return false;
    m_pHelpTitleBack = make(m_pHelp, LWindow::create());
    m_pBtnCloseHelp = make(m_pHelp, LButton::create(this, &WSetup::onCloseHelp));
    m_pImgHelpTitle = make(m_pHelpTitleBack, LImage::create());
    m_pHelpContentBack1 = make(m_pHelp, LWindow::create());
    m_pHelpContentBack2 = make(m_pHelp, LWindow::create());
    m_pChkGameDescription = make(m_pHelp, LCheckBox::create(this, &WSetup::onChkHelpClick));
    m_pChkKPQZ = make(m_pHelp, LCheckBox::create(this, &WSetup::onChkHelpClick));
    m_pChkBRNN = make(m_pHelp, LCheckBox::create(this, &WSetup::onChkHelpClick));
    m_pChkStarRoom = make(m_pHelp, LCheckBox::create(this, &WSetup::onChkHelpClick));
    m_pChkContactUs = make(m_pHelp, LCheckBox::create(this, &WSetup::onChkHelpClick));
    m_pLvGameDescription = make(m_pHelp, LListView::create());
    m_pLvKPQZRule = make(m_pHelp, LListView::create());
    m_pLvBRNNRule = make(m_pHelp, LListView::create());
    m_pLvStarRoomRule = make(m_pHelp, LListView::create());
    // These four get no parent here. readFromPlist puts each into a row of its list, and the
    // destructor takes care of those that never got one.
    m_pImgGameDescription = LImage::create();
    m_pImgKPQZRule = LImage::create();
    m_pImgBRNNRule = LImage::create();
    m_pImgStarRoomRule = LImage::create();
    m_pImgCustomerHotline = make(m_pHelp, LImage::create());
    m_pBtnUserAgreement = make(m_pHelp, LButton::create(this, &WSetup::onBtnUserAgreeement));
    m_pUserAgreement = make(m_pHelp, LWindow::create());
    if (!m_pUserAgreement) return false;
    m_pUserAgreementBack = make(m_pUserAgreement, LWindow::create());
    m_pRtUserAgreement = make(m_pUserAgreement, LRichText::create());

    // Every control made above except the four panels already tested. The rest of the class uses
    // these members without null checks, so a new control belongs in this list too.
    LControl* all[] = {m_pMiddle, m_pTitleBack, m_pImgTitle, m_pBtnClose, m_pImgSetup, m_pStyleB, m_pPatternTop,
                       m_pPatternBottom, m_pImgHeadBack, m_pImgHeadPic, m_pLbNickName, m_pBtnChangeAccount,
                       m_pImgMusicAndEffectBack, m_pScrollbarMusicBack, m_pScrollbarEffectBack, m_pScrollbarMusic,
                       m_pScrollbarEffect, m_pBtnMusic, m_pBtnMusicUp, m_pBtnMusicDown, m_pBtnEffect,
                       m_pBtnEffectUp, m_pBtnEffectDown, m_pCbxVibrat, m_pCbxMute, m_pCbxFunctionPrompt,
                       m_pImgMute, m_pImgVibrat, m_pImgFunctionPrompt, m_pBtnHelp, m_pBtnExitGame,
                       m_pBtnCloseChangeAccount, m_pChangeAccountTitle, m_pChangeAccountEditBack, m_pEdtAccount,
                       m_pEdtPwd, m_pChkAutoLogin, m_pBtnLogin, m_pHelpTitleBack, m_pBtnCloseHelp,
                       m_pImgHelpTitle, m_pHelpContentBack1, m_pHelpContentBack2, m_pChkGameDescription,
                       m_pChkKPQZ, m_pChkBRNN, m_pChkStarRoom, m_pChkContactUs, m_pLvGameDescription,
                       m_pLvKPQZRule, m_pLvBRNNRule, m_pLvStarRoomRule, m_pImgGameDescription, m_pImgKPQZRule,
                       m_pImgBRNNRule, m_pImgStarRoomRule, m_pImgCustomerHotline, m_pBtnUserAgreement,
                       m_pUserAgreementBack, m_pRtUserAgreement};
    for (LControl* c : all)
        if (!c) return false;

    // Pictures only draw.
    for (LControl* c : {static_cast<LControl*>(m_pMiddle), static_cast<LControl*>(m_pTitleBack),
                        static_cast<LControl*>(m_pStyleB), static_cast<LControl*>(m_pPatternTop),
                        static_cast<LControl*>(m_pPatternBottom), static_cast<LControl*>(m_pImgHeadBack),
                        static_cast<LControl*>(m_pImgHeadPic), static_cast<LControl*>(m_pImgMusicAndEffectBack),
                        static_cast<LControl*>(m_pScrollbarMusicBack), static_cast<LControl*>(m_pScrollbarEffectBack),
                        static_cast<LControl*>(m_pScrollbarMusic), static_cast<LControl*>(m_pScrollbarEffect),
                        static_cast<LControl*>(m_pImgMute), static_cast<LControl*>(m_pImgVibrat),
                        static_cast<LControl*>(m_pImgFunctionPrompt), static_cast<LControl*>(m_pHelpTitleBack),
                        static_cast<LControl*>(m_pHelpContentBack1), static_cast<LControl*>(m_pHelpContentBack2),
                        static_cast<LControl*>(m_pImgCustomerHotline), static_cast<LControl*>(m_pUserAgreementBack)})
        c->setCanTouch(false);
    m_pLbNickName->setCanTouch(false);

    // Both knobs share the same pair of handlers. No handler is given for the end of a touch,
    // which is why moveKnob saves on every move.
    m_pBtnMusic->setOnTouches(this, &WSetup::onBtnMusicTouchBegan, &WSetup::onBtnMusicMove, nullptr);
    m_pBtnEffect->setOnTouches(this, &WSetup::onBtnMusicTouchBegan, &WSetup::onBtnMusicMove, nullptr);
    // A touch that ends on the agreement closes it.
    m_pUserAgreement->setOnTouches(this, nullptr, nullptr, &WSetup::onUserAgreementTouchEnded);
    // These three switches are independent of one another; the help tabs, where one excludes the
    // others, are coordinated in onChkHelpClick.
    m_pCbxVibrat->setRadio(false);
    m_pCbxMute->setRadio(false);
    m_pCbxFunctionPrompt->setRadio(false);

    m_pEdtAccount->setMaxLength(kEditBytes);
    m_pEdtAccount->setPlaceHolder("请输入账号");
    m_pEdtPwd->setMaxLength(kEditBytes);
    m_pEdtPwd->setPassword(true);
    m_pEdtPwd->setPlaceHolder("请输入密码");
    // Reads the same key that onChkAutoLoginClicked writes, so the box starts with the last saved
    // choice.
    m_pChkAutoLogin->setChecked(UIConfig::readBool("AutoLogin", true));

    m_pChangeAccount->setVisible(false);
    m_pHelp->setVisible(false);
    showEditBoxes(false);
    // Must come after the null test, since the layout calls nearly every control directly.
    readFromPlist(UIConfig::sharedDict(), "wSetup");
    m_nTouchStartX = -1;
    // boShowSomething applies the same condition whenever it sets this button again.
    if (UIConfig::singeton()->verType == kPlatformWithoutAccounts) m_pBtnChangeAccount->setVisible(false);
    return true;
}

// Lays out the window from its section; without that section nothing changes. The account and help
// panels keep their keys in subsections of their own, so "wTitleBack" can occur both for the main
// panel and for the help panel without a clash. The slider measures at the end depend on positions
// read earlier here.
void WSetup::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* s = getSectionByKey(dict, key);
    if (!s) return;
    LWindow::readFromPlist(dict, key);
    m_pBack->readFromPlist(s, "wBack");
    m_pMiddle->readFromPlist(s, "wMiddle");
    m_pTitleBack->readFromPlist(s, "wTitleBack");
    m_pImgTitle->readFromPlist(s, "imgTitle");
    m_pBtnClose->readFromPlist(s, "btnClose");
    m_pImgSetup->readFromPlist(s, "imgSetup");
    // The style window and the two patterns are optional: without a section of their own they are
    // not laid out at all.
    if (getSectionByKey(s, "wStyleB")) m_pStyleB->readFromPlist(s, "wStyleB");
    if (getSectionByKey(s, "wPatternTop")) m_pPatternTop->readFromPlist(s, "wPatternTop");
    if (getSectionByKey(s, "wPatternBottom")) m_pPatternBottom->readFromPlist(s, "wPatternBottom");
    // The bottom pattern is turned by half a circle, with or without a section of its own.
    m_pPatternBottom->setRotation(180);
    m_pImgHeadBack->readFromPlist(s, "imgHeadBack");
    m_pImgHeadPic->readFromPlist(s, "imgHeadPic");
    m_pLbNickName->readFromPlist(s, "lbNickName");
    m_pBtnChangeAccount->readFromPlist(s, "btnChangeAccount");
    m_pImgMusicAndEffectBack->readFromPlist(s, "imgMusicAndEffectBack");
    m_pBtnMusic->readFromPlist(s, "btnMusic");
    m_pBtnMusicUp->readFromPlist(s, "btnMusicUp");
    m_pBtnMusicDown->readFromPlist(s, "btnMusicDown");
    m_pBtnEffect->readFromPlist(s, "btnEffect");
    m_pBtnEffectUp->readFromPlist(s, "btnEffectUp");
    m_pBtnEffectDown->readFromPlist(s, "btnEffectDown");
    m_pCbxVibrat->readFromPlist(s, "cbxVibrat");
    m_pScrollbarMusicBack->readFromPlist(s, "scrollbarMusicBack");
    m_pScrollbarEffectBack->readFromPlist(s, "scrollbarEffectBack");
    m_pScrollbarMusic->readFromPlist(s, "scrollbarMusic");
    m_pScrollbarEffect->readFromPlist(s, "scrollbarEffect");
    m_pCbxMute->readFromPlist(s, "cbxMute");
    m_pCbxFunctionPrompt->readFromPlist(s, "cbxFunctionPrompt");
    m_pImgMute->readFromPlist(s, "imgMute");
    m_pImgVibrat->readFromPlist(s, "imgVibrat");
    m_pImgFunctionPrompt->readFromPlist(s, "imgFunctionPrompt");
    m_pBtnHelp->readFromPlist(s, "btnHelp");
    m_pBtnExitGame->readFromPlist(s, "btnExitGame");

    m_pChangeAccount->readFromPlist(s, "wChangeAccount");
    if (engine::ValueMap* c = getSectionByKey(s, "wChangeAccount")) {
        m_pBtnCloseChangeAccount->readFromPlist(c, "btnCloseChangeAccount");
        m_pChangeAccountTitle->readFromPlist(c, "changeAccountTitle");
        m_pChangeAccountEditBack->readFromPlist(c, "changeAccountEditBack");
        m_pEdtAccount->readFromPlist(c, "edtAccount");
        m_pEdtPwd->readFromPlist(c, "edtPwd");
        m_pChkAutoLogin->readFromPlist(c, "chkAutoLogin");
        m_pBtnLogin->readFromPlist(c, "btnLogin");
    }

    m_pHelp->readFromPlist(s, "wHelp");
    if (engine::ValueMap* h = getSectionByKey(s, "wHelp")) {
        m_pHelpTitleBack->readFromPlist(h, "wTitleBack");
        m_pBtnCloseHelp->readFromPlist(h, "btnCloseHelp");
        m_pImgHelpTitle->readFromPlist(h, "imgHelpTitle");
        m_pChkGameDescription->readFromPlist(h, "chkGameDescription");
        m_pChkKPQZ->readFromPlist(h, "chkKPQZ");
        m_pChkBRNN->readFromPlist(h, "chkBRNN");
        m_pChkStarRoom->readFromPlist(h, "chkStarRoom");
        m_pChkContactUs->readFromPlist(h, "chkContactUs");
        m_pHelpContentBack1->readFromPlist(h, "wHelpContentBack1");
        m_pHelpContentBack2->readFromPlist(h, "wHelpContentBack2");
        // Pairs each rule list with its picture and their two keys, so one loop can treat the four
        // pages alike.
        struct Page {
            LListView* list;
            LImage* image;
            const char* listKey;
            const char* imageKey;
        } pages[] = {{m_pLvGameDescription, m_pImgGameDescription, "lvGameDescription", "imgGameDescription"},
                     {m_pLvKPQZRule, m_pImgKPQZRule, "lvKPQZRule", "imgKPQZRule"},
                     {m_pLvBRNNRule, m_pImgBRNNRule, "lvBRNNRule", "imgBRNNRule"},
                     {m_pLvStarRoomRule, m_pImgStarRoomRule, "lvStarRoomRule", "imgStarRoomRule"}};
        for (Page& p : pages) {
            // The list comes first because the test below needs its columns. The picture's section
            // lies inside that of its list, not directly under "wHelp".
            p.list->readFromPlist(h, p.listKey);
            p.image->readFromPlist(getSectionByKey(h, p.listKey), p.imageKey);
            // One row holds the page's picture; a later layout keeps the same row.
            if (p.list->getCount() == 0 && p.list->getColumnCount() > 0) {
                // The picture goes into column 0, so a list without columns gets no row and its
                // picture stays without a parent.
                if (LListItem* row = LListItem::create()) {
                    p.list->addChild(row);
                    row->addSubitem(p.image, 0);
                }
            }
        }
        m_pImgCustomerHotline->readFromPlist(h, "imgCustomerHotline");
        m_pBtnUserAgreement->readFromPlist(h, "btnUserAgreement");
        m_pUserAgreement->readFromPlist(h, "wUserAgreement");
        if (engine::ValueMap* a = getSectionByKey(h, "wUserAgreement")) {
            m_pUserAgreementBack->readFromPlist(a, "wUserAgreementBack");
            m_pRtUserAgreement->readFromPlist(a, "rtUserAgreement");
        }
    }

    // Travel of a knob, shared by both sliders: volume 0 is at m_nKnobOrigin and volume 1 at
    // m_nKnobOrigin + m_nTrackLength.
    m_nTrackLength = LPlistReader::getInt(*s, "trackbarLeng");
    // Taken from the music knob right after its layout, before any volume has moved it. The effect
    // knob uses the same origin, so both sliders need the same left end.
    m_nKnobOrigin = static_cast<int>(m_pBtnMusic->getPositionX());
    m_sBarFillFile = LPlistReader::getString(*s, "scrollbarFilename");
    // Distance an up or down click moves a knob, 8 unless the layout says otherwise. On a track of
    // 200 that changes the volume by 0.04.
    m_fIncrement = LPlistReader::has(*s, "increment") ? LPlistReader::getFloat(*s, "increment") : 8.0f;
    // The help button has two places: the laid out one for the hall, and the centre one for when
    // boShowSomething hides the buttons beside it.
    m_helpHome = m_pBtnHelp->getPosition();
    LPlistReader::readPoint(*s, "btnHelpCentrePos", m_helpCentre);
}

// The index follows the tab order, 0 for the game description to 4 for contact us; other values
// give null.
LCheckBox* WSetup::getHelpTab(int index) const {
    LCheckBox* tabs[] = {m_pChkGameDescription, m_pChkKPQZ, m_pChkBRNN, m_pChkStarRoom, m_pChkContactUs};
    return index >= 0 && index < 5 ? tabs[index] : nullptr;
}

// Uses the same indices as getHelpTab, but contact us has no list, so index 4 gives null here.
LListView* WSetup::getRulePage(int index) const {
    LListView* pages[] = {m_pLvGameDescription, m_pLvKPQZRule, m_pLvBRNNRule, m_pLvStarRoomRule};
    return index >= 0 && index < 4 ? pages[index] : nullptr;
}

bool WSetup::isCbxVibratClicked() { return m_pCbxVibrat->isChecked(); }
bool WSetup::isCbxMuteClicked() { return m_pCbxMute->isChecked(); }
bool WSetup::isCbxFunctionPromptClicked() { return m_pCbxFunctionPrompt->isChecked(); }

void WSetup::onControlNeedClose(LControl* control) { LControl::onControlNeedClose(control); }

// The fields need their own switch because onBtnChangeAccount hangs them over the hall, so hiding
// the account panel is not enough.
void WSetup::showEditBoxes(bool on) {
    show(m_pEdtAccount, on);
    show(m_pEdtPwd, on);
}

// Draws the filled part of a slider by cutting a piece of the given size from the left of the bar
// texture. A negative width counts as 0, and with no width, height or texture the sprite is
// removed.
void WSetup::setFill(LImage* fill, float width, float height) {
    if (width < 0) width = 0;
    engine::Texture* texture =
        m_sBarFillFile.empty() ? nullptr : engine::TextureCache::getInstance()->addImage(m_sBarFillFile);
    if (texture && width > 0 && height > 0) {
        fill->setSprite(engine::Sprite::createWithTexture(texture, engine::Rect(0, 0, width, height)));
    } else {
        fill->setSprite(nullptr);
    }
    // The size is set even when no sprite is drawn, because moveKnob reads the width back from it
    // to work out the next one.
    fill->setContentSize(engine::Size(width, height));
}

// Sets knob and fill from a volume without touching the config. With origin 50, track 200 and
// volume 0.333, the offset 66.6 is cut to 66 and the knob goes to 116.
void WSetup::placeKnob(LButton* knob, LImage* fill, float volume) {
    knob->setPositionX(static_cast<float>(m_nKnobOrigin + static_cast<int>(volume * m_nTrackLength)));
    engine::Texture* texture =
        m_sBarFillFile.empty() ? nullptr : engine::TextureCache::getInstance()->addImage(m_sBarFillFile);
    // The full height of the texture is used when there is one, otherwise the height the fill
    // already has.
    float height = texture ? static_cast<float>(texture->getPixelsHigh()) : fill->getContentSize().height;
    // The fill reaches the middle of the knob: knob at 116 and 30 wide, fill starting at 40, gives
    // 116 - 40 + 15 = 91.
    setFill(fill, knob->getPositionX() - fill->getPositionX() + knob->getContentSize().width / 2, height);
}

// Showing loads the controls from UIConfig; hiding saves the sound and vibration settings and
// applies the sound ones. There is no test for a change, so a repeated call does the work again.
void WSetup::setVisible(bool visible) {
    LWindow::setVisible(visible);
    UIConfig* config = UIConfig::singeton();
    if (visible) {
        LControl::setNeedCloseControl(this, false);
        // Every opening starts on the main panel, whichever panel was open when the window was
        // hidden.
        m_pChangeAccount->setVisible(false);
        showEditBoxes(false);
        m_pHelp->setVisible(false);
        m_pBack->setVisible(true);
        m_pCbxVibrat->setChecked(config->vibrate);
        // Mute is ticked only when music and effects are both off; with just one of them off the
        // box stays clear.
        m_pCbxMute->setChecked(!config->playBgm && !config->playEffect);
        m_pCbxFunctionPrompt->setChecked(config->functionPrompt);
        placeKnob(m_pBtnMusic, m_pScrollbarMusic, config->bgmVolume);
        placeKnob(m_pBtnEffect, m_pScrollbarEffect, config->effectVolume);
        // Without a player the old picture and name stay; with an empty head path only the picture
        // does.
        if (Player* me = PlayerManager::Myself()) {
            if (!me->getInfoHeadPath().empty()) m_pImgHeadPic->loadImage(me->getInfoHeadPath().c_str());
            m_pLbNickName->setCaption(me->getUserInfo().nickname);
        }
        return;
    }
    LControl::setNeedCloseControl(this, true);
    m_pChangeAccount->setVisible(false);
    showEditBoxes(false);
    m_pHelp->setVisible(false);
    // The function prompt is not in this group, as its own handler stores it at the moment of the
    // click.
    UIConfig::writeFloat("BgmVolumn", config->bgmVolume);
    UIConfig::writeFloat("EffectVolumn", config->effectVolume);
    UIConfig::writeBool("PlayBgm", config->playBgm);
    UIConfig::writeBool("PlayEffect", config->playEffect);
    UIConfig::writeBool("Vibrat", config->vibrate);
    UIConfig::flush();
    // Brings click sounds and music in line with the values just saved.
    LControl::setEnableClickSound(config->playEffect);
    if (config->playBgm)
        engine::Audio::getInstance()->resumeMusic();
    else
        engine::Audio::getInstance()->pauseMusic();
}

// Outside the hall, exit and change account disappear and help moves to its centre place. In the
// hall, change account also depends on the platform type.
void WSetup::boShowSomething(bool inHall) {
    m_pBtnExitGame->setVisible(inHall);
    m_pBtnChangeAccount->setVisible(inHall && UIConfig::singeton()->verType != kPlatformWithoutAccounts);
    m_pBtnHelp->setPosition(inHall ? m_helpHome : m_helpCentre);
}

void WSetup::onBtnCloseClicked(LControl*, const engine::Vec2&) { setVisible(false); }

// ---- sliders -------------------------------------------------------------------------------

void WSetup::onBtnMusicTouchBegan(LControl*, const engine::Vec2& point) {
    // Only the horizontal position counts, cut to a whole number; onBtnMusicMove measures from it.
    m_nTouchStartX = static_cast<int>(point.x);
}

void WSetup::onBtnMusicMove(LControl* sender, const engine::Vec2& point) {
    auto* knob = dynamic_cast<LButton*>(sender);
    // Any sender other than the two knobs is ignored, so moveKnob can take a knob that is not
    // music to be effects.
    if (knob != m_pBtnMusic && knob != m_pBtnEffect) return;
    moveKnob(knob, static_cast<int>(point.x) - m_nTouchStartX);
}

// Moves a knob by dx within its track and derives volume and fill from the result. With origin 50,
// track 200 and the knob at 240, a dx of 30 is held at 250: the volume becomes 200 / 200 = 1 and
// the fill grows by 10, not 30.
void WSetup::moveKnob(LButton* knob, int dx) {
    // No travel: no volume can be read off the knob, so nothing changes.
    if (m_nTrackLength < 1) return;
    // Kept because the fill must change by the distance really travelled, which is less than dx at
    // the ends of the track.
    const float oldX = knob->getPositionX();
    float x = oldX + static_cast<float>(dx);
    const float lo = static_cast<float>(m_nKnobOrigin), hi = static_cast<float>(m_nKnobOrigin + m_nTrackLength);
    if (x < lo) x = lo;
    if (x > hi) x = hi;
    knob->setPositionX(x);
    // The division relies on the early return for tracks shorter than 1.
    const float volume = clamp01((x - lo) / static_cast<float>(m_nTrackLength));
    UIConfig* config = UIConfig::singeton();
    LImage* fill = knob == m_pBtnMusic ? m_pScrollbarMusic : m_pScrollbarEffect;
    // The setter has to run before the saving below, which reads the volumes from the config.
    if (knob == m_pBtnMusic)
        config->setBgmVolumn(volume);
    else
        config->setEffectsVolumn(volume);
    engine::Size size = fill->getContentSize();
    // Adding the travel to the present width keeps the offset to the middle of the knob that
    // placeKnob set up.
    setFill(fill, size.width + x - oldX, size.height);
    // Both volumes are stored on each move, whichever knob was dragged.
    UIConfig::writeFloat("BgmVolumn", config->bgmVolume);
    UIConfig::writeFloat("EffectVolumn", config->effectVolume);
    UIConfig::flush();
}

// Plays a short drag on the matching knob: a touch at 0 followed by a move to the increment.
// Clicks therefore get the same limits, fill and saving as real drags.
void WSetup::onBtnUpClicked(LControl* sender, const engine::Vec2&) {
    LButton* knob = sender == m_pBtnMusicUp ? m_pBtnMusic : (sender == m_pBtnEffectUp ? m_pBtnEffect : nullptr);
    if (!knob) return;
    onBtnMusicTouchBegan(knob, engine::Vec2(0, 0));
    // onBtnMusicMove cuts the position to a whole number, so an increment of 8.5 moves the knob by
    // 8 and one below 1 does not move it.
    onBtnMusicMove(knob, engine::Vec2(m_fIncrement, 0));
}

// The mirror of onBtnUpClicked: with an increment of 8 the knob gets a dx of -8.
void WSetup::onBtnDownClicked(LControl* sender, const engine::Vec2&) {
    LButton* knob = sender == m_pBtnMusicDown ? m_pBtnMusic : (sender == m_pBtnEffectDown ? m_pBtnEffect : nullptr);
    if (!knob) return;
    onBtnMusicTouchBegan(knob, engine::Vec2(0, 0));
    onBtnMusicMove(knob, engine::Vec2(-m_fIncrement, 0));
}

// ---- switches ------------------------------------------------------------------------------

void WSetup::onCbxMuteClicked(LControl*, const engine::Vec2&) {
    UIConfig* config = UIConfig::singeton();
    // The box says muted while the config says playing, hence the negation. One click switches
    // music and effects together; the volumes are left alone, so the sliders keep their places.
    const bool on = !m_pCbxMute->isChecked();
    config->playBgm = on;
    config->playEffect = on;
    LControl::setEnableClickSound(on);
    if (on)
        engine::Audio::getInstance()->resumeMusic();
    else
        engine::Audio::getInstance()->pauseMusic();
    // Stored at once instead of waiting for the window to be hidden.
    UIConfig::writeBool("PlayBgm", on);
    UIConfig::writeBool("PlayEffect", on);
    UIConfig::flush();
}

void WSetup::onCbxVibratClicked(LControl*, const engine::Vec2&) {
    // The config field serves the running game and the stored key the next start, so both are set.
    UIConfig::singeton()->vibrate = m_pCbxVibrat->isChecked();
    UIConfig::writeBool("Vibrat", m_pCbxVibrat->isChecked());
    UIConfig::flush();
}

void WSetup::onCbxFunctionPromptClicked(LControl*, const engine::Vec2&) {
    UIConfig::singeton()->functionPrompt = m_pCbxFunctionPrompt->isChecked();
    UIConfig::writeBool("FunctionPrompt", m_pCbxFunctionPrompt->isChecked());
    UIConfig::flush();
}

// ---- change account ------------------------------------------------------------------------

void WSetup::onBtnChangeAccount(LControl*, const engine::Vec2&) {
    // The fields live over the hall, where the panel opens.
    if (SceneHall* hall = SceneHall::singleton()) {
        m_pEdtAccount->setTopNode(hall);
        m_pEdtPwd->setTopNode(hall);
    }
    // The main panel gives way to the account panel, and the fields are shown separately because
    // they do not follow it.
    m_pBack->setVisible(false);
    m_pChangeAccount->setVisible(true);
    showEditBoxes(true);
}

void WSetup::onCloseChangeAccount(LControl*, const engine::Vec2&) {
    m_pBack->setVisible(true);
    m_pChangeAccount->setVisible(false);
    showEditBoxes(false);
}

void WSetup::onChkAutoLoginClicked(LControl*, const engine::Vec2&) {
    const bool on = m_pChkAutoLogin->isChecked();
    UIConfig::writeBool("AutoLogin", on);
    UIConfig::flush();
    // Keeps the running config equal to the value just stored.
    UIConfig::singeton()->autoLogin = on;
}

// Logs in again with the typed account. The texts go into the login window first, then the
// connection is closed, and a timer presses the start button later through onEnableRelogin. If
// either field is empty nothing happens and the panel stays open.
void WSetup::onBtnLoginClick(LControl*, const engine::Vec2&) {
    const std::string account = m_pEdtAccount->getInputText();
    const std::string password = m_pEdtPwd->getInputText();
    if (account.empty() || password.empty()) return;
    SceneLogin* scene = SceneLogin::singleton();
    WLogin* login = scene ? scene->getLogin() : nullptr;
    // Without a login window the connection is still closed, but onEnableRelogin will find no
    // button to press.
    if (login) {
        if (login->getAccountBox()) login->getAccountBox()->setInputText(account);
        if (login->getPasswordBox()) login->getPasswordBox()->setInputText(password);
        login->setConnected(false);
    }
    NetManager::Singleton()->Close();
    // Empties the task list, which was filled under the account being left.
    if (CommonLayout* layout = CommonLayout::singleton())
        if (layout->m_pTask) layout->m_pTask->clearTaskList();
    // A sprite created without arguments of its own serves as a plain timer: the end of its life
    // calls onEnableRelogin. If it cannot be created, no new login follows.
    if (LBaseSprite* timer = LBaseSprite::create(nullptr, nullptr, nullptr)) {
        timer->setOnDead(this, &WSetup::onEnableRelogin);
        timer->setLifeLen(kReloginDelayMs);
    }
    // Puts the main panel back and hides the fields; hiding the window after that also saves the
    // settings.
    onCloseChangeAccount(nullptr, engine::Vec2());
    setVisible(false);
}

void WSetup::onEnableRelogin(LBaseSprite*) {
    // The scene is looked up afresh, since it may have changed during the delay.
    SceneLogin* scene = SceneLogin::singleton();
    WLogin* login = scene ? scene->getLogin() : nullptr;
    // Passes the start button as the sender, as a real press would.
    if (login) login->onBtnStartClicked(login->getStartButton(), engine::Vec2());
}

// ---- help ----------------------------------------------------------------------------------

void WSetup::onBtnHelp(LControl*, const engine::Vec2&) {
    m_pBack->setVisible(false);
    m_pHelp->setVisible(true);
    // The first tab has to be ticked before the handler is called: given a clear tab, the handler
    // would only tick it and return without switching the page.
    for (int i = 0; i < 5; ++i) getHelpTab(i)->setChecked(i == 0);
    onChkHelpClick(m_pChkGameDescription, engine::Vec2());
}

// Makes the tabs act as one group. Clicking the second tab while the first is ticked clears the
// first, hides all pages and then shows the KPQZ list.
void WSetup::onChkHelpClick(LControl* sender, const engine::Vec2&) {
    auto* tab = dynamic_cast<LCheckBox*>(sender);
    if (!tab) return;
    // A click on the open tab has just cleared it. It is ticked again and the page stays, so one
    // tab is always chosen.
    if (!tab->isChecked()) {
        tab->setChecked(true);
        return;
    }
    if (engine::Node* parent = tab->getParent())
        for (engine::Node* child : parent->getChildren()) {
            // Children that are not check boxes give null in the cast and are passed over.
            auto* other = dynamic_cast<LCheckBox*>(child);
            if (other && other != tab && other->isVisible() && other->isChecked()) other->setChecked(false);
        }
    LControl* pages[] = {m_pHelpContentBack2, m_pLvGameDescription, m_pLvKPQZRule, m_pLvBRNNRule, m_pLvStarRoomRule,
                         m_pImgCustomerHotline, m_pBtnUserAgreement, m_pUserAgreement};
    // Everything is hidden first, so each branch below only has to show its own page. An open user
    // agreement closes here as well.
    for (LControl* p : pages) p->setVisible(false);
    if (m_pChkGameDescription->isChecked()) {
        m_pLvGameDescription->setVisible(true);
    } else if (m_pChkKPQZ->isChecked()) {
        m_pLvKPQZRule->setVisible(true);
    } else if (m_pChkBRNN->isChecked()) {
        m_pLvBRNNRule->setVisible(true);
    } else if (m_pChkStarRoom->isChecked()) {
        m_pLvStarRoomRule->setVisible(true);
    } else if (m_pChkContactUs->isChecked()) {
        // Contact us is the one tab without a list; it shows a picture and the button that opens
        // the agreement.
        m_pImgCustomerHotline->setVisible(true);
        m_pBtnUserAgreement->setVisible(true);
    }
}

void WSetup::onCloseHelp(LControl*, const engine::Vec2&) {
    m_pBack->setVisible(true);
    m_pHelp->setVisible(false);
    // With m_bHelpOnly set, closing help closes the whole window instead of returning to the main
    // panel. The flag is cleared afterwards, so it holds for one visit.
    if (m_bHelpOnly) {
        setVisible(false);
        m_bHelpOnly = false;
    }
}

void WSetup::onBtnUserAgreeement(LControl*, const engine::Vec2&) {
    m_pUserAgreement->setVisible(true);
    // The text is put in on the first successful press and reused later. If the "strings" section
    // is missing, the flag stays false and the next press tries again.
    if (m_bAgreementLoaded) return;
    engine::ValueMap* strings = getSectionByKey(UIConfig::sharedConfig(), "strings");
    if (!strings) return;
    m_pRtUserAgreement->setAutoNewLine(false);
    m_pRtUserAgreement->setCaption(LPlistReader::getString(*strings, "UserAgreement"));
    m_bAgreementLoaded = true;
}

void WSetup::onUserAgreementTouchEnded(LControl*, const engine::Vec2&) { m_pUserAgreement->setVisible(false); }

void WSetup::onBtnExitGame(LControl* sender, const engine::Vec2& point) {
    // Leaving is handed to the hall's relogin handler; without a hall the button does nothing.
    if (SceneHall* hall = SceneHall::singleton()) hall->onReLoginClick(sender, point);
}
