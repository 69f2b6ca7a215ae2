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
#include "SinggleDataControl.h"
#include "SinggleFigure.h"
#include "SingglePlayerFace.h"
#include "WMsgBox.h"
#include "Shop/PAYSHOPITEM.h"
#include "Shop/QuickPayment.h"
#include "engine/Log.h"

namespace {

using namespace layoutparts;

const char* const kTypeNames[15] = {"无牛", "牛一", "牛二", "牛三", "牛四", "牛五", "牛六", "牛七",
                                    "牛八", "牛九", "牛牛", "银牛", "金牛", "五小", "四炸"};
constexpr const char* kBack = "pic/iphone/singgleGame/blacnce/BananceBack.png";
constexpr const char* kNoVit = "进入关卡需要一点体力值，你当前体力值不够，赶快购买吧！";
constexpr const char* kNoGate = "下一关卡尚未开放，敬请期待！";
constexpr const char* kNoDiamonds = "您的钻石不足。赶快购买钻石吧。";
constexpr int kRevivePayPoint = 19;

SinggleDataControl* hub() { return SinggleDataControl::singeton(); }
WMsgBox* box() { return CommonLayout::singleton() ? CommonLayout::singleton()->m_pMsgBox : nullptr; }
void show(engine::Node* n, bool on) {
    if (n) n->setVisible(on);
}
long long myDiamonds() {
    Player* me = PlayerManager::Myself();
    return me ? me->getUserInfo().diamonds : 0;
}
std::string lifeText(const PlayerData& d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d/%d", d.life, d.maxLife);
    return buf;
}
void barWidth(LImage* bar, int full, const PlayerData& d) {
    if (!bar) return;
    bar->setContentSize(engine::Size(full * SingglePlayerFace::lifeRatio(float(d.life), float(d.maxLife)),
                                     bar->getContentSize().height));
}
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

SinggleBalance::~SinggleBalance() = default;

bool SinggleBalance::init() {
    if (!LWindow::init()) return false;
    for (int i = 0; i < 15; ++i) m_typeNames[i] = kTypeNames[i];
    m_frame = adopt(LWindow::create(), this);
    balanceback = adopt(LImage::create(), m_frame);
    balanceState1 = adopt(LWindow::create(), this);
    balanceState2 = adopt(LWindow::create(), this);
    balanceState2->setVisible(false);
    winConst = adopt(LWindow::create(), this);
    btnClose = adopt(LButton::create(this, &SinggleBalance::onBtnCloseClick), this);
    btnContinue = adopt(LButton::create(this, &SinggleBalance::onBtnContinueClick), balanceState1);
    imgMyIcon = adopt(LImage::create(), balanceState1);
    imgBossIcon = adopt(LImage::create(), balanceState1);
    eriMineNick = adopt(LLabelTTF::create(), balanceState1);
    eribossNick = adopt(LLabelTTF::create(), balanceState1);
    eriCardtype = adopt(LRichText::create(), balanceState1);
    imgMineLifeNum = adopt(LImage::create(), balanceState1);
    imgBossLifeNum = adopt(LImage::create(), balanceState1);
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
    for (LImage*& star : imgWinstar) star = adopt(LImage::create(), imgWin);
    for (engine::Node* n : {static_cast<engine::Node*>(btnRepeat), static_cast<engine::Node*>(btnReplaying),
                            static_cast<engine::Node*>(btnNextlevel), static_cast<engine::Node*>(imgLost),
                            static_cast<engine::Node*>(imgWin)})
        n->setVisible(false);
    balanceIcon = adopt(LImage::create(), balanceState2);
    return true;
}

void SinggleBalance::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* sec = section(dict, key);
    if (!sec) return;
    LWindow::readFromPlist(dict, key);
    m_frame->readFromPlist(sec, "WTask");
    balanceback->readFromPlist(sec, "balanceback");
    balanceState1->readFromPlist(sec, "balanceState1");
    balanceState2->readFromPlist(sec, "balanceState2");
    winConst->readFromPlist(sec, "winConst");
    engine::ValueMap* round = section(sec, "balanceState1");
    btnClose->readFromPlist(round, "btnClose");
    btnContinue->readFromPlist(round, "btnContinue");
    imgMyIcon->readFromPlist(round, "imgMyIcon");
    imgBossIcon->readFromPlist(round, "imgBossIcon");
    eriMineNick->readFromPlist(round, "eriMineNick");
    eribossNick->readFromPlist(round, "eribossNick");
    eriCardtype->readFromPlist(round, "eriCardtype");
    imgMineLifeNum->readFromPlist(round, "imgMineLifeNum");
    imgBossLifeNum->readFromPlist(round, "imgBossLifeNum");
    lbMineLifeNum->readFromPlist(round, "lbMineLifeNum");
    lbBossLifeNum->readFromPlist(round, "lbBossLifeNum");
    lbMineShangHaiNum->readFromPlist(round, "lbMineShangHaiNum");
    lbBossShangHaiNum->readFromPlist(round, "lbBossShangHaiNum");
    m_lifeBarWidth = static_cast<int32_t>(imgMineLifeNum->getContentSize().width);
    m_hurtBasePos = lbBossShangHaiNum->getPosition();
    engine::ValueMap* gate = section(sec, "balanceState2");
    btnRepeat->readFromPlist(gate, "btnRepeat");
    btnReplaying->readFromPlist(gate, "btnReplaying");
    btnReplaying->setTag(static_cast<int>(btnReplaying->getPositionX()));
    btnNextlevel->readFromPlist(gate, "btnNextlevel");
    imgLost->readFromPlist(gate, "imgLost");
    imgWin->readFromPlist(gate, "imgWin");
    engine::ValueMap* win = section(gate, "imgWin");
    const char* starKeys[3] = {"imgWinstar1", "imgWinstar2", "imgWinstar3"};
    for (int i = 0; i < 3; ++i) imgWinstar[i]->readFromPlist(win, starKeys[i]);
    balanceIcon->readFromPlist(gate, "balanceIcon");
}

