/*
 * Shows the outcome of a fight over the gate scene: after a round the life bars, damage and hands
 * of both sides, after a gate the lost or won view with its conditions and stars, and on demand
 * the chest and its prizes. init builds the controls once and readParts places them; the bar
 * widths, the damage baseline and the prize pictures come from that read, so it has to run before
 * anything is shown. showBalance picks the view from its state: 0 is a round, 255 a lost gate,
 * other values a won one. Figures come from FigureManager, gate data from the shared hub, and
 * visit moves the bars. The buttons send the player's choice as a packet or lead back to the hall.
 */
#include "SinggleBalance.h"

#include <cstdio>

#include "CommonLayout.h"
#include "CreateHeld.h"
#include "FigureManager.h"
#include "LButton.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LRichText.h"
#include "LayoutParts.h"
#include "NetManager.h"
#include "Packets/CampaignPackets.h"
#include "Player.h"
#include "PlayerManager.h"
#include "PriceText.h"
#include "SceneManager.h"
#include "SceneSinggleGame.h"
#include "SceneSinggleHall.h"
#include "SpriteGate.h"
#include "SinggleDataControl.h"
#include "SinggleFigure.h"
#include "SingglePlayerFace.h"
#include "WMsgBox.h"
#include "Shop/PAYSHOPITEM.h"
#include "Shop/QuickPayment.h"
#include "TimeManager.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "LPlistReader.h"
#include "UIConfig.h"
#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Log.h"

namespace {

using namespace layoutparts;

// Indexed by the hand type number, so the order is part of the data. showWinConst takes a larger
// number as the better hand, which is why a new name can't simply be put in the middle.
const char* const kTypeNames[15] = {"无牛", "牛一", "牛二", "牛三", "牛四", "牛五", "牛六", "牛七",
                                    "牛八", "牛九", "牛牛", "银牛", "金牛", "五小", "四炸"};
constexpr const char* kBack = "pic/iphone/singgleGame/blacnce/BananceBack.png";
constexpr const char* kNoVit = "进入关卡需要一点体力值，你当前体力值不够，赶快购买吧！";
constexpr const char* kNoGate = "下一关卡尚未开放，敬请期待！";
constexpr const char* kNoDiamonds = "您的钻石不足。赶快购买钻石吧。";
constexpr int kRevivePayPoint = 19;

SinggleDataControl* hub() { return SinggleDataControl::singeton(); }
// Null while there is no CommonLayout, so callers test the result before showing a message.
WMsgBox* box() { return CommonLayout::singleton() ? CommonLayout::singleton()->m_pMsgBox : nullptr; }
void show(engine::Node* n, bool on) {
    if (n) n->setVisible(on);
}
// Without an own player the count is 0, which makes any positive price too high instead of
// failing.
long long myDiamonds() {
    Player* me = PlayerManager::Myself();
    return me ? me->getUserInfo().diamonds : 0;
}
// Gate and hero travel as one byte each, so both must stay within 0..255; a larger number would
// lose its upper bits. The close button sends 0 for both.
void sendGetScreen(int gate, int hero, bool withHero) {
    Packets::CSGetScreen msg;
    msg.gate = static_cast<uint8_t>(gate);
    msg.heroId = static_cast<uint8_t>(hero);
    (void)withHero;
    NetManager::SendPacket(&msg);
}

} // namespace

SinggleBalance* SinggleBalance::create() { return createHeld<SinggleBalance>(); }

SinggleBalance::SinggleBalance() = default;

// Gives back the reference that readParts took with retain when it created the chest animation.
SinggleBalance::~SinggleBalance() {
    if (m_boxArmature) m_boxArmature->release();
}

