/*
 * Runs a scripted tutorial of nineteen steps: a rules quiz, a look at the hall, a made-up round at
 * a table and an award request. Buttons, taps and the timers polled in visit() lead to
 * onNextStep(), which raises m_nStep and sets up the new step; a right quiz answer may also move
 * the counter itself. The round is played by passing locally built packets to the ordinary packet
 * handlers while TableNet is offline, so seatTable() must come before the dealing steps. Hiding
 * the window or finish() ends the offline state. Award replies pass from httpResponse() to
 * readAwardReply().
 */
#include "WGameGuidelines.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CheckedFormat.h"
#include "CommonLayout.h"
#include "GameApplication.h"
#include "GamePlayer.h"
#include "Hall/SceneHall.h"
#include "Hall/SceneRoom.h"
#include "Hall/WHallContent.h"
#include "LButton.h"
#include "LImage.h"
#include "LLabelBMFont.h"
#include "LPlistReader.h"
#include "LRichText.h"
#include "LUIManager.h"
#include "LayoutParts.h"
#include "Packets/AllPackets.h"
#include "PKCardSprite.h"
#include "PlayerManager.h"
#include "RequestSign.h"
#include "Reward/WLoginGift.h"
#include "Reward/WNotice.h"
#include "Reward/WTask.h"
#include "SceneManager.h"
#include "ScenePlay.h"
#include "StringUtil.h"
#include "TableHandlers.h"
#include "TableNet.h"
#include "TimeManager.h"
#include "TimerSprite.h"
#include "UIConfig.h"
#include "WMsgBox.h"
#include "WTableControlPanel.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"

namespace {

using namespace layoutparts;

// Both this and kPlatform go into the award address and into the text signed for it, so a change
// here changes the signature too.
constexpr int kGameId = 53;
constexpr int kPlatform = 2;
constexpr size_t kVoiceMemory = 64;

// Card bytes of the made-up deal. The first four bytes of kOwnFirst and kOwnHand have to stay
// equal, because lastCard() sends the whole hand again over the one firstDeal() began.
const uint8_t kOwnFirst[5] = {0x02, 0x73, 0x80, 0xC2, 0};
const uint8_t kOwnHand[5] = {0x02, 0x73, 0x80, 0xC2, 0x51};
const uint8_t kBankerHand[5] = {0xB0, 0x83, 0x90, 0x13, 0x03};
const uint8_t kFirstHand[5] = {0xC0, 0xB1, 0x82, 0x61, 0x31};

// Clock of all the timers below, compared with delays in milliseconds. A timer is a stored mark
// plus a test of the difference, so setting the mark again restarts the wait.
int now() { return TimeManager::singleton()->RunTick(); }

// Accepts null, so the step script can show and hide controls that failed to be created without
// testing them first.
void setShown(engine::Node* n, bool on) {
    if (n) n->setVisible(on);
}

// The armature of a layout record ("sPng", "sPlist", "sJson", "pos") under parent.
engine::Armature* makeArmature(engine::ValueMap* record, const char* name, engine::Node* parent) {
    if (!record || !parent) return nullptr;
    // The data files are added before an armature is created by name from them.
    engine::ArmatureDataManager::getInstance()->addArmatureFiles(text(record, "sPng"), text(record, "sPlist"),
                                                               text(record, "sJson"));
    engine::Armature* armature = engine::Armature::create(name);
    if (!armature) return nullptr;
    engine::Vec2 pos;
    LPlistReader::readPoint(*record, "pos", pos);
    armature->setPosition(pos);
    parent->addChild(armature);
    return armature;
}

// Adds a fresh control to its parent and hands the pointer back, null included. A failed creation
// therefore leaves a null member, which is why the methods below test their controls before using
// them.
template <class T>
T* made(T* control, engine::Node* parent) {
    if (control && parent) parent->addChild(control);
    return control;
}

} // namespace

// Progress of the showdown in revealFrame(): 2 means nothing is shown yet, 1 the banker, 0 also
// the first rival, -1 all three. It is static, hence shared by all instances, and resetIntro() has
// to put it back to 2 for another run.
int WGameGuidelines::s_nReveal = 2;

WGameGuidelines::WGameGuidelines() = default;
WGameGuidelines::~WGameGuidelines() = default;

bool WGameGuidelines::init() {
    if (!LWindow::init()) return false;
    const engine::Size screen = engine::Director::getInstance()->getWinSize();
    setContentSize(screen);
    m_pBack = made(LWindow::create(), this);
    if (m_pBack) m_pBack->setContentSize(screen);
    m_pBack2 = made(LWindow::create(), this);
    if (m_pBack2) {
        m_pBack2->setContentSize(screen);
        // This full-screen window catches the "tap to continue" touches. The speech window, its
        // text, the mascot and the finger are made untouchable so that they do not take those
        // taps.
        m_pBack2->setOnTouches(this, nullptr, nullptr, &WGameGuidelines::onBackTouch);
    }
    m_pBtnStartLearn = made(LButton::create(this, &WGameGuidelines::onBtnStartLearn), this);
    m_pBtnNo = made(LButton::create(this, &WGameGuidelines::onBtnNo), this);
    m_pBtnNext = made(LButton::create(this, &WGameGuidelines::onBtnNext), this);
    m_pWordBack = made(LWindow::create(), this);
    m_pImgWord = made(LImage::create(), m_pWordBack);
    m_pWordBack2 = made(LWindow::create(), this);
    if (m_pWordBack2) m_pWordBack2->setCanTouch(false);
    m_pRtWord = made(LRichText::create(), m_pWordBack2);
    if (m_pRtWord) m_pRtWord->setCanTouch(false);
    m_pImgHW = made(LImage::create(), this);
    if (m_pImgHW) m_pImgHW->setCanTouch(false);
    m_pImgPic = made(LImage::create(), this);
    // Both answers share one handler, which tells them apart by the sender pointer.
    m_pBtnChoice1 = made(LButton::create(this, &WGameGuidelines::onBtnChoice), this);
    m_pBtnChoice2 = made(LButton::create(this, &WGameGuidelines::onBtnChoice), this);
    m_pImgWrong = made(LImage::create(), this);
    m_pHintBack = made(LWindow::create(), this);
    m_pLbAward = made(LLabelBMFont::create(), m_pHintBack);
    for (LImage*& hint : m_pImgHint) hint = made(LImage::create(), m_pHintBack);
    m_pBtnKPQZ = made(LButton::create(this, &WGameGuidelines::onBtnKPQZ), this);
    m_pBtnQuickStart = made(LButton::create(this, &WGameGuidelines::onBtnQuickStart), this);
    m_pImgFinger = made(LImage::create(), this);
    if (m_pImgFinger) m_pImgFinger->setCanTouch(false);
    // Has to come last: readFromPlist() places just the controls that already exist, and it needs
    // m_pHintBack as the parent of the gold armature.
    readFromPlist(section(UIConfig::sharedDict(), "CommonBox"), "wGuidelines");
    return true;
}

