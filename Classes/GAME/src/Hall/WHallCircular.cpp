/*
 * Switches the hall between four contents by turning a wheel half a revolution while a content
 * window slides in or out. A list button passes its tag as the content index to
 * setRotationIndex(), which prepares the incoming picture and window, starts both animations and
 * records the target. The wheel's action ends in rotationComplete(), which hides the old content
 * and makes the target current. The turning flag spans that whole time and blocks further turns.
 * The content windows belong to the hall scene and are looked up by index on each use. Layout
 * comes from one section, read whole or only where it changed.
 */
#include "WHallCircular.h"

#include <cstring>

#include "CommonLayout.h"
#include "CreateHeld.h"
#include "LButton.h"
#include "LImage.h"
#include "LayoutParts.h"
#include "SceneHall.h"
#include "WMatchInfo.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"

namespace {

using namespace layoutparts;

// Both tables are indexed by content, 0 to 3. Entries 1 to 3 of the picture keys also lay out the
// title buttons, so one layout entry serves a picture and its button.
constexpr const char* kPictureKeys[4] = {"imgGameName", "btnMatchTitle", "btnOrdinaryTitle", "btnMoreGameTitle"};
constexpr const char* kNameKeys[4] = {"imgGameTitle", "imgMatchName", "imgOrdinaryName", "imgMoreGameName"};

engine::Vec2 point(engine::ValueMap* dict, const char* key) {
    engine::Vec2 p;
    if (dict) LPlistReader::readPoint(*dict, key, p);
    return p;
}

float frameHeight() { return engine::Director::getInstance()->getFrameSize().height; }

} // namespace

WHallCircular* WHallCircular::create() { return createHeld<WHallCircular>(); }

WHallCircular::~WHallCircular() = default;

bool WHallCircular::init() {
    if (!LWindow::init()) return false;
    m_pWheel = adopt(LWindow::create(), this);
    m_pImgCircular = adopt(LImage::create(), m_pWheel);
    for (int i = 0; i < 4; ++i) {
        m_pPictures[i] = adopt(LImage::create(), m_pWheel);
        // Picture 0 stays visible because the current index starts at 0.
        if (i > 0 && m_pPictures[i]) m_pPictures[i]->setVisible(false);
    }
    m_pList = adopt(LWindow::create(), this);
    for (int i = 0; i < 3; ++i) {
        m_pListButtons[i] = adopt(LButton::create(this, &WHallCircular::onbtnListClick), m_pList);
        // The tag is the content index the click handler turns to, so it has to run from 1 to 3.
        if (m_pListButtons[i]) m_pListButtons[i]->setTag(i + 1);
    }
    for (int i = 0; i < 3; ++i) {
        m_pTitles[i] = adopt(LButton::create(this, &WHallCircular::onbtnTitlteClick), this);
        if (m_pTitles[i]) m_pTitles[i]->setVisible(false);
    }
    for (LImage** mark : {&m_pImgUp, &m_pImgDown}) {
        *mark = adopt(LImage::create(), this);
        if (*mark) {
            (*mark)->setCanTouch(false);
            (*mark)->setVisible(false);
        }
    }
    if (m_pList) m_pList->setVisible(false);
    return true;
}

void WHallCircular::visit() {
    if (isVisible()) LWindow::visit();
}

void WHallCircular::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* sec = section(dict, key);
    if (!sec) return;
    LWindow::readFromPlist(dict, key);
    readParts(sec, nullptr);
}

void WHallCircular::rereadLayout(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed) {
    engine::ValueMap* sec = section(dict, key);
    if (!sec) return;
    if (changed(nullptr, nullptr)) LWindow::readFromPlist(dict, key);
    readParts(sec, changed);
}