// Builds the whole tree once, without places or pictures from the layout. Later code shows, hides
// and fills these same controls, apart from the condition labels and the chest animation, which
// are made when they are needed.
bool SinggleBalance::init() {
    if (!LWindow::init()) return false;
    for (int i = 0; i < 15; ++i) m_typeNames[i] = kTypeNames[i];
    m_frame = adopt(LWindow::create(), this);
    balanceback = adopt(LImage::create(), m_frame);
    balanceState1 = adopt(LWindow::create(), this);
    balanceState2 = adopt(LWindow::create(), this);
    balanceState2->setVisible(false);
    winConst = adopt(LWindow::create(), this);
    // The strip only shows the conditions; it lies over the gate view's buttons.
    winConst->setCanTouch(false);
    btnClose = adopt(LButton::create(this, &SinggleBalance::onBtnCloseClick), this);
    btnContinue = adopt(LButton::create(this, &SinggleBalance::onBtnContinueClick), balanceState1);
    imgMyIcon = adopt(LImage::create(), balanceState1);
    imgBossIcon = adopt(LImage::create(), balanceState1);
    eriMineNick = adopt(LLabelTTF::create(), balanceState1);
    eribossNick = adopt(LLabelTTF::create(), balanceState1);
    eriCardtype = adopt(LRichText::create(), balanceState1);
    imgMineLifeNum = adopt(LImage::create(), balanceState1);
    imgBossLifeNum = adopt(LImage::create(), balanceState1);
    // startBar and myvist set the width of these bars by hand to show the life left, so the size
    // must not be left to the picture.
    for (LImage* bar : {imgMineLifeNum, imgBossLifeNum}) {
        bar->setAutoSize(false);
        bar->setCenter(false);
    }
    lbMineLifeNum = adopt(LLabelTTF::create(), balanceState1);
    lbBossLifeNum = adopt(LLabelTTF::create(), balanceState1);
    lbMineShangHaiNum = adopt(LLabelTTF::create(), balanceState1);
    lbBossShangHaiNum = adopt(LLabelTTF::create(), balanceState1);
    btnRepeat = adopt(LButton::create(this, &SinggleBalance::onBtnRepateClick), balanceState2);
    m_lbRevivePrice = adopt(LLabelTTF::create("300", "Arial", 30), btnRepeat);
    m_lbRevivePrice->setPosition(engine::Vec2(146, 15));
    btnReplaying = adopt(LButton::create(this, &SinggleBalance::onBtnReplayingClick), balanceState2);
    btnNextlevel = adopt(LButton::create(this, &SinggleBalance::onBtnNextlevelClick), balanceState2);
    imgLost = adopt(LImage::create(), balanceState2);
    imgWin = adopt(LImage::create(), balanceState2);
    // The stars are children of the win picture, so hiding imgWin on the lost view takes them
    // along.
    for (LImage*& star : imgWinstar) star = adopt(LImage::create(), imgWin);
    for (engine::Node* n : {static_cast<engine::Node*>(btnRepeat), static_cast<engine::Node*>(btnReplaying),
                            static_cast<engine::Node*>(btnNextlevel), static_cast<engine::Node*>(imgLost),
                            static_cast<engine::Node*>(imgWin)})
        n->setVisible(false);
    balanceIcon = adopt(LImage::create(), balanceState2);
    for (LImage*& flash : m_daoguan) {
        flash = adopt(LImage::create(), balanceState1, 20);
        flash->setVisible(false);
    }
    // Picture, bar and labels hang on the panel, so one setVisible on the panel shows or hides the
    // whole monster.
    for (LittleBoss& l : m_little) {
        l.panel = adopt(LImage::create(), balanceState1);
        l.img = adopt(LImage::create(), l.panel);
        l.bar = adopt(LImage::create(), l.panel);
        l.bar->setAutoSize(false);
        l.bar->setCenter(false);
        l.nick = adopt(LLabelTTF::create(), l.panel);
        l.life = adopt(LLabelTTF::create(), l.panel);
    }
    imgWinConst = adopt(LImage::create(), winConst);
    m_chestFrame = adopt(LWindow::create(), this, 300);
    m_chestFrame->setVisible(false);
    wBaoxiangTitle = adopt(LWindow::create(), m_chestFrame);
    btnBaoxiang = adopt(LWindow::create(), m_chestFrame);
    btnBaoxiang->setOnTouches(this, nullptr, nullptr, &SinggleBalance::onBtnCloseClick1);
    wBaoxiangGet = adopt(LWindow::create(), m_chestFrame);
    m_chestLight = adopt(LImage::create(), m_chestFrame);
    // Drawn over the chest, it must not take the tap meant for the chest.
    m_chestLight->setCanTouch(false);
    m_prizeFrame = adopt(LWindow::create(), this, 301);
    m_prizeFrame->setVisible(false);
    wBaoxingShowDi = adopt(LWindow::create(), m_prizeFrame);
    // Tags 100 and 101 are how readParts and ShowPrizeArr find the number and the name of a slot
    // again. The name label starts hidden; the number text already carries the name of the prize.
    for (int k = 0; k < 4; ++k) {
        m_items[k] = adopt(LWindow::create(), wBaoxingShowDi);
        m_itemIcons[k] = adopt(LWindow::create(), m_items[k]);
        LLabelTTF* num = adopt(LLabelTTF::create(), m_items[k], 1);
        num->setTag(100);
        LLabelTTF* name = adopt(LLabelTTF::create(), m_items[k], 1);
        name->setTag(101);
        name->setVisible(false);
    }
    wBaoxiangShowGet = adopt(LButton::create(this, &SinggleBalance::onBtnCloseClick2), wBaoxingShowDi);
    wBaoxiangShowTitle = adopt(LWindow::create(), wBaoxingShowDi);
    // Bar slots: 0 is the hero, 1 the boss, 2 to 4 the further monsters. m_bars and m_barClock use
    // the same index, and PlayFallBloodAnimation counts on this order when it calls startBar.
    m_barImages[0] = imgMineLifeNum;
    m_barImages[1] = imgBossLifeNum;
    for (int i = 0; i < 3; ++i) m_barImages[2 + i] = m_little[i].bar;
    return true;
}

void SinggleBalance::readFromPlist(engine::ValueMap* dict, const char* key) { readParts(dict, key, nullptr); }

// An empty changed is turned away here, because readParts takes it as the order to read
// everything.
void SinggleBalance::rereadLayout(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed) {
    if (changed) readParts(dict, key, changed);
}