std::string SinggleBalance::getCardTypeName(int type) const { return type >= 0 && type < 15 ? m_typeNames[type] : ""; }

void SinggleBalance::fillRound(int state, int playerDamage, int bossDamage) {
    FigureManager* figures = FigureManager::Singleton();
    SinggleFigure* hero = figures->Myself;
    SinggleDataControl* data = hub();
    SinggleFigure* boss = data->m_bossOrd < 1 ? (figures->m_players.size() > 1 ? figures->m_players[1] : nullptr)
                                              : figures->getMonster(data->m_bossOrd);
    if (state != 0) return;
    char buf[32];
    if (hero) {
        eriMineNick->setCaption(hero->m_playerData.name);
        lbMineLifeNum->setCaption(lifeText(hero->m_playerData).c_str());
        barWidth(imgMineLifeNum, m_lifeBarWidth, hero->m_playerData);
    }
    if (boss) {
        eribossNick->setCaption(boss->m_playerData.name);
        lbBossLifeNum->setCaption(lifeText(boss->m_playerData).c_str());
        barWidth(imgBossLifeNum, m_lifeBarWidth, boss->m_playerData);
    }
    std::snprintf(buf, sizeof buf, "-%d", playerDamage);
    lbMineShangHaiNum->setCaption(buf);
    std::snprintf(buf, sizeof buf, "-%d", bossDamage);
    lbBossShangHaiNum->setCaption(buf);
    std::string hands;
    for (SinggleFigure* f : figures->m_players) {
        if (f->m_dead && f != hero) continue;
        hands += std::string(f->m_playerData.name) + ":" + getCardTypeName(f->m_nnType) + "  ";
    }
    eriCardtype->setCaption(hands);
}

void SinggleBalance::showBalance(int state, int playerDamage, int bossDamage) {
    btnReplaying->setPositionX(static_cast<float>(btnReplaying->getTag()));
    engine::log("state = %d", state);
    fillRound(state, playerDamage, bossDamage);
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
        show(winConst, true);
        data->m_gameCount = 0;
        if (fight) fight->playEffect("sndlost");
        SinggleFigure* hero = FigureManager::Singleton()->Myself;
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
    show(winConst, true);
    data->m_gameCount = 0;
    if (fight) fight->playEffect("sndwin");
    engine::log("m_screenId %d, m_currScreenId %d", data->m_screenId, data->m_currScreenId);
    if (data->m_screenId < data->m_currScreenId) data->m_screenId = data->m_currScreenId;
    // A gate shows at most three stars, whatever the result byte says.
    const int stars = m_resultState < 3 ? m_resultState : 3;
    for (int i = 0; i < 3; ++i) show(imgWinstar[i], i < stars);
    m_starIndex = stars;
}

void SinggleBalance::DelayerShowResult() { showBalance(m_resultState, m_playerDamage, m_bossDamage); }

void SinggleBalance::ShowPrize(const int32_t*) {}

void SinggleBalance::onBtnContinueClick(LControl*, const engine::Vec2&) {
    Packets::CSCardData msg;
    msg.value = 0;
    NetManager::SendPacket(&msg);
    setVisible(false);
    StopPrizeArr();
}

void SinggleBalance::onBtnCloseClick(LControl*, const engine::Vec2&) {
    sendGetScreen(0, 0, false);
    setVisible(false);
    if (SceneSinggleGame* fight = SceneSinggleGame::singleton()) fight->onBtnCloseClick(nullptr, engine::Vec2());
    StopPrizeArr();
}

void SinggleBalance::toHall(const char* text) {
    if (WMsgBox* b = box()) b->showMsg(text, true, false);
    SceneManager::changeScene(SceneSinggleHall::singleton());
}

void SinggleBalance::onBtnNextlevelClick(LControl*, const engine::Vec2&) {
    SinggleDataControl* data = hub();
    StopPrizeArr();
    // The hall's gate buttons are not built yet: the map's own gate count says whether a next
    // gate exists.
    if (data->m_currScreenId >= data->m_gateCount) {
        toHall(kNoGate);
        return;
    }
    if (data->m_vit <= 0) {
        toHall(kNoVit);
        return;
    }
    engine::log("进入 人物 : %d", data->m_currPeopleID);
    sendGetScreen(data->m_currScreenId + 1, data->m_currPeopleID, true);
    setVisible(false);
    if (SceneSinggleGame* fight = SceneSinggleGame::singleton()) fight->m_sendExit = 0;
    data->m_waitScreen = true;
}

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

std::string SinggleBalance::reviveOfferText(int priceFen, const std::string& goodsName) {
    return std::string(kNoDiamonds) + "\n现在充<C=$0000FF>" + yuanText(priceFen) + "元</>马上获得<C=$0000FF>" +
           goodsName + "</>。";
}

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
