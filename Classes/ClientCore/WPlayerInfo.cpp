/*
 * Fills a pop-up card from a player's data and toggles it. init creates the parts and hangs the
 * visible ones on one back panel, readFromPlist places them, and showPlayer writes the captions,
 * the head picture and the experience bar before switching the visibility. The card keeps a
 * counted reference to its player; the ways of closing it run through setVisible, which gives that
 * reference back.
 */
#include "WPlayerInfo.h"

#include <cstdio>

#include "CommonLayout.h"
#include "CreateHeld.h"
#include "Hall/SceneRoom.h"
#include "Hall/WMatchPlayerList.h"
#include "LButton.h"
#include "LImage.h"
#include "LLabelBMFont.h"
#include "LLabelTTF.h"
#include "LRichText.h"
#include "PlayerManager.h"
#include "Table/GamePlayer.h"

WPlayerInfo* WPlayerInfo::create() { return createHeld<WPlayerInfo>(); }

WPlayerInfo::WPlayerInfo() = default;

WPlayerInfo::~WPlayerInfo() {
    // A card destroyed while open still holds its player, so the reference is given back here as
    // well.
    forgetPlayer();
    // Made and laid out, never attached.
    if (m_pLbInfo) m_pLbInfo->giveUpCreationReference();
    if (m_pBtnTurnRight) m_pBtnTurnRight->giveUpCreationReference();
    if (m_pBtnMakeFriends) m_pBtnMakeFriends->giveUpCreationReference();
}

bool WPlayerInfo::init() {
    if (!LWindow::init()) return false;
    m_pHeadFrame = LWindow::create();
    m_pImgHead = LImage::create();
    m_pLbInfo = LRichText::create();
    m_pBack = LWindow::create();
    m_pImgInfo1 = LImage::create();
    m_pImgInfo2 = LImage::create();
    m_pBtnTurnRight = LButton::create();
    m_pBtnMakeFriends = LButton::create();
    m_pLbNikeName = LLabelTTF::create();
    m_pLbNativeName = LLabelTTF::create();
    m_pLbWinPercent = LLabelTTF::create();
    m_pLbMatchPoint = LLabelTTF::create();
    m_pLbLevel = LLabelBMFont::create();
    m_pLbGold = LLabelTTF::create();
    m_pLbCharm = LLabelTTF::create();
    m_pLbExp = LLabelTTF::create();
    m_pExpBack0 = LImage::create();
    m_pExpBack1 = LImage::create();
    m_pImgGold = LImage::create();
    LControl* parts[] = {m_pHeadFrame,    m_pImgHead,      m_pLbInfo,      m_pBack,        m_pImgInfo1,
                         m_pImgInfo2,     m_pBtnTurnRight, m_pBtnMakeFriends, m_pLbNikeName, m_pLbNativeName,
                         m_pLbWinPercent, m_pLbMatchPoint, m_pLbLevel,     m_pLbGold,      m_pLbCharm,
                         m_pLbExp,        m_pExpBack0,     m_pExpBack1,    m_pImgGold};
    // Checked before anything is attached, so the code below can use the parts without further
    // tests.
    for (LControl* part : parts)
        if (!part) return false;
    addChild(m_pBack);
    // The order matters for drawing: the bar's back comes before its fill, and the fill before the
    // experience text, so the later one lies on top.
    LControl* shown[] = {m_pHeadFrame, m_pExpBack0,   m_pExpBack1,   m_pLbExp,       m_pImgHead,
                         m_pImgInfo1,  m_pImgInfo2,   m_pImgGold,    m_pLbNikeName,  m_pLbNativeName,
                         m_pLbWinPercent, m_pLbMatchPoint, m_pLbLevel, m_pLbGold,     m_pLbCharm};
    for (LControl* part : shown) m_pBack->addChild(part);
    // Its parts take no touch, so a touch anywhere on the card reaches the card.
    m_pBack->setCanTouch(false);
    setOnTouches(this, nullptr, nullptr, &WPlayerInfo::onBtnCloseClick);
    LWindow::setVisible(false);
    // The region, the tournament points and the charm are filled by showPlayer all the same, so
    // making one visible needs no other change there.
    m_pLbNativeName->setVisible(false);
    m_pLbMatchPoint->setVisible(false);
    m_pLbCharm->setVisible(false);
    return true;
}

// A missing section leaves the card as it was. The bar's back must get its size here, because
// showPlayer derives the fill from it.
void WPlayerInfo::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* s = getSectionByKey(dict, key);
    if (!s) return;
    LWindow::readFromPlist(dict, key);
    m_pImgHead->readFromPlist(s, "imgHead");
    m_pLbInfo->readFromPlist(s, "lbInfo");
    m_pBack->readFromPlist(s, "back");
    m_pImgInfo1->readFromPlist(s, "imgInfo1");
    m_pImgInfo2->readFromPlist(s, "imgInfo2");
    m_pBtnTurnRight->readFromPlist(s, "btnTurnRight");
    m_pBtnMakeFriends->readFromPlist(s, "btnMakeFriends");
    m_pLbNikeName->readFromPlist(s, "lbNikeName");
    m_pLbNativeName->readFromPlist(s, "lbNativeName");
    m_pLbWinPercent->readFromPlist(s, "lbWinPercent");
    m_pLbMatchPoint->readFromPlist(s, "lbMatchPoint");
    m_pLbLevel->readFromPlist(s, "lbLevel");
    m_pLbGold->readFromPlist(s, "lbGold");
    m_pLbCharm->readFromPlist(s, "lbCharm");
    m_pLbExp->readFromPlist(s, "lbExp");
    m_pHeadFrame->readFromPlist(s, "wHeadFrame");
    m_pExpBack0->readFromPlist(s, "wExpBack0");
    m_pExpBack1->readFromPlist(s, "wExpBack1");
    // The fill is cut to the experience from its left edge.
    m_pExpBack1->setAutoSize(false);
    m_pExpBack1->setCenter(false);
    m_pImgGold->readFromPlist(s, "imgGold");
}