void WGameGuidelines::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* s = getSectionByKey(dict, key);
    if (!s) {
        engine::log("WGameGuidelines: no layout section %s", key ? key : "");
        return;
    }
    LWindow::readFromPlist(dict, key);
    struct Part {
        LControl* control;
        const char* key;
    };
    // Pairs each control with its key in the layout section. A control missing here keeps the
    // geometry it was created with, so a new control needs an entry.
    const Part parts[] = {{m_pBack, "wBack"},           {m_pBack2, "wBack2"},           {m_pBtnStartLearn, "btnStartLearn"},
                          {m_pBtnNo, "btnNo"},           {m_pBtnNext, "btnNext"},         {m_pWordBack, "wWordBack"},
                          {m_pImgWord, "imgWord"},       {m_pWordBack2, "wWordBack2"},    {m_pRtWord, "rtWord"},
                          {m_pImgHW, "imgHW"},           {m_pImgPic, "imgPic"},           {m_pBtnChoice1, "btnChoice1"},
                          {m_pBtnChoice2, "btnChoice2"}, {m_pImgWrong, "imgWrongAnswer"}, {m_pHintBack, "wHintBack"},
                          {m_pLbAward, "lbAwardGold"},   {m_pBtnKPQZ, "btnKPQZ"},         {m_pBtnQuickStart, "btnquickstart"},
                          {m_pImgFinger, "imgFinger"}};
    for (const Part& p : parts)
        if (p.control) p.control->readFromPlist(s, p.key);
    char name[32];
    for (int i = 0; i < 3; ++i) {
        std::snprintf(name, sizeof name, "imgHint%d", i);
        if (m_pImgHint[i]) m_pImgHint[i]->readFromPlist(s, name);
    }
    // These are patterns, not file names: onNextStep() puts the step number into them, while the
    // four choice files are used as they are, 0 and 1 for the first question and 2 and 3 for the
    // second.
    m_sWordFormat = text(s, "wordFilename");
    m_sPicFormat = text(s, "picFilename");
    for (int i = 0; i < 4; ++i) {
        std::snprintf(name, sizeof name, "choiceFilename%d", i);
        m_sChoiceFile[i] = text(s, name);
    }
    if (engine::ValueMap* ani = section(s, "animation")) {
        // Made once only, so reading the layout again does not stack a second armature on the
        // first.
        if (!m_pAniClick) m_pAniClick = makeArmature(section(ani, "dianji"), "dianji", this);
        if (!m_pAniGold) m_pAniGold = makeArmature(section(ani, "gold"), "jinbi4", m_pHintBack);
    }
    m_sAwardUrl = text(s, "awardUrl");
    // A copy is kept because resetIntro() reads single controls from it again long after this
    // call.
    m_section = *s;
}

// ---- start, taps and buttons ------------------------------------------------------------------

void WGameGuidelines::show() {
    // The flag is cleared and saved at the start, not at the end, so it stays cleared even if the
    // player quits halfway.
    UIConfig::singeton()->guidelines = false;
    UIConfig::writeBool("Guidelines", false);
    UIConfig::flush();
    // Shown again after a run (it can only end at the intro or at its end), it starts over.
    if (!isVisible() && m_nStep != 0) resetIntro();
    setVisible(true);
    toFront();
    // Leaves just the intro on screen: the controls hidden here belong to later steps, which show
    // them again when they need them.
    for (engine::Node* n : {static_cast<engine::Node*>(m_pImgPic), static_cast<engine::Node*>(m_pBtnNext),
                            static_cast<engine::Node*>(m_pBack2), static_cast<engine::Node*>(m_pWordBack2),
                            static_cast<engine::Node*>(m_pBtnChoice1), static_cast<engine::Node*>(m_pBtnChoice2),
                            static_cast<engine::Node*>(m_pHintBack), static_cast<engine::Node*>(m_pBtnKPQZ),
                            static_cast<engine::Node*>(m_pBtnQuickStart), static_cast<engine::Node*>(m_pImgFinger),
                            static_cast<engine::Node*>(m_pImgWrong)})
        setShown(n, false);
    setWordBack2CanTouch(false, false, 500);
    playVoice("Guidelines/I_am_Ke_Yao");
}

