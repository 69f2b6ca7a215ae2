/*
 * Drives a scene's windows from one ordered list, where index 0 is the bottom: drawing walks it
 * forward and touches walk it backward. The walks that call into windows run on a retained copy
 * and end with releaseAll(), so a handler may add, move or drop windows without upsetting the
 * loop. Who receives a touch also depends on state kept in LControl and shared by all controls:
 * the modal window, the last control and the last selected control. Each retained copy must be
 * released exactly once, or windows leak or die early.
 */
#include "LUIManager.h"

#include "engine/Renderer.h"

#include <algorithm>

#include "CreateHeld.h"
#include "LControl.h"
#include "LWindow.h"
#include "QVTextFieldTTF.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/TouchDispatcher.h"

using engine::Vec2;

LUIManager* LUIManager::create() {
    return createHeld<LUIManager>();
}

LUIManager::LUIManager() { windows_.reserve(4); }

LUIManager::~LUIManager() {
    // The list is swapped out first, so a window that calls delControl() while it is being
    // destroyed finds windows_ empty and is not released twice.
    std::vector<LControl*> list;
    list.swap(windows_);
    for (LControl* w : list)
        if (w) w->release();
}

bool LUIManager::init() {
    if (!engine::Layer::init()) return false;
    setPosition(Vec2(0, 0));
    setAnchorPoint(Vec2(0, 0));
    setContentSize(engine::Director::getInstance()->getWinSize());
    scheduleUpdate();
    // While hidden, ccTouchBegan() refuses every touch, so the manager must be shown before its
    // windows react. visit() does not test this flag before drawing the windows.
    setVisible(false);
    return true;
}

void LUIManager::update(float seconds) { engine::Layer::update(seconds); }

// ---- life cycle and drawing -----------------------------------------------------------------

void LUIManager::onEnter() {
    engine::Layer::onEnter();
    // The copy is taken after the layer has entered; onExit() mirrors this, with the windows
    // leaving before the layer does.
    std::vector<LControl*> list = retainedWindows();
    for (LControl* w : list)
        if (w) w->onEnter();
    releaseAll(list);
}

void LUIManager::onExit() {
    std::vector<LControl*> list = retainedWindows();
    for (LControl* w : list)
        if (w) w->onExit();
    releaseAll(list);
    engine::Layer::onExit();
}

void LUIManager::visit() {
    std::vector<LControl*> list;
    // Borrows the buffer kept from the last frame, so a steady window count needs no new
    // allocation. A nested visit would find visitList_ empty and simply fill its own.
    list.swap(visitList_);
    retainWindowsInto(list);
    // The topmost window with an opaque background: what lies wholly under it is not drawn.
    LControl* cover = nullptr;
    engine::Renderer* renderer = engine::Renderer::current();
    // Searches from the top for the first window that reports an opaque rectangle and stops there,
    // even if the renderer then declines the cover. With windows A, B, C and only B opaque, C is
    // passed over, B becomes the cover, and A is drawn while the cover is in force.
    for (auto it = list.rbegin(); it != list.rend() && renderer->hasPixels(); ++it) {
        LWindow* w = dynamic_cast<LWindow*>(*it);
        engine::Rect rect;
        if (w && w->opaqueCover(rect)) {
            renderer->beginCover(rect);
            if (renderer->isCovering()) cover = w;
            break;
        }
    }
    for (LControl* w : list) {
        if (!w || !w->isVisible()) continue;
        if (w == cover) {
            // Must come after the windows below and before this one: from here on the cover's own
            // pixels are drawn, and windows above it follow after endCover().
            renderer->fulfilCover();
            // The cover's window mostly stays as it was: its drawing inside the cover is kept.
            renderer->beginKeptCover();
        }
        w->visit();
        if (w == cover) {
            renderer->endKeptCover();
            renderer->endCover();
        }
    }
    releaseAll(list);
    // releaseAll() has emptied the list but kept its capacity, which goes back for the next frame.
    list.swap(visitList_);
    engine::Layer::visit();
}

// ---- touches --------------------------------------------------------------------------------

Vec2 LUIManager::toParentSpace(LControl* control, const Vec2& screenPoint) {
    // Swaps the control's world position for its position in the parent, which is exact when the
    // parents only shift it. With world (130, 220), position (30, 20) and a touch at (150, 250),
    // the result is (50, 50).
    return screenPoint - control->getWorldPosition() + control->getPosition();
}

std::vector<LControl*> LUIManager::retainedWindows() const {
    std::vector<LControl*> list;
    retainWindowsInto(list);
    return list;
}

void LUIManager::retainWindowsInto(std::vector<LControl*>& list) const {
    list.assign(windows_.begin(), windows_.end());
    for (LControl* w : list)
        if (w) w->retain();
}

void LUIManager::releaseAll(std::vector<LControl*>& list) {
    for (LControl* w : list)
        if (w) w->release();
    list.clear();
}

void LUIManager::registerWithTouchDispatcher() {
    engine::TouchDispatcher::getInstance()->addDelegate(this, getTouchPriority(), true);
    touchRegistered_ = true;
}