// Places the controls from section key of dict, either all of them or the entries that changed
// names. Values derived from an entry are taken again together with it, so a partial read leaves
// the derived values of other entries alone. A missing section changes nothing.
void SinggleBalance::readParts(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed) {
    // sub is the subsection that holds the entry, or null for an entry lying directly in the
    // section; both null asks for the section's own fields.
    auto wants = [&changed](const char* sub, const char* k) { return !changed || changed(sub, k); };
    auto lay = [&](LControl* c, engine::ValueMap* d, const char* sub, const char* k) {
        if (wants(sub, k)) c->readFromPlist(d, k);
    };
    engine::ValueMap* sec = section(dict, key);
    if (!sec) return;
    if (wants(nullptr, nullptr)) LWindow::readFromPlist(dict, key);
    // Three frames are laid out from WTask: the main one here, the chest and prize frames further
    // down. The answer is kept so that they change together.
    const bool task = wants(nullptr, "WTask");
    if (task) m_frame->readFromPlist(sec, "WTask");
    lay(balanceback, sec, nullptr, "balanceback");
    const bool roundOwn = wants(nullptr, "balanceState1");
    if (roundOwn) balanceState1->readFromPlist(sec, "balanceState1");
    lay(balanceState2, sec, nullptr, "balanceState2");
    const bool stripOwn = wants(nullptr, "winConst");
    if (stripOwn) winConst->readFromPlist(sec, "winConst");
    const char* const kRound = "balanceState1";
    engine::ValueMap* round = section(sec, kRound);
    lay(btnClose, round, kRound, "btnClose");
    lay(btnContinue, round, kRound, "btnContinue");
    // Kept in variables because the flashes below are placed relative to these icons and have to
    // follow when either one moves.
    const bool myIcon = wants(kRound, "imgMyIcon"), bossIcon = wants(kRound, "imgBossIcon");
    if (myIcon) imgMyIcon->readFromPlist(round, "imgMyIcon");
    if (bossIcon) imgBossIcon->readFromPlist(round, "imgBossIcon");
    lay(eriMineNick, round, kRound, "eriMineNick");
    lay(eribossNick, round, kRound, "eribossNick");
    lay(eriCardtype, round, kRound, "eriCardtype");
    if (wants(kRound, "imgMineLifeNum")) {
        imgMineLifeNum->readFromPlist(round, "imgMineLifeNum");
        // The laid out width stands for full life, for the boss's bar as well as the hero's. It
        // must be taken right after the read: once a fight runs, the content size is the shrunken
        // width.
        m_lifeBarWidth = static_cast<int32_t>(imgMineLifeNum->getContentSize().width);
    }
    lay(imgBossLifeNum, round, kRound, "imgBossLifeNum");
    lay(lbMineLifeNum, round, kRound, "lbMineLifeNum");
    lay(lbBossLifeNum, round, kRound, "lbBossLifeNum");
    lay(lbMineShangHaiNum, round, kRound, "lbMineShangHaiNum");
    if (wants(kRound, "lbBossShangHaiNum")) {
        lbBossShangHaiNum->readFromPlist(round, "lbBossShangHaiNum");
        // The height from which damage numbers start. setLLableShanghaiNum sets both labels back
        // to this y before each rise, so the hero's number uses the boss label's height too.
        m_hurtBasePos = lbBossShangHaiNum->getPosition();
    }
    const char* const kGate = "balanceState2";
    engine::ValueMap* gate = section(sec, kGate);
    lay(btnRepeat, gate, kGate, "btnRepeat");
    if (wants(kGate, "btnReplaying")) {
        btnReplaying->readFromPlist(gate, "btnReplaying");
        // The tag keeps the laid out x as a whole number. showBalance may centre this button on
        // the lost view and takes the old place from the tag the next time.
        btnReplaying->setTag(static_cast<int>(btnReplaying->getPositionX()));
    }
    lay(btnNextlevel, gate, kGate, "btnNextlevel");
    lay(imgLost, gate, kGate, "imgLost");
    lay(imgWin, gate, kGate, "imgWin");
    engine::ValueMap* win = section(gate, "imgWin");
    const char* starKeys[3] = {"imgWinstar1", "imgWinstar2", "imgWinstar3"};
    for (int i = 0; i < 3; ++i) lay(imgWinstar[i], win, "imgWin", starKeys[i]);
    lay(balanceIcon, gate, kGate, "balanceIcon");
    const bool flashes = wants(kRound, "imgDaoguan");
    if (flashes)
        for (LImage* flash : m_daoguan) flash->readFromPlist(round, "imgDaoguan");
    // Both flashes read the same entry, so they are set apart afterwards from the icons. With the
    // hero's icon at (100, 200) the first flash lands at (98, 144); the second takes its x from
    // the boss's icon but its y from the hero's.
    if (flashes || myIcon || bossIcon) {
        m_daoguan[0]->setPosition(imgMyIcon->getPosition() + engine::Vec2(-2, -56));
        m_daoguan[1]->setPosition(engine::Vec2(imgBossIcon->getPositionX() - 2, imgMyIcon->getPositionY() - 56));
    }
    const char* const kLittle = "imgLittleBoss";
    engine::ValueMap* littleSec = section(round, kLittle);
    const bool panels = wants(kRound, kLittle);
    for (int i = 0; i < 3; ++i) {
        LittleBoss& l = m_little[i];
        if (panels) {
            l.panel->readFromPlist(round, kLittle);
            // The panels share one layout entry and are stacked by index: 0, 54 and 108 below the
            // place just read. The shift belongs to the read; applied without it, the panels would
            // sink further with each call.
            l.panel->setPositionY(l.panel->getPositionY() - 54 * i);
        }
        lay(l.img, littleSec, kLittle, "imgLittleBossImg");
        lay(l.bar, littleSec, kLittle, "imgLittleBossbar");
        lay(l.nick, littleSec, kLittle, "labLittleBossNick");
        lay(l.life, littleSec, kLittle, "lbLittleBossLifeNum");
        if (panels) l.panel->setVisible(false);
    }
    // The three small bars read the same entry, so one of them gives the full width for all.
    if (wants(kLittle, "imgLittleBossbar")) m_littleBarWidth = static_cast<int32_t>(m_little[2].bar->getContentSize().width);
    engine::ValueMap* box = wants(kRound, "Newkaibaoxiang") ? section(round, "Newkaibaoxiang") : nullptr;
    if (box) {
        engine::ArmatureDataManager::getInstance()->addArmatureFiles(text(box, "pic"), text(box, "plist"),
                                                                     text(box, "ExportJson"));
        // A repeated read builds the animation anew. The old one has two references, the parent's
        // and the retain below, and both must go before the pointer is overwritten. Without a
        // Newkaibaoxiang section the present animation stays.
        if (m_boxArmature) {
            m_boxArmature->removeFromParent();
            m_boxArmature->release();
        }
        m_boxArmature = engine::Armature::create(text(box, "name"));
        m_boxArmature->retain();
        addChild(m_boxArmature, 302);
        engine::Vec2 pos;
        LPlistReader::readPoint(*box, "pos", pos);
        m_boxArmature->setPosition(pos);
        m_boxArmature->setVisible(false);
    }
    if (task) m_chestFrame->readFromPlist(sec, "WTask");
    lay(wBaoxiangTitle, round, kRound, "wBaoxiangTitle");
    lay(btnBaoxiang, round, kRound, "btnBaoxiang");
    lay(wBaoxiangGet, round, kRound, "wBaoxiangGet");
    if (wants(kRound, "imgVSLight")) {
        m_chestLight->readFromPlist(round, "imgVSLight");
        // The endless turn of three seconds is started on each read of this entry. Without the
        // stop, a second read would add another rotation and the light would spin faster.
        m_chestLight->stopAllActions();
        m_chestLight->runAction(engine::RepeatForever::create(engine::RotateBy::create(3.0f, 360)));
    }
    if (task) m_prizeFrame->readFromPlist(sec, "WTask");
    lay(wBaoxingShowDi, round, kRound, "wBaoxingShowDi");
    // The prize pictures are texts of the round view; an item is placed by its own and its
    // icon's sizes.
    const char* picKeys[4] = {"strzuanshi", "strliquan", "strtili", "strjinbi"};
    // The order is diamonds, coupons, stamina, gold, the same as in kPrizeNames and m_prizeCounts,
    // since ShowPrizeArr uses one kind number for all three.
    if (roundOwn)
        for (int k = 0; k < 4; ++k) m_prizePics[k] = text(round, picKeys[k]);
    const bool items = wants(kRound, "wBaoxingShowItem4"), nums = wants(kRound, "lbItemNum"),
               names = wants(kRound, "lbItemName");
    // Runs when any of the entries it depends on was read, since the icon's place follows from two
    // sizes. A slot of 120 x 120 with an icon of 80 x 60 puts the icon at (20, 40): centred, then
    // 10 up.
    for (int k = 0; k < 4 && (items || roundOwn || nums || names); ++k) {
        if (items) m_items[k]->readFromPlist(round, "wBaoxingShowItem4");
        m_itemIcons[k]->setFileName(m_prizePics[k].c_str());
        engine::Size is = m_items[k]->getContentSize(), cs = m_itemIcons[k]->getContentSize();
        m_itemIcons[k]->setPosition(engine::Vec2((is.width - cs.width) / 2, (is.height - cs.height) / 2 + 10));
        if (LControl* num = nums ? dynamic_cast<LControl*>(m_items[k]->getChildByTag(100)) : nullptr)
            num->readFromPlist(round, "lbItemNum");
        if (LControl* name = names ? dynamic_cast<LControl*>(m_items[k]->getChildByTag(101)) : nullptr)
            name->readFromPlist(round, "lbItemName");
    }
    lay(wBaoxiangShowGet, round, kRound, "wBaoxiangShowGet");
    lay(wBaoxiangShowTitle, round, kRound, "wBaoxiangShowTitle");
    engine::ValueMap* strip = section(sec, "winConst");
    lay(imgWinConst, strip, "winConst", "imgWinConst");
    if (stripOwn) {
        m_finishFile = text(strip, "fileConstFinish");
        m_unfinishFile = text(strip, "fileConstUnfinished");
    }
}