void WGameGuidelines::resetIntro() {
    // Normally setVisible(false) has already restored the network; this covers a restart that did
    // not pass through it.
    if (m_bOffline) {
        TableNet::setOffline(false);
        setTableLeaveEnabled(true);
        m_bOffline = false;
    }
    stopActionFinger();
    setShown(m_pAniClick, false);
    m_nStep = 0;
    m_bAnswered = false;
    m_bCallPending = false;
    m_bCorrectVoicePending = true;
    s_nReveal = 2;
    setShown(m_pBack, true);
    setShown(m_pWordBack, true);
    setShown(m_pBtnStartLearn, true);
    setShown(m_pBtnNo, true);
    // The mascot and the word picture as the layout made them.
    if (m_pImgHW) {
        // Step 8 shrinks, mirrors and moves the mascot, and steps 1 to 7 replace the word picture.
        // Scale and flip are undone by hand, the rest by reading the layout again.
        m_pImgHW->setVisible(true);
        m_pImgHW->setScale(1.0f);
        m_pImgHW->setFlipX(false);
        m_pImgHW->readFromPlist(&m_section, "imgHW");
    }
    if (m_pImgWord) m_pImgWord->readFromPlist(&m_section, "imgWord");
    m_sWordFile.clear();
}

// Switches the background taps on or off and stamps m_nEnableMark. With timed set, enable is
// overridden: taps stay off until visit() sees the delay pass and calls again with true and no
// timer. For example (true, true, 500) blocks taps at once and allows them, with animation and
// voice, a little over 500 ms later.
void WGameGuidelines::setWordBack2CanTouch(bool enable, bool timed, int delayMs) {
    m_bTimedEnable = timed;
    m_nEnableDelay = delayMs;
    // Stamped even when taps are just switched off, since visit() measures the waits of steps 12
    // and 16 from this mark. Dropping a seemingly idle (false, false, 500) call from those steps
    // would make them measure from an older mark.
    m_nEnableMark = now();
    if (timed) enable = false;
    m_bTapEnabled = enable;
    setShown(m_pAniClick, enable);
    if (enable) playVoice("Guidelines/Click_continue");
}

void WGameGuidelines::onBtnStartLearn(LControl*, const engine::Vec2&) {
    setShown(m_pBtnStartLearn, false);
    setShown(m_pBtnNo, false);
    // Goes from step 0 to step 1 first, so the picture for step 1 is loaded before it is shown.
    onBtnNext(nullptr, engine::Vec2());
    setShown(m_pImgPic, true);
    setShown(m_pBtnNext, true);
}

// The counter stays at 0 here, so a later show() finds the intro untouched and needs no reset.
void WGameGuidelines::onBtnNo(LControl*, const engine::Vec2&) { setVisible(false); }

void WGameGuidelines::onBtnNext(LControl*, const engine::Vec2&) { onNextStep(); }

void WGameGuidelines::onBtnQuickStart(LControl*, const engine::Vec2&) { onNextStep(); }

void WGameGuidelines::onBtnKPQZ(LControl*, const engine::Vec2&) {
    SceneHall* hall = SceneHall::singleton();
    if (WHallContent* content = hall ? hall->getHallContent() : nullptr)
        content->onbtnOrdinaryClick(nullptr, engine::Vec2());
    onNextStep();
}

void WGameGuidelines::onBackTouch(LControl*, const engine::Vec2&) {
    // Outside the enabled phases the tap is dropped, which keeps a quick double tap from skipping
    // a step or cutting into a running deal.
    if (m_bTapEnabled) onNextStep();
}

// Handles two questions, at steps 4 and 6. The first button is right for the first question and
// the second button for the second. A right answer goes straight to the odd step and accept(); a
// wrong one runs the odd step through onNextStep() and waits there for the right button. So steps
// 5 and 7 load their word pictures only after a mistake.
void WGameGuidelines::onBtnChoice(LControl* sender, const engine::Vec2&) {
    if (m_bAnswered) return;
    const bool first = sender == m_pBtnChoice1;
    const bool second = sender == m_pBtnChoice2;
    if (first && (m_nStep == 4 || m_nStep == 5)) {
        // The counter is raised without onNextStep(), so both routes end at 5: answered at once 4
        // becomes 5, after a mistake it already is 5. The hint timer in visit() then leads to 6
        // either way.
        if (m_nStep == 4) m_nStep = 5;
        accept(0);
    } else if (second && m_nStep == 4) {
        // onNextStep() stops all sound effects, so it has to run before the voice below is
        // started, or the explanation would be cut off.
        onNextStep();
        actionWrongAnswer(m_pBtnChoice2->getPosition());
        playVoice("Guidelines/Rules_of_calculation");
    } else if (second && (m_nStep == 6 || m_nStep == 7)) {
        if (m_nStep == 6) m_nStep = 7;
        accept(1);
    } else if (first && m_nStep == 6) {
        onNextStep();
        actionWrongAnswer(m_pBtnChoice1->getPosition());
        playVoice("Guidelines/Think_over_again");
    }
}

// Confirms a right answer and starts two waits: visit() plays a second voice after 1 second and
// closes the hint after 5, which moves to the next question. m_bAnswered blocks both buttons
// meanwhile, so the award hint cannot be triggered twice.
void WGameGuidelines::accept(int picture) {
    playVoice("Guidelines/Too_great");
    m_bCorrectVoicePending = true;
    m_nCorrectMark = now();
    m_bAnswered = true;
    showHint(picture, 1000);
}

// Shows one of the three hint pictures, chosen by index, with the amount as a label: 1000 becomes
// "+1000". Nothing is credited here. Whoever calls this also schedules the next step, because
// visit() calls onNextStep() once the hint has been up for over 5 seconds.
void WGameGuidelines::showHint(int picture, int amount) {
    setShown(m_pHintBack, true);
    for (int i = 0; i < 3; ++i) setShown(m_pImgHint[i], i == picture);
    if (m_pAniGold) m_pAniGold->play(0);
    char label[24];
    std::snprintf(label, sizeof label, "+%d", amount);
    if (m_pLbAward) m_pLbAward->setCaption(label);
    m_nHintMark = now();
}