std::string WPlayerInfo::winRateText(int wins, int games, bool own) {
    // No games means no rate, and the early return also avoids dividing by zero.
    if (games == 0) return "胜率: 不统计";
    // Converted before multiplying, so a large win count cannot overflow an int. 45 wins in 120
    // games give 37.50%, followed by (45/120) when own is set.
    float rate = static_cast<float>(wins) * 100.0f / static_cast<float>(games);
    char text[96];
    if (own)
        std::snprintf(text, sizeof text, "胜率: %.2f%% (%d/%d)", rate, wins, games);
    else
        std::snprintf(text, sizeof text, "胜率: %.2f%% ", rate);
    return text;
}

float WPlayerInfo::expRatio(unsigned experience, unsigned nextLevel) {
    // A next level of 0 has nothing left to reach, so the bar is full and the division is skipped.
    // Otherwise 150 of 600 gives 0.25, and 700 of 600 is held at 1.
    if (nextLevel == 0) return 1.0f;
    float ratio = static_cast<float>(experience) / static_cast<float>(nextLevel);
    return ratio > 1.0f ? 1.0f : ratio;
}

void WPlayerInfo::showPlayer(GamePlayer* player, const engine::Vec2&) {
    if (!player) return;
    if (player != m_pPlayer) {
        // Retained before the old player is released, so the new one stays alive even if that
        // release frees something that was holding it. Showing the same player again takes no
        // second reference.
        player->retain();
        forgetPlayer();
        m_pPlayer = player;
    }
    Packets::CLIENTUSER& user = player->getUserInfo();
    m_pImgHead->loadImage(player->getInfoHeadPath().c_str());

    // A generous area for setting the text, which autoSize then fits to the content.
    m_pLbInfo->setContentSize(engine::Size(1000, 1000));
    m_pLbInfo->setCaption(player->getInfo());
    m_pLbInfo->autoSize();

    m_pLbNikeName->setCaption(user.nickname);
    m_pLbNativeName->setCaption(user.region);

    // Summed as the counts come; a sum past the range is no count the server sends.
    long long games = static_cast<long long>(user.wins) + user.losses + user.thirdGameCount + user.fourthGameCount;
    int n = static_cast<int>(games);
    // The counts behind the rate appear just for the user's own player; others get the percentage
    // alone.
    m_pLbWinPercent->setCaption(winRateText(user.wins, n, player == PlayerManager::Myself()).c_str());

    SceneRoom* room = SceneRoom::singleton();
    CommonLayout* layout = CommonLayout::singleton();
    // With a match set and its state at 2, the score comes from the match list, looked up by
    // nickname. It is stored in the player and so outlasts the card. Without an entry the player
    // keeps the score it had.
    if (room && room->m_nMatchId != 0 && room->m_nMatchState == 2 && layout && layout->m_pMatchPlayerList) {
        if (Packets::MATCHPLAYERORD* entry = layout->m_pMatchPlayerList->getMatchPlayer(user.nickname))
            player->setMatchScore(entry->score);
    }
    m_pLbMatchPoint->setIntCaption(player->getMatchScore());

    char text[48];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(user.level));
    m_pLbLevel->setCaption(text);
    m_pLbGold->setIntCaption(user.gold);
    m_pLbCharm->setIntCaption(user.charm);
    std::snprintf(text, sizeof text, "%d/%d", static_cast<int>(user.experience), static_cast<int>(user.nextLevelExperience));
    m_pLbExp->setCaption(text);

    // Measured from the bar's back and not from the fill, which still has the width of the last
    // player shown. A back 200 wide at a ratio of 0.25 gives a fill of 50.
    engine::Size bar = m_pExpBack0->getContentSize();
    bar.width *= expRatio(user.experience, user.nextLevelExperience);
    m_pExpBack1->setContentSize(bar);

    // A call on an open card closes it, even for a different player. The reference taken above is
    // then released again, so the player must not be used after this line.
    setVisible(!isVisible());
}

void WPlayerInfo::forgetPlayer() {
    if (!m_pPlayer) return;
    m_pPlayer->release();
    // Cleared so that a second call, such as hiding a card that is already hidden, does not
    // release twice.
    m_pPlayer = nullptr;
}

void WPlayerInfo::setVisible(bool visible) {
    // Runs even when the card is already hidden; showing leaves the player set by showPlayer in
    // place.
    if (!visible) forgetPlayer();
    LWindow::setVisible(visible);
}

void WPlayerInfo::onControlNeedClose(LControl* control) {
    if (control == this) {
        // Goes through this class's setVisible, so a close requested from outside also drops the
        // player.
        setVisible(false);
        return;
    }
    LWindow::onControlNeedClose(control);
}

void WPlayerInfo::onBtnCloseClick(LControl*, const engine::Vec2&) { setVisible(false); }