// A number outside 0..14 gives an empty text instead of reading past the table.
std::string SinggleBalance::getCardTypeName(int type) const { return type >= 0 && type < 15 ? m_typeNames[type] : ""; }

namespace {
// Builds the face picture's path: the layout's face folder, then hw for a hero or mo for a
// monster, then the id. Hero 3 gives hw3.png, monster 12 gives mo12.png. Without a CommonLayout
// the folder part is empty.
std::string picture(const PlayerData& d) {
    CommonLayout* layout = CommonLayout::singleton();
    char file[512];
    std::snprintf(file, sizeof file, d.isHero ? "%shw%d.png" : "%smo%d.png", layout ? layout->facePath.c_str() : "",
                  d.id);
    return file;
}
void playHurt() {
    if (SceneSinggleGame* fight = SceneSinggleGame::singleton()) fight->PlayerSoundHurt();
}
} // namespace

// Starts the slide of one bar from its present width to the share of life left, in 15 steps
// carried out by myvist. With full 200, life 30 of 120 and a full bar, the target is 50 and the
// step 10. Full life is set at once without a slide, and a maxLife of 0 or less counts as an empty
// bar.
void SinggleBalance::startBar(int index, float full, const PlayerData& d) {
    LImage* bar = m_barImages[index];
    if (!bar) return;
    float r = d.maxLife > 0 ? static_cast<float>(d.life) / static_cast<float>(d.maxLife) : 0.0f;
    if (r < 0) r = 0;
    if (r >= 1) {
        bar->setContentSize(engine::Size(full, bar->getContentSize().height));
        return;
    }
    MyUpData& b = m_bars[index];
    b.active = 1;
    b.targetWidth = full * r;
    b.currentWidth = bar->getContentSize().width;
    b.step = (b.currentWidth - b.targetWidth) / 15;
}

void SinggleBalance::setLLableLifeNum(LLabelTTF* label, int life, int maxLife) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d/%d", life, maxLife);
    if (label) label->setCaption(buf);
}

// Shows damage as a minus number that rises and fades within two seconds; 25 becomes -25. Less
// than 1 just clears the text.
void SinggleBalance::setLLableShanghaiNum(LLabelTTF* label, int n) {
    if (!label) return;
    label->setCaption("");
    if (n < 1) return;
    char buf[16];
    std::snprintf(buf, sizeof buf, "-%d", n);
    label->setCaption(buf);
    // The old actions must end before the place and opacity are set back. MoveBy is relative, so a
    // rise begun halfway through another one would end too high.
    label->stopAllActions();
    label->setPosition(engine::Vec2(label->getPositionX(), m_hurtBasePos.y));
    label->setOpacity(255);
    // Rises by the baseline's own y plus 10, as the layout has always had it.
    label->runAction(engine::Spawn::create(engine::FadeOut::create(2.0f),
                                           engine::MoveBy::create(2.0f, engine::Vec2(0, m_hurtBasePos.y + 10))));
}

// One swing of a hit picture; the callback calls it again for the next. The tag counts the swings:
// from 0 it goes right in red, left in white, right in red, left in white, and at 4 it stops and
// hides the flash. Two swings each way bring the picture back to its x and its normal colour after
// 0.3 seconds.
void SinggleBalance::shake(LImage* pic, LImage* flash, bool boss) {
    if (!pic) return;
    if (flash) flash->setVisible(true);
    engine::Vec2 p = pic->getPosition();
    int t = pic->getTag();
    float dx = 0;
    if (t % 2 != 0) {
        dx = -10;
        pic->setColor(engine::Color3B(255, 255, 255));
    } else if (t > 2) {
        if (flash) flash->setVisible(false);
        // The boss's counter is cleared here, ready for the next hit. The hero's stays at 4, so
        // PlayFallBloodAnimation has to set it to 0 before it starts a new shake.
        if (boss) pic->setTag(0);
        return;
    } else {
        dx = 10;
        pic->setColor(engine::Color3B(255, 0, 0));
    }
    pic->setTag(t + 1);
    auto next = boss ? &SinggleBalance::SharkingIconAnimation : &SinggleBalance::SharkingMineIconAnimation;
    pic->runAction(engine::Sequence::create(engine::MoveTo::create(0.075f, engine::Vec2(p.x + dx, p.y)),
                                            engine::Callback::create(this, next)));
}