// Loops the finger from the lower right of a control towards its middle. With point (100, 200),
// size 80 by 40 and a finger 30 high, home is (180, 170); the finger glides by (-40, 20) to (140,
// 190) in 1.5 s, rests 1.5 s and jumps home.
void WGameGuidelines::actionFinger(const engine::Vec2& point, const engine::Size& size) {
    if (!m_pImgFinger) return;
    m_pImgFinger->setVisible(true);
    m_fingerHome = engine::Vec2(point.x + size.width, point.y - m_pImgFinger->getContentSize().height);
    m_pImgFinger->setPosition(m_fingerHome);
    // Ends an earlier loop first; two loops at once would add up their moves and pull the finger
    // off its path.
    m_pImgFinger->stopAllActions();
    m_pImgFinger->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveBy::create(1.5f, engine::Vec2(-size.width / 2, size.height / 2)), engine::Delay::create(1.5f),
        engine::Callback::create(this, &WGameGuidelines::resetPos))));
}

// MoveBy is relative, so without this jump back at the end of each round the finger would drift
// further away with every repeat.
void WGameGuidelines::resetPos(engine::Node*) {
    if (m_pImgFinger) m_pImgFinger->setPosition(m_fingerHome);
}

void WGameGuidelines::stopActionFinger() {
    if (!m_pImgFinger) return;
    m_pImgFinger->setVisible(false);
    m_pImgFinger->stopAllActions();
}

// Puts the mark 150 to the right of the chosen answer and lets it shrink to normal size within
// about half a second. It stays visible until step 6 or step 8 hides it.
void WGameGuidelines::actionWrongAnswer(const engine::Vec2& point) {
    if (!m_pImgWrong) return;
    m_pImgWrong->setVisible(true);
    m_pImgWrong->setPosition(engine::Vec2(point.x + 150, point.y));
    m_pImgWrong->stopAllActions();
    m_pImgWrong->setScale(1.8f);
    m_pImgWrong->runAction(engine::Sequence::create(engine::ScaleTo::create(0.15f, 2.0f), engine::Delay::create(0.15f),
                                                    engine::ScaleTo::create(0.2f, 1.5f),
                                                    engine::ScaleTo::create(0.02f, 1.0f)));
}

void WGameGuidelines::playVoice(const char* name) {
    // The list is a bounded record: once it holds 64 names, the oldest is dropped before the new
    // one is added. The name is recorded even when there is no scene to play it.
    if (m_vVoices.size() >= kVoiceMemory) m_vVoices.erase(m_vVoices.begin());
    m_vVoices.push_back(name);
    if (GameScene* scene = SceneGame::singleton()) scene->playEffect(name);
}

// The caption is also kept in m_sTalk, whether or not the text control exists.
void WGameGuidelines::setTalk(const char* caption) {
    m_sTalk = caption;
    if (m_pRtWord) m_pRtWord->setCaption(caption);
}

// ---- the script --------------------------------------------------------------------------------

