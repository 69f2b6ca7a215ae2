/*
 * Runs a timed splash that introduces two fighters and lists the conditions for winning. The
 * control tree is made once in init, the layout is read into it in full or by changed entries, and
 * show then fills in the data and starts the animations. From there visit drives the clock: it
 * reveals the turning light and closes the splash when its time is over. A touch closes it sooner,
 * and both ways out call NetManager::BlockProcess(0) to end the message hold. Rest positions saved
 * while reading the layout are where the sliding sides come to a stop.
 */
#include "VS.h"

#include <cstdio>

#include "CommonLayout.h"
#include "CreateHeld.h"
#include "FigureManager.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LRichText.h"
#include "LayoutParts.h"
#include "MoveLight.h"
#include "NetManager.h"
#include "SceneSinggleGame.h"
#include "SinggleDataControl.h"
#include "TimeManager.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace {

using namespace layoutparts;

// Indexed by hand type; the 15 entries must stay in step with the bound in getCardTypeName.
const char* const kTypeNames[15] = {"无牛", "牛一", "牛二", "牛三", "牛四", "牛五", "牛六", "牛七",
                                    "牛八", "牛九", "牛牛", "银牛", "金牛", "五小", "四炸"};

// Puts half a second of waiting before an action. The sides need 0.4 + 0.1 seconds to slide in, so
// whatever is wrapped here starts as they settle.
engine::FiniteTimeAction* later(engine::FiniteTimeAction* action) {
    return engine::Sequence::create(engine::Delay::create(0.5f), action);
}

} // namespace

VS* VS::create() { return createHeld<VS>(); }

VS::VS() = default;

VS::~VS() = default;

bool VS::init() {
    if (!LWindow::init()) return false;
    setFitScreen(true);
    setOnTouches(this, nullptr, nullptr, &VS::onBackTouchEnd);
    wBack = adopt(LWindow::create(), this);
    wBack->setCanTouch(false);
    // Both sides get the same tree; they differ by the layout section read into them and the data
    // showSide puts there.
    for (VSFigure& f : m_figures) {
        f.wFigureBack = adopt(LWindow::create(), wBack);
        f.imgFigure = adopt(LImage::create(), f.wFigureBack);
        f.wNameBack = adopt(LWindow::create(), f.wFigureBack);
        f.lbName = adopt(LLabelTTF::create(), f.wNameBack);
        f.wSkillBack = adopt(LWindow::create(), f.wFigureBack);
        f.imgSkillIcon = adopt(LImage::create(), f.wSkillBack);
        f.lbSkillName = adopt(LLabelTTF::create(), f.wSkillBack);
        f.rtShillDesc = adopt(LRichText::create(), f.wSkillBack);
    }
    wVSIconBack = adopt(LWindow::create(), wBack);
    imgVSLight = adopt(LImage::create(), wVSIconBack);
    imgShield = adopt(LImage::create(), wVSIconBack);
    iconVS = MoveLight::create();
    if (iconVS) {
        wVSIconBack->addChild(iconVS);
        // Not a control: the parent's hold is the only one it needs.
        iconVS->release();
    }
    wWinConstBack = adopt(LWindow::create(), wBack);
    imgWinConst = adopt(LImage::create(), wWinConstBack);
    lbWinConst = adopt(LLabelTTF::create(), wWinConstBack);
    return true;
}

void VS::readFromPlist(engine::ValueMap* dict, const char* key) { readParts(dict, key, nullptr); }

void VS::rereadLayout(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed) {
    // readParts takes an empty filter as a request to read everything, so an empty one has to stop
    // here.
    if (changed) readParts(dict, key, changed);
}