void SinggleBalance::SharkingMineIconAnimation() { shake(imgMyIcon, m_daoguan[0], false); }
void SinggleBalance::SharkingIconAnimation() { shake(imgBossIcon, m_daoguan[1], true); }

// Fills the view from the figures of the fight. For a round, state 0, a is the damage to the hero
// and b the damage to the boss; any other state just needs the hero's own picture, grey when the
// gate was lost.
void SinggleBalance::PlayFallBloodAnimation(int state, int a, int b) {
    // Hidden first, so that a panel used in an earlier round doesn't stay on screen when fewer
    // monsters are left.
    for (LittleBoss& l : m_little) show(l.panel, false);
    // A lost gate leaves the picture grey, so the colour is set back before any state is handled.
    balanceIcon->setColor(engine::Color3B(255, 255, 255));
    SinggleDataControl* data = hub();
    if (state != 0) {
        PlayerData me{};
        me.id = data->m_currPeopleID;
        me.isHero = 1;
        balanceIcon->loadImage(picture(me).c_str());
        if (state == 255) balanceIcon->setColor(engine::Color3B(128, 128, 128));
        return;
    }
    std::string text;
    bool bossFound = false;
    int little = 0;
    for (SinggleFigure* f : FigureManager::Singleton()->m_players) {
        PlayerData& d = f->m_playerData;
        if (d.isHero) {
            eriMineNick->setCaption(d.name);
            imgMyIcon->loadImage(picture(d).c_str());
            startBar(0, static_cast<float>(m_lifeBarWidth), d);
            setLLableLifeNum(lbMineLifeNum, d.life, d.maxLife);
            setLLableShanghaiNum(lbMineShangHaiNum, a);
            if (a > 0) playHurt();
        } else if (!bossFound && d.ord == data->m_bossOrd) {
            eribossNick->setCaption(d.name);
            int shown = b;
            if (b > 0) {
                // The number shown is kept to the life in the boss's record: damage 35 against
                // life 20 shows -20.
                if (d.life < b) shown = d.life;
                SharkingIconAnimation();
                playHurt();
            }
            bossFound = true;
            imgBossIcon->loadImage(picture(d).c_str());
            startBar(1, static_cast<float>(m_lifeBarWidth), d);
            setLLableLifeNum(lbBossLifeNum, d.life, d.maxLife);
            setLLableShanghaiNum(lbBossShangHaiNum, shown);
        } else if (little < 3) {
            // A fourth further monster has no panel; it stays in the hands list.
            LittleBoss& l = m_little[little++];
            show(l.panel, true);
            l.nick->setCaption(d.name);
            l.img->loadImage(picture(d).c_str());
            // little has already been raised for this panel, so the first one gets bar slot 2 and
            // the third slot 4, matching m_barImages.
            startBar(1 + little, static_cast<float>(m_littleBarWidth), d);
            setLLableLifeNum(l.life, d.life, d.maxLife);
        }
        // Figures marked dead get no line in the hands list. An unknown hand type leaves the part
        // after the colon empty.
        if (!f->m_dead) text += "<C=$FFFFFF>" + std::string(d.name) + ":" + "<C=$00FFFF>" + getCardTypeName(f->m_nnType) + "\n";
    }
    eriCardtype->setCaption(text);
    // Without the reset the counter would still stand at 4 from the last shake, and the call would
    // do no more than hide the flash.
    if (a > 0) {
        imgMyIcon->setTag(0);
        SharkingMineIconAnimation();
    }
}

// Moves the running bars on, one step per 15 milliseconds of tick time. The first call has no
// earlier tick to compare with and counts as no time passed; the unsigned difference also stays
// right when the counter wraps.
void SinggleBalance::myvist() {
    unsigned now = static_cast<unsigned>(TimeManager::singleton()->RunTick());
    float dt = m_ticked ? static_cast<float>(now - m_lastTick) / 1000.0f : 0.0f;
    m_lastTick = now;
    m_ticked = true;
    for (int i = 0; i < 5; ++i) {
        MyUpData& b = m_bars[i];
        if (!b.active || !m_barImages[i]) continue;
        m_barClock[i] += dt;
        if (m_barClock[i] < 0.015f) continue;
        // The rest is kept, so 16 milliseconds make one step and leave 1 for the next call. A call
        // makes at most one step per bar, so on slow frames a slide takes 15 frames rather than a
        // fixed time.
        m_barClock[i] -= 0.015f;
        engine::Size size = m_barImages[i]->getContentSize();
        float width = size.width - b.step;
        // Reaching or passing the target ends the slide exactly on it. A bar that has to grow has
        // a negative step and is below its target at once, so it jumps to the new width in one
        // step.
        if (b.targetWidth >= width) {
            width = b.targetWidth;
            b.active = 0;
        }
        m_barImages[i]->setContentSize(engine::Size(width, size.height));
    }
}

// The bars move after the node's own visit, so a new width is seen with the next one.
void SinggleBalance::visit() {
    engine::Node::visit();
    myvist();
}