void WGameGuidelines::onNextStep() {
    // Raised before the switch, so each case describes the step being entered. Sounds of the
    // previous step are stopped next, which means a voice meant for the new step must start after
    // this point.
    ++m_nStep;
    engine::Audio::getInstance()->stopAllEffects();
    engine::log("step %d", m_nStep);
    std::string file;
    // If the pattern cannot be filled in, the previous picture stays and the step still goes on.
    if (m_nStep <= 3 && m_pImgPic && formatChecked("picFilename", m_sPicFormat, {m_nStep}, file)) {
        m_pImgPic->loadImage(file.c_str());
        m_sPicFile = file;
    }
    if (m_nStep <= 7 && m_pImgWord && formatChecked("wordFilename", m_sWordFormat, {m_nStep}, file)) {
        m_pImgWord->loadImage(file.c_str());
        m_pImgWord->setCenter(true);
        m_sWordFile = file;
    }
    switch (m_nStep) {
    case 1:
        playVoice("Guidelines/Introduce_rules");
        setWordBack2CanTouch(false, false, 500);
        break;
    case 2:
    case 3:
        setWordBack2CanTouch(false, false, 500);
        break;
    // From here the Next button is gone and the choice buttons are the only way forward until step
    // 8.
    case 4:
        setShown(m_pImgPic, false);
        setShown(m_pBtnNext, false);
        for (int i = 0; i < 2; ++i)
            if (LButton* b = getChoice(i)) {
                b->setVisible(true);
                b->setFileName(m_sChoiceFile[i].c_str());
            }
        setWordBack2CanTouch(false, false, 500);
        break;
    case 5:
        m_bAnswered = false;
        setWordBack2CanTouch(false, false, 500);
        break;
    // Clears the answer lock set by accept(); without this the second question would ignore both
    // buttons.
    case 6:
        m_bAnswered = false;
        for (int i = 0; i < 2; ++i)
            if (LButton* b = getChoice(i)) b->setFileName(m_sChoiceFile[2 + i].c_str());
        setShown(m_pImgWrong, false);
        setWordBack2CanTouch(false, false, 500);
        break;
    case 7:
        setWordBack2CanTouch(false, false, 500);
        break;
    // The quiz layer gives way to the speech layer, and m_pBack2 starts to receive taps. The
    // player can go on by the highlighted button or, after the delay, by tapping the background.
    case 8:
        setTalk("我们现在已经进入了鹤翁牛牛的主界面，<C=$00FFFF>点击“看牌抢庄”</>来体验最经典的牛牛玩法吧。");
        setShown(m_pBack, false);
        setShown(m_pWordBack, false);
        setShown(m_pBack2, true);
        setShown(m_pWordBack2, true);
        setShown(m_pBtnChoice1, false);
        setShown(m_pBtnChoice2, false);
        setShown(m_pImgWrong, false);
        if (m_pImgHW) {
            m_pImgHW->setScale(0.5f);
            m_pImgHW->setFlipX(true);
            m_pImgHW->setPosition(engine::Vec2(660, -190));
        }
        if (m_pBtnKPQZ) {
            m_pBtnKPQZ->setVisible(true);
            actionFinger(m_pBtnKPQZ->getPosition(), m_pBtnKPQZ->getContentSize());
        }
        if (m_pAniClick) m_pAniClick->play(0);
        setWordBack2CanTouch(true, true, 500);
        break;
    case 9: {
        setTalk("这里可以选择你要玩的倍率哦，每个倍率的下注底分是不一样的，我们先点击快速开始，直接进入游戏吧。");
        setShown(m_pBtnKPQZ, false);
        stopActionFinger();
        // A background tap in step 8 skips onBtnKPQZ(), so the step opens the room list itself.
        SceneHall* hall = SceneHall::singleton();
        if (WHallContent* content = hall ? hall->getHallContent() : nullptr)
            content->onbtnOrdinaryClick(nullptr, engine::Vec2());
        // The room list came up over everything: the tutorial stays on top of it.
        toFront();
        setWordBack2CanTouch(true, true, 500);
        break;
    }
    case 10:
        // Background taps are off for the whole step, leaving the quick start button as the way to
        // step 11.
        setWordBack2CanTouch(false, false, 500);
        setShown(m_pImgHW, false);
        setShown(m_pAniClick, false);
        setShown(m_pWordBack2, false);
        if (m_pBtnQuickStart) {
            m_pBtnQuickStart->setVisible(true);
            actionFinger(m_pBtnQuickStart->getPosition(), m_pBtnQuickStart->getContentSize());
        }
        break;
    case 11:
        setShown(m_pWordBack2, true);
        setShown(m_pImgHW, true);
        setTalk("你已经进入游戏啦，让各位美女帅哥陪你玩一局吧！");
        setShown(m_pBtnQuickStart, false);
        stopActionFinger();
        // Must precede the dealing steps: it takes the table offline and seats the players that
        // the following packets refer to.
        seatTable();
        playVoice("Guidelines/Game_begin");
        setWordBack2CanTouch(true, true, 2100);
        break;
    case 12:
        setTalk("经过查看牌面，你的前三张牌牌面不是很大，所以可以选择不抢庄。");
        // Runs before the tap lock is stamped, so the 3500 ms wait in visit() starts after the
        // deal has been handed over.
        firstDeal();
        setWordBack2CanTouch(false, false, 500);
        break;
    case 13:
        setTalk("“心情真好”成功抢庄成为了庄家，他会分别和每个玩家进行比牌。而你的牌只要大过他就赢啦。现在我要开始发剩下的牌啦。");
        robBanker();
        setWordBack2CanTouch(false, false, 500);
        break;
    case 14:
        setTalk("还记得牛牛的规则吗？在发给你的五张牌中选择三张，牌面数字相加为十的倍数就是有牛哦！");
        lastCard();
        setWordBack2CanTouch(true, true, 500);
        break;
    case 15:
        setTalk("对，就是这样，已经有牛啦。看上去很大哦，点击有牛按钮摊牌吧。");
        raiseNiuCards();
        setWordBack2CanTouch(true, true, 500);
        break;
    case 16:
        setTalk("你是牛九，而庄家“心情真好”只是牛五，你可以赢走他的金币啦。牛越大就可以赢得越多哦！");
        showCards();
        // The mark set here is time zero for revealFrame(), which visit() calls while taps stay
        // off.
        setWordBack2CanTouch(false, false, 500);
        break;
    case 17:
        // No tap is needed to leave this step; the hint's own timer leads on to step 18.
        finalHint();
        break;
    case 18:
        setTalk("雷霆牛牛的基本玩法就演示到这里啦。赶紧进入游戏吧。");
        setWordBack2CanTouch(true, true, 500);
        break;
    case 19:
        finish();
        break;
    default:
        break;
    }
}

void WGameGuidelines::setVisible(bool visible) {
    // Every way of closing the window, including one from outside the script, must not leave the
    // game cut off from the server or the table's leave buttons disabled.
    if (!visible && m_bOffline) {
        TableNet::setOffline(false);
        setTableLeaveEnabled(true);
        m_bOffline = false;
    }
    LWindow::setVisible(visible);
}

// Drives all the timers, once per drawn frame and just while the window is visible; hiding the
// tutorial therefore also stops its script.
void WGameGuidelines::visit() {
    if (!isVisible()) return;
    // 1
    LWindow::visit();
    // 2: the login gift window hides itself.
    CommonLayout* common = CommonLayout::singleton();
    if (common) {
        if (common->m_pNotice && common->m_pNotice->isVisible()) {
            // Remembered so that finish() can bring the window back; meanwhile it would cover the
            // tutorial.
            m_bShowNotice = true;
            common->m_pNotice->setVisible(false);
        }
        if (common->m_pTask && common->m_pTask->isVisible()) {
            m_bShowTask = true;
            common->m_pTask->setVisible(false);
        }
    }
    // Read once for the whole pass. If a branch below enters a new step, the marks it sets are not
    // older than t, so the waits that depend on them start from zero and not from the previous
    // step's time.
    const int t = now();
    // 3
    if (m_bTimedEnable && t - m_nEnableMark > m_nEnableDelay) setWordBack2CanTouch(true, false, 500);
    // 4
    if (m_pHintBack && m_pHintBack->isVisible() && t - m_nHintMark > 5000) {
        m_pHintBack->setVisible(false);
        onNextStep();
    }
    // 5
    if ((m_nStep == 5 || m_nStep == 7) && m_bAnswered && m_bCorrectVoicePending && t - m_nCorrectMark > 1000) {
        m_bCorrectVoicePending = false;
        playVoice("Guidelines/Answer_is_correct");
    }
    // 6
    if (m_nStep == 11) {
        ScenePlay* play = ScenePlay::singleton();
        // Tested on each frame of step 11 because the table may not be the current scene, or may
        // have no timer yet, when the step begins. finish() sets auto-hide back to false.
        if (play && SceneManager::scene() == play && play->getTimer() && !play->getTimer()->isAutoHide())
            play->getTimer()->setAutoHide(true);
    }
    // 7
    if (m_nStep == 12 && !m_bTapEnabled && t - m_nEnableMark > 3500) setWordBack2CanTouch(true, false, 500);
    // 8
    if (m_nStep == 13) {
        // Two waits share m_nCallMark: over 2 seconds after the bids the banker is announced, and
        // over 7 seconds after them taps are allowed, which leaves time to watch the result.
        if (m_bCallPending && t - m_nCallMark > 2000) {
            m_bCallPending = false;
            Packets::SCCallPointResult* result = new Packets::SCCallPointResult();
            GamePlayer* banker = seatPlayer(2);
            // Without a player in the seat, the index 2 stands in for the id, as in robBanker(),
            // so both packets name the same user.
            result->bankerId = banker ? banker->getUserId() : 2;
            const uint8_t options[4] = {5, 10, 15, 20};
            std::memcpy(result->options, options, sizeof options);
            result->time = 0;
            Packets::SCCallPointResultHandle::Execute(result, nullptr);
            delete result;
        }
        if (!m_bTapEnabled && t - m_nCallMark > 7000) setWordBack2CanTouch(true, false, 500);
    }
    // 9
    if (m_nStep == 16 && !m_bTapEnabled) revealFrame();
}