void VS::readParts(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed) {
    auto wants = [&changed](const char* sub, const char* k) { return !changed || changed(sub, k); };
    auto lay = [&](LControl* c, engine::ValueMap* d, const char* sub, const char* k) {
        if (c && wants(sub, k)) c->readFromPlist(d, k);
    };
    engine::ValueMap* sec = section(dict, key);
    if (!sec) return;
    // The pair (null, null) stands for the window's own entry and showDuration, which have no
    // child control to name.
    if (wants(nullptr, nullptr)) {
        LWindow::readFromPlist(dict, key);
        showDuration = integer(sec, "showDuration");
    }
    lay(wBack, sec, nullptr, "wBack");
    for (int i = 0; i < 2; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "vsFigure%d", i);
        engine::ValueMap* side = section(sec, name);
        VSFigure& f = m_figures[i];
        // The rest position is taken right after the layout is applied, because show later moves
        // this window off to the side and needs homePos to bring it back. Reading the position at
        // some other time could catch it in the middle of a slide.
        if (wants(name, "wFigureBack")) {
            lay(f.wFigureBack, side, name, "wFigureBack");
            f.homePos = f.wFigureBack->getPosition();
        }
        lay(f.imgFigure, side, name, "imgFigure");
        lay(f.wNameBack, side, name, "wNameBack");
        lay(f.lbName, side, name, "lbName");
        lay(f.wSkillBack, side, name, "wSkillBack");
        lay(f.imgSkillIcon, side, name, "imgSkillIcon");
        lay(f.lbSkillName, side, name, "lbSkillName");
        lay(f.rtShillDesc, side, name, "rtShillDesc");
    }
    lay(wVSIconBack, sec, nullptr, "wVSIconBack");
    lay(imgVSLight, sec, nullptr, "imgVSLight");
    lay(imgShield, sec, nullptr, "imgShield");
    // iconVS is no LControl, so it cannot go through lay and repeats the null and filter checks
    // itself.
    if (iconVS && wants(nullptr, "iconVS")) iconVS->readFromPlist(sec, "iconVS");
    lay(wWinConstBack, sec, nullptr, "wWinConstBack");
    lay(imgWinConst, sec, nullptr, "imgWinConst");
    lay(lbWinConst, sec, nullptr, "lbWinConst");
}

std::string VS::getCardTypeName(int type) { return type >= 0 && type < 15 ? kTypeNames[type] : ""; }

std::string VS::winConstLine() {
    SinggleDataControl* hub = SinggleDataControl::singeton();
    const WinConst& w = hub->winConst;
    engine::log("winseat %d, gameCount %d, nntype %d, %s", w.winseat, w.gameCount, w.nntype,
                getCardTypeName(w.nntype).c_str());
    char buf[256];
    // Numbers the conditions actually written, so skipped ones leave no gap. With winseat 0,
    // gameCount 5, nntype 0 and a skill set, the line has items 1 (beat all opponents), 2 (within
    // 5 rounds) and 3 (use the skill).
    int n = 1;
    std::string line;
    // This first condition is written in either case: a nonzero winseat names the boss, zero asks
    // for a win over all opponents. A boss figure that is not found leaves the name empty.
    if (w.winseat != 0) {
        SinggleFigure* boss = FigureManager::Singleton()->getMonster(hub->m_bossOrd);
        std::snprintf(buf, sizeof buf, "%d.战胜%s    ", n++, boss ? boss->m_playerData.name : "");
    } else {
        std::snprintf(buf, sizeof buf, "%d.战胜所有对手    ", n++);
    }
    line += buf;
    if (w.gameCount != 0) {
        std::snprintf(buf, sizeof buf, "%d.在%d回合内战胜对手    ", n++, w.gameCount);
        line += buf;
    }
    if (w.nntype != 0) {
        std::snprintf(buf, sizeof buf, "%d.获得%s及以上牌型    ", n++, getCardTypeName(w.nntype).c_str());
        line += buf;
    }
    if (w.skill != 0) {
        // The record returned by getSkillData is a temporary that lasts until the end of this
        // statement, long enough for snprintf to copy the name.
        std::snprintf(buf, sizeof buf, "%d.使用%s    ", n++, hub->getSkillData(w.skill, 0).name);
        line += buf;
    }
    return line;
}