// Slides the strip with the gate's conditions in from below and lists each condition with a mark
// for met or not met. The goals come from winConst, what the player reached from curWinConst.
void SinggleBalance::showWinConst() {
    show(winConst, true);
    const float h = winConst->getContentSize().height;
    // Stopped and set to -h first, because the move is relative: from there it ends exactly at y
    // 0, while a second slide on top of a running one would overshoot.
    winConst->stopAllActions();
    winConst->setPosition(engine::Vec2(0, -h));
    winConst->runAction(engine::Sequence::create(engine::Delay::create(0.2f),
                                                 engine::MoveBy::create(0.3f, engine::Vec2(0, h))));
    SinggleDataControl* data = hub();
    const WinConst& w = data->winConst;
    const WinConst& c = data->curWinConst;
    engine::log("winConst %d, %d, %d, %d", w.winseat, w.gameCount, w.nntype, w.skill);
    engine::log("curWinConst %d, %d, %d, %d", c.winseat, c.gameCount, c.nntype, c.skill);
    // Takes down the labels of the last showing. Each mark goes before its label, as it is found
    // through it, and both drop their creation reference besides leaving the parent. The list must
    // be empty afterwards, since winConstFinished takes an empty list as the start of a new row.
    for (LLabelTTF* l : m_conditionLabels) {
        if (LControl* mark = dynamic_cast<LControl*>(l->getChildByTag(200))) {
            mark->removeFromParent();
            mark->giveUpCreationReference();
        }
        l->removeFromParent();
        l->giveUpCreationReference();
    }
    m_conditionLabels.clear();
    engine::log("winseat %d, gameCount %d, nntype %d, %s", w.winseat, w.gameCount, w.nntype,
                getCardTypeName(w.nntype).c_str());
    FigureManager* figures = FigureManager::Singleton();
    char buf[256];
    // Numbers just the conditions that are listed, so there are no gaps: with no round limit set,
    // the hand condition becomes number 2.
    int n = 1;
    // Heroes don't count here. The fight is won when no monster has life left, or when the one in
    // the wanted seat is dead even while others live. With no monster at all allDead stays true.
    bool allDead = true, seatDead = false;
    for (SinggleFigure* f : figures->m_players) {
        if (f->m_playerData.isHero == 1) continue;
        if (f->m_playerData.life > 0) allDead = false;
        else if (f->m_playerData.ord == w.winseat) seatDead = true;
    }
    const bool first = allDead || seatDead;
    if (w.winseat != 0) {
        SinggleFigure* boss = figures->getMonster(data->m_bossOrd);
        std::snprintf(buf, sizeof buf, "%d.战胜%s", n, boss ? boss->m_playerData.name : "");
    } else {
        std::snprintf(buf, sizeof buf, "%d.战胜所有对手", n);
    }
    winConstFinished(first, buf, n++);
    if (w.gameCount != 0) {
        std::snprintf(buf, sizeof buf, "%d.在%d回合内战胜对手", n, w.gameCount);
        // The round limit counts only together with the win: within 5 rounds, a win in round 4
        // meets it, while a defeat in round 4 doesn't.
        winConstFinished(first && c.gameCount <= w.gameCount, buf, n++);
    }
    if (w.nntype != 0) {
        std::snprintf(buf, sizeof buf, "%d.获得%s及以上牌型", n, getCardTypeName(w.nntype).c_str());
        winConstFinished(c.nntype >= w.nntype, buf, n++);
    }
    if (w.skill != 0) {
        std::snprintf(buf, sizeof buf, "%d.使用%s", n, data->getSkillData(w.skill, 0).name);
        winConstFinished(c.skill == w.skill, buf, n++);
    }
}

// Adds one condition to the row. The first stands 20 right of the strip's picture, each further
// one 20 right of the label before it, so the order of the calls is the order on screen.
void SinggleBalance::winConstFinished(bool met, const std::string& text, int) {
    engine::Vec2 at;
    if (m_conditionLabels.empty()) {
        at = engine::Vec2(imgWinConst->getPositionX() + imgWinConst->getContentSize().width + 20, imgWinConst->getPositionY());
    } else {
        LLabelTTF* last = m_conditionLabels.back();
        at = engine::Vec2(last->getPositionX() + last->getContentSize().width + 20, last->getPositionY());
    }
    LLabelTTF* label = LLabelTTF::create(text.c_str(), "Arial", 22);
    winConst->addChild(label);
    m_conditionLabels.push_back(label);
    label->setPosition(at);
    LImage* mark = LImage::create();
    mark->loadImage((met ? m_finishFile : m_unfinishFile).c_str());
    mark->setTag(200);
    label->addChild(mark);
    engine::Size ls = label->getContentSize(), ms = mark->getContentSize();
    // Places the mark inside the label's right end and slightly below the middle. A label of 200 x
    // 26 with a mark of 30 x 30 gives (170, -12).
    mark->setPosition(engine::Vec2(ls.width - ms.width, (ls.height - ms.height) / 2 - 10));
}

// Pops the stars up one after another: each star's action ends by calling this again, and
// m_starIndex remembers which is next. A result of 2 shows stars 0 and 1, then the third call sets
// the index back to 0. The count comes from m_resultState, not from the state given to
// showBalance, so that member must be set before.
void SinggleBalance::StarAnimotionPlayer() {
    const int stars = m_resultState < 3 ? m_resultState : 3;
    if (stars <= 0 || m_starIndex >= stars) {
        m_starIndex = 0;
        return;
    }
    LImage* star = imgWinstar[m_starIndex];
    star->setVisible(true);
    star->runAction(engine::Sequence::create(engine::ScaleTo::create(0.25f, 3.0f), engine::ScaleTo::create(0.25f, 1.0f),
                                             engine::Callback::create(this, &SinggleBalance::StarAnimotionPlayer)));
    ++m_starIndex;
}