void WHallCircular::readParts(engine::ValueMap* sec, const LayoutReads::Changed& changed) {
    // An empty predicate means a full read: every test then passes. On a reread, an entry's own
    // test comes first, and its parts are looked at only if it passes.
    auto read = [&changed](const char* sub, const char* key) { return !changed || changed(sub, key); };
    // 2
    if (read(nullptr, "btnList")) {
        engine::ValueMap* list = section(sec, "btnList");
        if (read("btnList", nullptr)) m_pList->readFromPlist(sec, "btnList");
        const char* listKeys[3] = {"btn1", "btn2", "btn3"};
        const char* posKeys[3] = {"pos1", "pos2", "pos3"};
        for (int i = 0; i < 3; ++i) {
            if (read("btnList", listKeys[i])) m_pListButtons[i]->readFromPlist(list, listKeys[i]);
            m_listPos[i] = point(list, posKeys[i]);
        }
        m_titlePos = point(list, "btnPos");
        // The three title buttons share one place; setRotationIndex() and rotationComplete() keep
        // at most the current content's button visible.
        for (LButton* t : m_pTitles) t->setPosition(m_titlePos);
    }
    // 3
    engine::ValueMap* circular = section(sec, "circular");
    if (read(nullptr, "circular")) {
        if (read("circular", nullptr)) m_pWheel->readFromPlist(sec, "circular");
        m_pointTop = point(circular, "pointTop");
        m_pointDown = point(circular, "pointDown");
        if (read("circular", kPictureKeys[0])) m_pPictures[0]->readFromPlist(circular, kPictureKeys[0]);
        if (read("circular", "imgCircular")) m_pImgCircular->readFromPlist(circular, "imgCircular");
        for (int i = 1; i < 4; ++i)
            if (read("circular", kPictureKeys[i])) m_pPictures[i]->readFromPlist(circular, kPictureKeys[i]);
        // The wheel has to turn about its centre, or the half turn would not swap the top and
        // bottom points.
        m_pWheel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        m_pWheel->setCanTouch(false);
        for (int i = 0; i < 3; ++i)
            if (read("circular", kPictureKeys[i + 1])) m_pTitles[i]->readFromPlist(circular, kPictureKeys[i + 1]);
    }
    // 4
    if (read(nullptr, "imgUp")) m_pImgUp->readFromPlist(sec, "imgUp");
    if (read(nullptr, "imgDown")) m_pImgDown->readFromPlist(sec, "imgDown");
    // 5
    SceneHall* hall = SceneHall::singleton();
    // The name images exist only in the hall's mode without a wheel. They are made on the first
    // pass that finds this mode, and later passes skip those already there.
    if (hall && hall->isNoCircular()) {
        for (int i = 0; i < 4; ++i) {
            if (m_pNames[i]) continue;
            m_pNames[i] = adopt(LImage::create(), m_pWheel);
            if (!m_pNames[i]) continue;
            m_pNames[i]->readFromPlist(circular, kNameKeys[i]);
            if (i > 0) m_pNames[i]->setVisible(false);
        }
    }
}

LImage* WHallCircular::getImage(const char* key) const {
    if (!key) return nullptr;
    if (!std::strcmp(key, "imgDown")) return m_pImgDown;
    if (!std::strcmp(key, "imgUp")) return m_pImgUp;
    for (int i = 0; i < 4; ++i)
        if (!std::strcmp(key, kNameKeys[i])) return m_pNames[i];
    return nullptr;
}

LWindow* WHallCircular::contentWindow(int index) const {
    SceneHall* hall = SceneHall::singleton();
    return hall ? hall->getContentWindow(index) : nullptr;
}