void VS::show(const PlayerData& hero, const PlayerData& boss) {
    setVisible(true);
    // visit measures both the light's delay and the closing time from this tick.
    m_showTime = TimeManager::singleton()->RunTick();
    if (SceneSinggleGame* fight = SceneSinggleGame::singleton()) fight->playEffect("vs");
    // The light starts hidden and visit turns it on later. Stopping its actions first keeps an
    // endless rotation from an earlier show from adding to the new one.
    imgVSLight->setVisible(false);
    imgVSLight->stopAllActions();
    imgVSLight->runAction(engine::RepeatForever::create(engine::RotateBy::create(3.0f, 360)));
    if (iconVS) {
        iconVS->stopAllActions();
        iconVS->play();
        iconVS->setScale(2.0f);
        engine::Size size = iconVS->getContentSize();
        engine::Vec2 half(size.width / 2, size.height / 2);
        // At double scale the icon would grow away from its lower left corner, so it is shifted
        // back by half its size. A 100 by 60 icon at (200, 100) starts at (150, 70) and covers 200
        // by 120, which keeps the centre at (250, 130) for a lower left anchor. The move by half
        // undoes the shift while the scale returns to 1.
        iconVS->setPosition(iconVS->getPosition() - half);
        iconVS->runAction(later(engine::ScaleTo::create(0.3f, 1.0f)));
        iconVS->runAction(later(engine::MoveBy::create(0.3f, half)));
        // The two sprites are faded in separately, in step with the zoom; either may be null.
        for (engine::Sprite* s : {iconVS->getStencilSprite(), iconVS->getSpark()})
            if (s) {
                s->setOpacity(0);
                s->runAction(later(engine::FadeIn::create(0.3f)));
            }
    }
    imgShield->setScale(0);
    imgShield->runAction(later(engine::ScaleTo::create(0.3f, 1.0f)));
    const float h = wWinConstBack->getContentSize().height;
    // The strip starts its own height below zero and rises by that height, so it ends at (0, 0)
    // whatever position the layout gave it.
    wWinConstBack->setPosition(engine::Vec2(0, -h));
    wWinConstBack->runAction(later(engine::MoveBy::create(0.3f, engine::Vec2(0, h))));
    lbWinConst->setCaption(winConstLine().c_str());

    VSFigure& left = m_figures[0];
    left.wFigureBack->stopAllActions();
    // Starts one full width left of zero and overshoots by 10 before settling: with homePos.x at
    // 40 it reaches 50 after 0.4 seconds and 40 after 0.5. The right side mirrors this from x 960.
    left.wFigureBack->setPositionX(-left.wFigureBack->getContentSize().width);
    left.wFigureBack->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.4f, engine::Vec2(left.homePos.x + 10, left.homePos.y)),
        engine::MoveTo::create(0.1f, left.homePos)));
    VSFigure& right = m_figures[1];
    right.wFigureBack->stopAllActions();
    right.wFigureBack->setPositionX(960);
    right.wFigureBack->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.4f, engine::Vec2(right.homePos.x - 10, right.homePos.y)),
        engine::MoveTo::create(0.1f, right.homePos)));
    showSide(0, hero);
    showSide(1, boss);
}

void VS::showSide(int side, const PlayerData& data) {
    VSFigure& f = m_figures[side];
    f.lbName->setCaption(data.name);
    CommonLayout* layout = CommonLayout::singleton();
    char file[512];
    // The side picks the picture family: id 3 gives "hw3.png" for side 0 and "mo3.png" for side 1.
    std::snprintf(file, sizeof file, side == 0 ? "%shw%d.png" : "%smo%d.png",
                  layout ? layout->facePath.c_str() : "", data.id);
    f.imgFigure->loadImage(file);
    // Without a skill the whole skill panel is hidden and no record is looked up.
    if (data.skillId <= 0) {
        f.wSkillBack->setVisible(false);
        return;
    }
    SkillData skill = SinggleDataControl::singeton()->getSkillData(data.skillId, side);
    // An earlier show may have hidden the panel for a figure without a skill.
    f.wSkillBack->setVisible(true);
    f.imgSkillIcon->loadImage(skill.filename);
    f.lbSkillName->setCaption(skill.name);
    f.rtShillDesc->setCaption(skill.desc);
}

void VS::onBackTouchEnd(LControl*, const engine::Vec2&) {
    setVisible(false);
    NetManager::BlockProcess(0);
}

void VS::visit() {
    if (!isVisible()) return;
    const unsigned elapsed = static_cast<unsigned>(TimeManager::singleton()->RunTick() - m_showTime);
    // Taken as milliseconds, 800 is the 0.5 second delay plus the 0.3 second shield growth, so the
    // light appears behind a shield at full size.
    if (!imgVSLight->isVisible() && elapsed > 800) imgVSLight->setVisible(true);
    // The time limit is checked here, so it takes effect when the window is next visited; that
    // visit closes the splash and draws nothing.
    if (elapsed > static_cast<unsigned>(showDuration)) {
        setVisible(false);
        NetManager::BlockProcess(0);
        return;
    }
    LWindow::visit();
}