// Brings the panel up in the view that belongs to state. The condition strip is hidden first and
// comes back through showWinConst when the gate is over.
void SinggleBalance::showBalance(int state, int playerDamage, int bossDamage) {
    // Undoes the centring that the lost view may have done, using the x that readParts stored in
    // the tag.
    btnReplaying->setPositionX(static_cast<float>(btnReplaying->getTag()));
    engine::log("state = %d", state);
    PlayFallBloodAnimation(state, playerDamage, bossDamage);
    setVisible(true);
    show(winConst, false);
    SinggleDataControl* data = hub();
    SceneSinggleGame* fight = SceneSinggleGame::singleton();
    if (state == 0) {
        show(btnClose, false);
        show(balanceState1, true);
        show(balanceState2, false);
        balanceback->loadImage(kBack);
        show(balanceback, true);
        // While a gate result is pending the player gets no continue button, so the round view
        // can't be left for another round before the result is shown.
        show(btnContinue, m_resultPending == 0);
        return;
    }
    if (state == 255) {
        m_resultPending = 0;
        char price[16];
        std::snprintf(price, sizeof price, "%d", data->m_revivePrice);
        m_lbRevivePrice->setCaption(price);
        show(btnClose, true);
        show(balanceState1, false);
        show(balanceState2, true);
        show(btnRepeat, true);
        show(btnReplaying, true);
        show(btnNextlevel, false);
        show(imgLost, true);
        show(imgWin, false);
        show(balanceback, false);
        showWinConst();
        data->m_gameCount = 0;
        if (fight) fight->playEffect("sndlost");
        SinggleFigure* hero = FigureManager::Singleton()->Myself;
        // The gate can be lost with the hero still alive. There is nothing to revive then, so that
        // button goes and replay moves to the middle: in a width of 600, a button of 160 stands at
        // 220.
        if (hero && hero->m_playerData.life > 0) {
            show(btnRepeat, false);
            btnReplaying->setPositionX((balanceState2->getContentSize().width - btnReplaying->getContentSize().width) / 2);
        }
        return;
    }
    NetManager::UnblockProcess(369);
    m_resultPending = 0;
    show(btnClose, true);
    show(balanceState1, false);
    show(balanceState2, true);
    show(btnRepeat, false);
    show(btnReplaying, true);
    show(btnNextlevel, true);
    show(imgLost, false);
    show(imgWin, true);
    balanceback->loadImage(kBack);
    show(balanceback, false);
    showWinConst();
    data->m_gameCount = 0;
    if (fight) fight->playEffect("sndwin");
    engine::log("m_screenId %d, m_currScreenId %d", data->m_screenId, data->m_currScreenId);
    // The reached gate only moves up: winning gate 3 again after reaching gate 7 leaves it at 7.
    if (data->m_screenId < data->m_currScreenId) data->m_screenId = data->m_currScreenId;
    // A gate shows at most three stars, whatever the result byte says (StarAnimotionPlayer).
    for (LImage* star : imgWinstar) {
        star->stopAllActions();
        star->setScale(1.0f);
        show(star, false);
    }
    m_starIndex = 0;
    StarAnimotionPlayer();
}

void SinggleBalance::DelayerShowResult() { showBalance(m_resultState, m_playerDamage, m_bossDamage); }

namespace {
// Same order as m_prizePics and m_prizeCounts.
const char* const kPrizeNames[4] = {"钻石", "礼券", "体力", "金币"};
}

// Puts up the closed chest. The four counts are copied, so the array is needed only during the
// call, and the opened flag is cleared so that the next tap counts. Null leaves everything as it
// is.
void SinggleBalance::ShowPrize(const int32_t prizes[4]) {
    if (!prizes) return;
    for (int i = 0; i < 4; ++i) m_prizeCounts[i] = prizes[i];
    m_chestOpened = false;
    show(m_chestFrame, true);
}

// Opens the chest on the first tap; the flag swallows further ones, so a chest sends one prize
// request. The prizes shown are the counts stored by ShowPrize, not an answer to this packet.
void SinggleBalance::onBtnCloseClick1(LControl*, const engine::Vec2&) {
    if (m_chestOpened) return;
    m_chestOpened = true;
    show(m_chestFrame, false);
    Packets::CSGoPrize msg;
    if (m_boxArmature) {
        m_boxArmature->setVisible(true);
        m_boxArmature->play(0);
        m_boxArmature->setMovementCallback(this, &SinggleBalance::CompleteEvent);
        NetManager::SendPacket(&msg);
        return;
    }
    // Without the opening the prizes show at once.
    NetManager::SendPacket(&msg);
    ShowPrizeArr();
}

// Reached from the opening animation. Its start is ignored; any other movement event ends it and
// shows the prizes. The movement is stopped so that a looping animation doesn't report again and
// bring the prizes back after they were closed.
void SinggleBalance::CompleteEvent(engine::Armature* armature, engine::MovementEventType type, const std::string&) {
    if (type == engine::MovementEventType::START || !armature) return;
    armature->stopMovement();
    armature->setVisible(false);
    ShowPrizeArr();
}

// Fills the slots from the left with the kinds that have a count above 0. Counts of 0, 5, 0, 200
// give the kinds 1 and 3, so two slots show 礼券X5 and 金币X200.
void SinggleBalance::ShowPrizeArr() {
    show(m_prizeFrame, true);
    for (LWindow* item : m_items) show(item, false);
    int kinds[4];
    int n = 0;
    for (int k = 0; k < 4; ++k)
        if (m_prizeCounts[k] > 0) kinds[n++] = k;
    const int shown = n == 0 ? 1 : n;
    // The layout has an entry for each number of slots, so the first slot is read again for the
    // number shown now. Its place becomes the origin from which the other slots are set.
    engine::ValueMap* round = section(section(section(section(UIConfig::sharedDict(), "singgleGame"), "singgleGame"),
                                              "wBalance"),
                                      "balanceState1");
    char key[32];
    std::snprintf(key, sizeof key, "wBaoxingShowItem%d", shown);
    m_items[0]->readFromPlist(round, key);
    const engine::Vec2 origin = m_items[0]->getPosition();
    for (int k = 0; k < shown; ++k) {
        LWindow* item = m_items[k];
        show(item, true);
        LLabelTTF* num = dynamic_cast<LLabelTTF*>(item->getChildByTag(100));
        LLabelTTF* name = dynamic_cast<LLabelTTF*>(item->getChildByTag(101));
        if (k < n) {
            const int kind = kinds[k];
            m_itemIcons[k]->setFileName(m_prizePics[kind].c_str());
            engine::Size is = item->getContentSize(), cs = m_itemIcons[k]->getContentSize();
            m_itemIcons[k]->setPosition(engine::Vec2((is.width - cs.width) / 2, (is.height - cs.height) / 2));
            char text[64];
            std::snprintf(text, sizeof text, "%sX%d", kPrizeNames[kind], m_prizeCounts[kind]);
            if (num) num->setCaption(text);
            if (name) name->setCaption(kPrizeNames[kind]);
        } else {
            // No prize at all: the one slot stays empty.
            if (num) num->setCaption("");
            if (name) name->setCaption("");
        }
        // The distance depends on how many slots are shown, and slot 0 stays on the origin.
        item->setPosition(origin + engine::Vec2(k * m_itemSpacing[shown], 0));
    }
    // Four slots don't stay in a row but form two rows of two, 180 apart across and 125 down. From
    // an origin of (50, 200) the last one stands at (230, 75).
    if (shown == 4) {
        m_items[1]->setPosition(origin + engine::Vec2(180, 0));
        m_items[2]->setPosition(origin + engine::Vec2(0, -125));
        m_items[3]->setPosition(origin + engine::Vec2(180, -125));
    }
}