// Starts a turn and returns at once; m_nIndex keeps the old content until rotationComplete() runs.
// The turning flag is set here and cleared only there, so a request made during a turn is dropped,
// not queued.
void WHallCircular::setRotationIndex(int index, bool back) {
    // 1
    if (index < 0 || index > 3 || index == m_nIndex || m_bTurning) return;
    // 2
    m_bTurning = true;
    hideBtnList();
    // 3
    if (m_nIndex != 0) getTitleButton(m_nIndex)->setVisible(false);
    // 4: the half turn brings the picture to the bottom, upright.
    LImage* picture = m_pPictures[index];
    picture->setVisible(true);
    // Positions are in the wheel's own space, which turns with it. At angle 0 the picture goes to
    // the top point rotated by 180, and the turn to 180 makes 360, upright. At angle 180 or -180
    // the down point is the one on top, and a picture rotated by 0 comes upright as the wheel
    // reaches a full turn.
    engine::Vec2 at = m_nAngle % 360 == 0 ? m_pointTop : m_pointDown;
    picture->setRotation(m_nAngle % 360 == 0 ? 180 : 0);
    if (index == 0) at.x -= 13;
    picture->setPosition(at);
    // 5
    m_pImgUp->setVisible(false);
    // 6
    LWindow* next = contentWindow(index);
    LWindow* current = contentWindow(m_nIndex);
    if (next) {
        next->setVisible(true);
        // Lifts the incoming window over the one it slides across: with orders 2 and 5 it becomes
        // 6. Content 0 is never lifted, since there the old window moves off it.
        if (index != 0 && current && next->getLocalZOrder() < current->getLocalZOrder())
            next->setLocalZOrder(current->getLocalZOrder() + 1);
    }
    // 7
    engine::Vec2 destination;
    if (back) {
        m_pImgDown->setVisible(false);
        m_nAngle -= 180;
        destination = engine::Vec2(0, frameHeight() - 75);
    } else {
        m_nAngle += 180;
        // With a frame height of 800 the incoming window starts at y 725 and slides to 75, or to 0
        // for content 3. A turn back uses 725 as its destination instead.
        destination = engine::Vec2(0, index == 3 ? 0 : 75);
        if (next) next->setPosition(engine::Vec2(0, frameHeight() - 75));
    }
    // 8
    m_pWheel->stopAllActions();
    // The callback sits behind the rotation in the sequence, so the state changes only after the
    // wheel has stopped.
    m_pWheel->runAction(engine::Sequence::create(
        engine::EaseBackInOut::create(engine::RotateTo::create(1, static_cast<float>(m_nAngle))),
        engine::Callback::create([this] { rotationComplete(); })));
    // 9
    LWindow* mover = index != 0 ? next : current;
    if (mover) mover->runAction(engine::EaseBackInOut::create(engine::MoveTo::create(1, destination)));
    // 10
    m_nTarget = index;
}

// The old content and picture must be hidden before m_nIndex takes the target, or the new ones
// would disappear instead.
void WHallCircular::rotationComplete() {
    // 1
    if (LWindow* current = contentWindow(m_nIndex)) current->setVisible(false);
    m_pPictures[m_nIndex]->setVisible(false);
    // 2: the remainder keeps the sign.
    m_nIndex = m_nTarget;
    // Keeps the angle at -180, 0 or 180: two forward turns give 180, then 360, which becomes 0,
    // while one turn back from 0 stays at -180.
    m_nAngle %= 360;
    m_bTurning = false;
    // 3
    if (m_nIndex != 0) {
        m_pImgDown->setVisible(true);
        getTitleButton(m_nIndex)->setVisible(true);
    }
}

void WHallCircular::onbtnTitlteClick(LControl*, const engine::Vec2&) { showBtnList(); }

void WHallCircular::onbtnListClick(LControl* sender, const engine::Vec2&) {
    if (!sender) return;
    SceneHall* hall = SceneHall::singleton();
    // Prefers the wheel registered with the hall and falls back to this one when there is no hall
    // or it holds no wheel.
    WHallCircular* wheel = hall && hall->getCircular() ? hall->getCircular() : this;
    wheel->setRotationIndex(sender->getTag(), false);
}

// Toggles the list and swaps the up and down marks with it. While the match info window is visible
// the click changes nothing.
void WHallCircular::showBtnList() {
    // 1
    CommonLayout* l = CommonLayout::singleton();
    if (l && l->m_pMatchInfo && l->m_pMatchInfo->isVisible()) return;
    // 2
    if (m_pList->isVisible()) {
        m_pList->setVisible(false);
        m_pImgDown->setVisible(true);
        m_pImgUp->setVisible(false);
        return;
    }
    // 3: the button of the current content always lands on "pos3".
    m_pImgDown->setVisible(false);
    m_pImgUp->setVisible(true);
    // Rows are the current content, columns the buttons, values the 1-based places. For content 2
    // the row {2, 3, 1} puts button 1 on "pos2", button 2 on "pos3" and button 3 on "pos1". Row 0
    // is a filler, as the guard below skips content 0.
    static const int kPlaces[4][3] = {{0, 0, 0}, {3, 2, 1}, {2, 3, 1}, {1, 2, 3}};
    if (m_nIndex >= 1 && m_nIndex <= 3)
        for (int b = 0; b < 3; ++b) m_pListButtons[b]->setPosition(m_listPos[kPlaces[m_nIndex][b] - 1]);
    m_pList->setVisible(true);
}

// Leaves the marks alone; the turn that calls this sets them itself.
void WHallCircular::hideBtnList() { m_pList->setVisible(false); }