bool LUIManager::ccTouchBegan(engine::Touch* touch) {
    if (!isVisible()) return false;
    // A text field claimed this touch (or an edit box just opened the keyboard).
    if (LControl::isEditorHandleTouch()) {
        // The flag counts for one touch only; left set, it would block the next one too.
        LControl::setEditorHandleTouch(false);
        return false;
    }
    if (QVTextFieldTTF* focus = QVTextFieldTTF::getFocusEditor()) focus->closeIME(1);

    Vec2 point = touch->getLocation();
    // The modal window's answer is final: if it refuses the touch, no other window is asked.
    if (LControl* modal = LControl::getModalWindow()) return modal->onTouchBegan(toParentSpace(modal, point));

    // Remembered before the touch is handed out, because a window's onTouchBegan() may change the
    // last control.
    LControl* needClose = LControl::getLastControl();
    std::vector<LControl*> list = retainedWindows();
    bool taken = false;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        LControl* w = *it;
        if (!w || !w->isVisible() || !w->isEnabled()) continue;
        if (!w->onTouchBegan(point)) continue;
        taken = true;
        // The earlier control is told to close only if it is still the last control, the newly
        // selected control is neither it nor inside it, and it is not the window that took the
        // touch. A touch within an open control thus leaves it open.
        if (needClose && needClose == LControl::getLastControl() &&
            !needClose->isSelfOrChild(LControl::getLastSelectControl()) && needClose != w)
            needClose->onControlNeedClose(needClose);
        break;
    }
    releaseAll(list);
    return taken;
}

void LUIManager::ccTouchMoved(engine::Touch* touch) {
    Vec2 point = touch->getLocation();
    if (LControl* held = LControl::getLastSelectControl()) {
        held->onTouchMove(toParentSpace(held, point));
        return;
    }
    offerTopDown(&LControl::onTouchMove, point);
}

void LUIManager::ccTouchEnded(engine::Touch* touch) {
    Vec2 point = touch->getLocation();
    if (LControl* held = LControl::getLastSelectControl()) {
        // The extra reference keeps the control alive until its own handler returns, even if that
        // handler removes it.
        held->retain();
        held->onTouchEnd(toParentSpace(held, point));
        held->release();
        return;
    }
    if (LControl* modal = LControl::getModalWindow()) {
        modal->onTouchEnd(toParentSpace(modal, point));
        return;
    }
    offerTopDown(&LControl::onTouchEnd, point);
}

void LUIManager::offerTopDown(bool (LControl::*handler)(const Vec2&), const Vec2& point) {
    std::vector<LControl*> list = retainedWindows();
    // Hidden and disabled windows are skipped, so the touch falls through to those below; the
    // first handler to return true ends the walk.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        LControl* w = *it;
        if (!w || !w->isVisible() || !w->isEnabled()) continue;
        if ((w->*handler)(point)) break;
    }
    releaseAll(list);
}

void LUIManager::ccTouchCancelled(engine::Touch*) {
    if (LControl* held = LControl::getLastSelectControl()) held->doTouchCanceled();
}

// ---- keys -----------------------------------------------------------------------------------

void LUIManager::keyBackClicked() {
    // A window's handler replaces the scene's for this key instead of running before it. Back and
    // menu are tested separately.
    if (windowBack_)
        windowBack_(this);
    else
        sceneBack_(this);
}

void LUIManager::keyMenuClicked() {
    if (windowMenu_)
        windowMenu_(this);
    else
        sceneMenu_(this);
}

// ---- colour and looks -----------------------------------------------------------------------

void LUIManager::setColor(const engine::Color3B& color) {
    color_ = color;
    // The colour goes to the listed windows, whereas setOpacity() reaches only the manager's own
    // children.
    std::vector<LControl*> list = retainedWindows();
    for (LControl* w : list)
        if (w) w->setColor(color);
    releaseAll(list);
}

void LUIManager::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    std::vector<engine::Node*> kids = getChildren();
    for (engine::Node* child : kids) child->setOpacity(opacity);
}

void LUIManager::dark(bool on) {
    std::vector<LControl*> list = retainedWindows();
    for (LControl* w : list)
        if (w) w->dark(on);
    releaseAll(list);
}

void LUIManager::setGrayScale(bool grey) {
    std::vector<LControl*> list = retainedWindows();
    for (LControl* w : list)
        if (w) w->setGrayScale(grey);
    releaseAll(list);
}

// ---- window list ----------------------------------------------------------------------------

void LUIManager::addControl(LControl* window) {
    if (!window) {
        engine::log("Argument must be non-nil");
        return;
    }
    window->retain();
    windows_.push_back(window);
    // A window added to a running manager has missed onEnter(), so it is entered here. Otherwise
    // the manager's own onEnter() does it later.
    if (isRunning()) {
        window->onEnter();
        window->onEnterTransitionDidFinish();
    }
}

void LUIManager::delControl(LControl* window) {
    auto it = std::find(windows_.begin(), windows_.end(), window);
    if (it == windows_.end()) return;
    // Erased before the release, which may destroy the window; a caller that still needs it must
    // hold its own reference.
    windows_.erase(it);
    window->release();
}

bool LUIManager::hasControl(LControl* window) const {
    return std::find(windows_.begin(), windows_.end(), window) != windows_.end();
}

// Both are "take it out, then put it back" moves: a window not in the list yet is added.
void LUIManager::bringToFront(LControl* window) {
    auto it = std::find(windows_.begin(), windows_.end(), window);
    if (!window || it == windows_.end()) {
        addControl(window);
        return;
    }
    // The list's reference moves along with the pointer, so there is no retain, release or second
    // onEnter(). Bringing A forward in A, B, C gives B, C, A.
    windows_.erase(it);
    windows_.push_back(window);
}

void LUIManager::sendToBack(LControl* window) {
    if (!window) {
        engine::log("Argument must be non-nil");
        return;
    }
    auto it = std::find(windows_.begin(), windows_.end(), window);
    if (it != windows_.end()) {
        windows_.erase(it);
        windows_.insert(windows_.begin(), window);
        return;
    }
    // A new window needs the same reference and entry calls as in addControl(), but goes in at
    // index 0.
    window->retain();
    windows_.insert(windows_.begin(), window);
    if (isRunning()) {
        window->onEnter();
        window->onEnterTransitionDidFinish();
    }
}

void LUIManager::setHandlerPriority(int priority) { setTouchPriority(priority); }