// Clears away an opening or a prize list when the player leaves the view, so that neither stays
// over what comes next. It also works before any chest animation was made.
void SinggleBalance::StopPrizeArr() {
    if (m_boxArmature) {
        m_boxArmature->stopMovement();
        m_boxArmature->setVisible(false);
    }
    show(m_prizeFrame, false);
}

void SinggleBalance::onBtnCloseClick2(LControl*, const engine::Vec2&) { show(m_prizeFrame, false); }

void SinggleBalance::onBtnContinueClick(LControl*, const engine::Vec2&) {
    Packets::CSCardData msg;
    msg.value = 0;
    NetManager::SendPacket(&msg);
    setVisible(false);
    StopPrizeArr();
}

// Tells the server with gate 0 and hero 0 before the fight scene runs its own close handling.
void SinggleBalance::onBtnCloseClick(LControl*, const engine::Vec2&) {
    sendGetScreen(0, 0, false);
    setVisible(false);
    if (SceneSinggleGame* fight = SceneSinggleGame::singleton()) fight->onBtnCloseClick(nullptr, engine::Vec2());
    StopPrizeArr();
}

// Changes to the hall even when there is no message box to show the text in.
void SinggleBalance::toHall(const char* text) {
    if (WMsgBox* b = box()) b->showMsg(text, true, false);
    SceneManager::changeScene(SceneSinggleHall::singleton());
}

void SinggleBalance::onBtnNextlevelClick(LControl*, const engine::Vec2&) {
    SinggleDataControl* data = hub();
    StopPrizeArr();
    // Buttons count from 0, gates on the wire from 1: this is the gate after the current one.
    SceneSinggleHall* hall = SceneSinggleHall::singleton();
    SpriteGate* next = hall ? hall->getCurrSpriteGate(data->m_currScreenId) : nullptr;
    // A missing button or one with index -1 means there is no next gate to enter. This is asked
    // before the stamina, so after the last open gate the player isn't told to buy stamina.
    if (!next || next->getData().index == -1) {
        toHall(kNoGate);
        return;
    }
    if (data->m_vit <= 0) {
        toHall(kNoVit);
        return;
    }
    engine::log("进入 人物 : %d", data->m_currPeopleID);
    // With m_currScreenId 4 the button looked up was number 4, the fifth gate, and 5 is sent.
    sendGetScreen(data->m_currScreenId + 1, data->m_currPeopleID, true);
    setVisible(false);
    if (SceneSinggleGame* fight = SceneSinggleGame::singleton()) fight->m_sendExit = 0;
    data->m_waitScreen = true;
}

// Starts the same gate again with the current hero. Without stamina the player is offered to buy
// some when the diamonds reach its price, with the panel left open behind the question; with fewer
// diamonds the hall opens with a message.
void SinggleBalance::onBtnReplayingClick(LControl*, const engine::Vec2&) {
    SinggleDataControl* data = hub();
    if (data->m_vit > 0) {
        if (SceneSinggleGame* fight = SceneSinggleGame::singleton()) fight->m_sendExit = 0;
        sendGetScreen(data->m_currScreenId, data->m_currPeopleID, true);
        setVisible(false);
        StopPrizeArr();
        data->m_waitScreen = true;
        return;
    }
    if (myDiamonds() < data->getVitPrice()) {
        toHall(kNoVit);
        return;
    }
    if (WMsgBox* b = box()) b->showMsg(kNoVit, true, false, CommonLayout::singleton(), &CommonLayout::doChooseBuyVIT);
}

// The price comes in fen, a hundredth of a yuan, and yuanText turns it into the yuan text. The
// price and the goods' name are coloured by the rich text marks around them.
std::string SinggleBalance::reviveOfferText(int priceFen, const std::string& goodsName) {
    return std::string(kNoDiamonds) + "\n现在充<C=$0000FF>" + yuanText(priceFen) + "元</>马上获得<C=$0000FF>" +
           goodsName + "</>。";
}

// Revives the hero for diamonds; having exactly the price is enough. With too few, the player is
// offered goods picked for this price, or the general pay choice when there are none. Both offers
// leave the panel open, so the revive can be tapped again after paying.
void SinggleBalance::onBtnRepateClick(LControl*, const engine::Vec2&) {
    SinggleDataControl* data = hub();
    if (myDiamonds() >= data->m_revivePrice) {
        Packets::CSGoBuy msg;
        msg.value = 255;
        NetManager::SendPacket(&msg);
        setVisible(false);
        StopPrizeArr();
        return;
    }
    PAYSHOPITEM goods;
    bool ask = true;
    WMsgBox* b = box();
    if (!QuickPayment::singleton()->selQuickPayGoods(kRevivePayPoint, &ask, data->m_revivePrice, &goods, true)) {
        if (b) b->showMsg(kNoDiamonds, true, false, CommonLayout::singleton(), &CommonLayout::doChoosePay);
        return;
    }
    // Asked first whatever the point's notify says: a tap on the revive never buys by itself.
    if (b) b->showMsg(reviveOfferText(goods.price, goods.name), true, true, CommonLayout::singleton(),
                      &CommonLayout::doChooseQuickPay);
}