// ---- the demonstration table -------------------------------------------------------------------

GamePlayer* WGameGuidelines::seatPlayer(int index) const {
    if (index < 0 || index > 2) return nullptr;
    return static_cast<GamePlayer*>(PlayerManager::Singleton()->getSeat(m_nSeats[index]));
}

// The window can be registered with the hall's manager, the table's or both. Managers that do not
// hold it are skipped, so it has to be added before this has an effect.
void WGameGuidelines::toFront() {
    GameScene* scenes[2] = {SceneHall::singleton(), ScenePlay::instance()};
    for (GameScene* scene : scenes) {
        LUIManager* manager = scene ? scene->getUIManager() : nullptr;
        if (manager && manager->hasControl(this)) manager->bringToFront(this);
    }
}

// Covers both ways off the table, the menu's return button and the one on the control panel. Each
// false needs a later true; setVisible(), resetIntro() and finish() provide it.
void WGameGuidelines::setTableLeaveEnabled(bool enabled) {
    ScenePlay* play = ScenePlay::instance();
    if (!play) return;
    if (play->m_pBtnMenuReturn) play->m_pBtnMenuReturn->setEnabled(enabled);
    if (WTableControlPanel* panel = play->getControlPanel())
        if (panel->getReturnButton()) panel->getReturnButton()->setEnabled(enabled);
}

void WGameGuidelines::seatTable() {
    // Nothing of the made-up round may reach the server, nor hold back what it sends.
    TableNet::setOffline(true);
    // Set before the first early return, so that hiding the window brings the network back even
    // when seating stops halfway.
    m_bOffline = true;
    PlayerManager* players = PlayerManager::Singleton();
    Player* me = PlayerManager::Myself();
    if (!me) {
        engine::log("WGameGuidelines: no own player to seat");
        return;
    }
    // Saved before the own player is moved to seat 1; finish() puts it back.
    m_nSavedSeat = me->getUserInfo().seat;
    // One record serves all three players. The rivals start as a copy of the own player's data,
    // and the loop overwrites just id, name, flags, seat, gold and level.
    Packets::CLIENTUSER record = me->getUserInfo();
    record.seat = 1;
    players->enterTable(0, record);
    struct MadeUp {
        int32_t id;
        const char* nickname;
        uint8_t flags;
        uint8_t seat;
    };
    // Users 1 and 2, unless the own player is one of them: then the made-up players take ids no
    // server gives, so that neither is taken for the own player.
    const bool clash = me->getUserId() == 1 || me->getUserId() == 2;
    const MadeUp others[2] = {{clash ? -1 : 1, "我是高手", 1, 3}, {clash ? -2 : 2, "心情真好", 0, 4}};
    for (const MadeUp& m : others) {
        record.userId = m.id;
        // Each name has four characters of three bytes in UTF-8, 12 bytes, and the terminator
        // makes 13. A name of another length needs another count here, or it is cut off or read
        // past its end.
        std::memcpy(record.nickname, m.nickname, 13);
        record.flags = m.flags;
        record.seat = m.seat;
        record.gold = 99999999;
        record.level = 99;
        players->enterTable(0, record);
    }
    if (SceneRoom* room = SceneRoom::singleton()) room->m_nRate = 100;
    ScenePlay* play = ScenePlay::singleton();
    if (!play) {
        engine::log("WGameGuidelines: no five-seat table for the demonstration");
        return;
    }
    play->showTableInfo();
    // The tutorial may have been made after the table last built its windows.
    LUIManager* manager = play->getUIManager();
    // Added first, since toFront() moves the window only in a manager that already holds it.
    if (manager && !manager->hasControl(this)) manager->addControl(this);
    toFront();
    setTableLeaveEnabled(false);
}

// Opens the round by calling the handlers for the start and the first deal directly, in the order
// the table needs them. The packets belong to this method and are deleted once the handler
// returns.
void WGameGuidelines::firstDeal() {
    Packets::SCStartGame* start = new Packets::SCStartGame();
    start->value = 1;
    Packets::SCStartGameHandle::Execute(start, nullptr);
    delete start;
    Packets::SCCompareCard* deal = new Packets::SCCompareCard();
    deal->flag = 0x80;
    std::memcpy(deal->cards, kOwnFirst, 5);
    Packets::SCCompareCardHandle::Execute(deal, nullptr);
    delete deal;
}

// Lets all three players answer the banker question: index 2 takes it with decision 1, the others
// decline with 0. The result is not sent here; the pending flag leaves it to visit() about 2
// seconds later.
void WGameGuidelines::robBanker() {
    m_bCallPending = true;
    m_nCallMark = now();
    for (int i = 0; i < 3; ++i) {
        GamePlayer* p = seatPlayer(i);
        Packets::SCCallPoint* call = new Packets::SCCallPoint();
        call->userId = p ? p->getUserId() : i;
        call->decision = i == 2 ? 1 : 0;
        Packets::SCCallPointHandle::Execute(call, nullptr);
        delete call;
    }
}

void WGameGuidelines::lastCard() {
    Packets::SCCompareCard* deal = new Packets::SCCompareCard();
    // Flag 0 with the full five cards completes the hand, where firstDeal() used 0x80 and a fifth
    // byte of 0.
    deal->flag = 0;
    std::memcpy(deal->cards, kOwnHand, 5);
    Packets::SCCompareCardHandle::Execute(deal, nullptr);
    delete deal;
}

void WGameGuidelines::raiseNiuCards() {
    GamePlayer* me = seatPlayer(0);
    if (!me) return;
    // Checks the sprites at indices 1 to 3, the three cards of the demonstrated hand. A different
    // kOwnHand may need other indices; the size test keeps a short hand from being read past its
    // end.
    for (size_t i = 1; i <= 3 && i < me->m_vHandSprites.size(); ++i)
        if (CardSprite* s = me->m_vHandSprites[i]) s->setChecked(true);
}

void WGameGuidelines::showCards() {
    // Plays the player's own click on the show button, so the table reacts as in a real round
    // while the network is offline.
    if (ScenePlay* play = ScenePlay::singleton()) play->onBtnOutCardClick(nullptr, engine::Vec2());
    if (GamePlayer* me = seatPlayer(0)) me->hideTimer();
}

// Turns the hands over one at a time, driven by visit() in step 16: the banker on the first frame,
// the first rival after 1 second, the own hand after 2, and taps after about 4. Enabling taps also
// ends the calls, as visit() requires them to be off. At most one stage runs per frame, so a long
// pause does not skip a hand.
void WGameGuidelines::revealFrame() {
    ScenePlay* play = ScenePlay::singleton();
    const int t = now() - m_nEnableMark;
    auto reveal = [play](GamePlayer* p, int type, const uint8_t* cards) {
        if (!p || !play) return;
        p->m_nnType = type;
        // Types 1 to 10 count as having niu, so the banker's 5 and the own 9 give 1, while the
        // first rival's 0 gives 0.
        p->m_boNiu = type >= 1 && type <= 10 ? 1 : 0;
        if (cards) {
            std::memcpy(p->m_Hand, cards, 5);
            p->m_nHandCount = 5;
            p->makeCardSprites();
        }
        play->showNN(p, 0);
    };
    if (s_nReveal == 2) {
        s_nReveal = 1;
        reveal(seatPlayer(2), 5, kBankerHand);
    } else if (s_nReveal == 1 && t > 1000) {
        s_nReveal = 0;
        reveal(seatPlayer(1), 0, kFirstHand);
    } else if (s_nReveal == 0 && t > 2000) {
        s_nReveal = -1;
        // No cards are passed, so the hand dealt by lastCard() stays. The types 9 here and 5 for
        // the banker have to agree with the text of step 16.
        reveal(seatPlayer(0), 9, nullptr);
    } else if ((s_nReveal < 0 || s_nReveal > 2) && t > 3999) {
        setWordBack2CanTouch(true, false, 500);
    }
}

void WGameGuidelines::finalHint() {
    setWordBack2CanTouch(false, false, 500);
    showHint(2, 500);
    // Raises the award group on two known screen heights. At 640 the picture sits at 380 + 50 =
    // 430, at 720 at 380 + 90 = 470, and at other heights at 380. It has to follow showHint(),
    // which sets no positions.
    const int height = static_cast<int>(engine::Director::getInstance()->getWinSize().height);
    const float o = height == 640 ? 50.f : height == 720 ? 90.f : 0.f;
    if (m_pImgHint[2]) m_pImgHint[2]->setPosition(engine::Vec2(350, 380 + o));
    if (m_pLbAward) m_pLbAward->setPosition(engine::Vec2(400, 150 + o));
    if (m_pAniGold) m_pAniGold->setPosition(engine::Vec2(450, 255 + o));
}

void WGameGuidelines::finish() {
    // First of all, because the login, the award request and the quick start below follow and must
    // not find the table network off. Clearing m_bOffline too makes setVisible(false) skip its own
    // restoring, so the leave buttons are enabled separately further down.
    TableNet::setOffline(false);
    m_bOffline = false;
    SceneHall* hall = SceneHall::singleton();
    // 1, 2
    if (hall) {
        SceneManager::changeScene(hall);
        hall->onReLoginClick(nullptr, engine::Vec2());
    }
    // 3
    ScenePlay* play = ScenePlay::instance();
    if (play && play->getTimer()) play->getTimer()->setAutoHide(false);
    Player* me = PlayerManager::Myself();
    if (me) me->hideTimer();
    // 4
    httpRequest(1);
    // 5
    setVisible(false);
    playVoice("Guidelines/Enjoy_game");
    // 6: the own player leaves the made-up round as it was before it: its seat, and no round,
    // so that the next real table lets it leave or change table.
    if (me) {
        // The round's leftovers are cleared before the quick start, or the next table would begin
        // with cards and flags of the demonstration.
        me->getUserInfo().seat = static_cast<uint8_t>(m_nSavedSeat);
        me->setRelativeSeat(PlayerManager::relativeSeat(m_nSavedSeat, m_nSavedSeat));
        me->m_btInRound = 0;
        me->m_btReady = 0;
        me->m_btPlaying = 0;
        me->m_nHandCount = 0;
        me->m_nCheckedCount = 0;
        me->m_nPlayedCount = 0;
        me->m_vHandSprites.clear();
        me->m_vPlayedSprites.clear();
        if (GamePlayer* gp = dynamic_cast<GamePlayer*>(me)) {
            // Zero is a real value for the hand type and for the banker decision, as the first
            // rival shows, so -1 marks that there is none yet.
            gp->m_nnType = -1;
            gp->m_boNiu = 0;
            gp->m_qzDecision = -1;
            gp->m_jbMultiple = -1;
            gp->m_dealCount = 0;
        }
    }
    // Removes the made-up rivals, so that they are not still seated when a real table is joined.
    PlayerManager::Singleton()->clearOtherPlayer();
    setTableLeaveEnabled(true);
    // 7: the back action closes what the hall shows on top; with nothing open it would leave
    // the hall for the login, which the quick start below could then not follow.
    if (hall) {
        hall->setBtnsVisible(true);
        hall->closeTopWindowOnly(nullptr);
    }
    // 8
    CommonLayout* common = CommonLayout::singleton();
    if (common) {
        if (m_bShowLoginGift && common->m_pLoginGift) common->m_pLoginGift->setVisible(true);
        if (m_bShowNotice && common->m_pNotice) common->m_pNotice->setVisible(true);
        if (m_bShowTask && common->m_pTask) common->m_pTask->setVisible(true);
    }
    // Cleared so that a second run does not reopen windows that were not open during it.
    m_bShowLoginGift = m_bShowNotice = m_bShowTask = false;
    // 9
    if (hall) hall->onbtnQuickStartClick(nullptr, engine::Vec2());
}

// ---- award service ------------------------------------------------------------------------------

bool WGameGuidelines::awardAddress(int kind, const std::string& token, std::string& url, std::string& signedText) const {
    Player* me = PlayerManager::Myself();
    const int chrId = me ? me->getChrId() : 0;
    GameApplication* app = GameApplication::getInstance();
    const char* imeiText = app ? app->getIMEI() : nullptr;
    const std::string imei = imeiText ? imeiText : "";
    signedText = std::to_string(kind) + "|" + std::to_string(chrId) + "|" + std::to_string(kPlatform) + "|" +
                 std::to_string(kGameId) + "|" + imei + "|" + std::to_string(kPlatform) + "|" + token + "|";
    std::string encoded;
    URLEncode(imei, encoded);
    return formatChecked("awardUrl", m_sAwardUrl,
                         {kind, chrId, kPlatform, kGameId, encoded, kPlatform, token, signRequest(signedText)}, url);
}

// Kind 0 asks whether the award can be picked and kind 1 picks it; other values are ignored. The
// token joins the time and a random number below 1000000, for example "1700000000_4711", so
// requests within the same second rarely share one.
void WGameGuidelines::httpRequest(int kind, int) {
    if (kind != 0 && kind != 1) return;
    char token[48];
    std::snprintf(token, sizeof token, "%ld_%d", static_cast<long>(TimeManager::singleton()->GetANSITime()),
                  std::rand() % 1000000);
    std::string url, signedText;
    if (!awardAddress(kind, token, url, signedText)) {
        engine::log("WGameGuidelines: no award request is sent");
        return;
    }
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(url);
    request->setRequestType(engine::HttpRequest::Type::GET);
    // Both kinds share one callback, and the tag is how httpResponse() tells their replies apart.
    request->setTag(kind == 0 ? "query" : "pick");
    request->setResponseCallback(this, &WGameGuidelines::httpResponse);
    engine::log("Guidelines url = %s", url.c_str());
    if (!engine::HttpClient::getInstance()->send(request))
        engine::log("WGameGuidelines: the award request could not be sent");
}

// A failed or unknown reply returns before the configuration is touched, so the stored flag keeps
// its value and the award can still be offered.
void WGameGuidelines::httpResponse(engine::HttpClient*, engine::HttpResponse* response) {
    if (!response) return;
    if (response->getResponseCode() != 200) {
        engine::log(" ERROR %d = %s", static_cast<int>(response->getResponseCode()), response->getErrorBuffer().c_str());
        return;
    }
    if (!response->isSucceeded()) {
        engine::log("WGameGuidelines: the award request failed");
        return;
    }
    const std::vector<char>& data = response->getResponseData();
    const std::string tag = response->getRequest() ? response->getRequest()->getTag() : std::string();
    if (tag != "query" && tag != "pick") return;
    UIConfig* config = UIConfig::singeton();
    const AwardReply reply =
        readAwardReply(tag == "pick", std::string(data.begin(), data.end()), config->canPickGuidelines);
    if (reply.missingText) engine::log("WGameGuidelines: a refused pick without a text");
    if (!reply.box.empty())
        if (CommonLayout* common = CommonLayout::singleton())
            if (common->m_pMsgBox) common->m_pMsgBox->showMsg(reply.box, true, false);
    config->canPickGuidelines = reply.flag;
    if (reply.store) {
        UIConfig::writeBool("CanPickGuidelines", reply.flag);
        UIConfig::flush();
    }
}

// Turns a body split at "|" into a result and touches no other state. A query answers "0" for not
// available or "1" for available. A pick answers "1" when granted, which clears the flag, or
// "0|text" when refused, where the text goes to the message box. A pick with another first field
// changes nothing.
AwardReply WGameGuidelines::readAwardReply(bool pick, const std::string& body, bool flag) {
    AwardReply reply;
    reply.flag = flag;
    std::vector<std::string> fields;
    split(body, "|", fields);
    if (fields.empty()) return reply;
    if (!pick) {
        if (fields[0] == "0") reply.flag = false;
        else if (fields[0] == "1") reply.flag = true;
        // Set for any query reply with a first field; an unknown value thus saves the flag as it
        // was.
        reply.store = true;
    } else if (fields[0] == "0") {
        // A refusal without a text, such as "0" or "0|", is reported for the log and opens no
        // empty box.
        if (fields.size() < 2 || fields[1].empty()) reply.missingText = true;
        else reply.box = fields[1];
    } else if (fields[0] == "1") {
        reply.flag = false;
        reply.store = true;
    }
    return reply;
}
