/*
 * Routes touches down a tree of controls, passes looks on to children and keeps the state that
 * controls share. A touch goes down through onTouchBegan, each level subtracting its position,
 * until one control takes it and becomes the last-select control; move and end are not passed on
 * to children here. On the way back up, an open popup that does not contain the taker is told to
 * close. The shared pointers hold no references, so the destructor clears those that point at the
 * dying control. Layout reading, the click sound, clipping and one scroll bar drawn for all
 * controls make up the rest.
 */
#include "LControl.h"

#include <vector>

#include "CreateHeld.h"
#include "LPlistReader.h"
#include "LayoutMisses.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

using engine::Color3B;
using engine::Vec2;

engine::Color3B intToCcc3b(int n) {
    // Red is the lowest byte: 0x0080FF gives red 255, green 128, blue 0. Bits above the lowest 24
    // are dropped.
    return Color3B(static_cast<uint8_t>(n & 0xFF), static_cast<uint8_t>((n >> 8) & 0xFF),
                   static_cast<uint8_t>((n >> 16) & 0xFF));
}

engine::Color3B MulCcc3(const engine::Color3B& a, const engine::Color3B& b) {
    // The product is computed as int, so it cannot overflow a byte: 200 * 128 / 255 gives 100, and
    // 255 leaves the other factor unchanged.
    return Color3B(static_cast<uint8_t>(a.r * b.r / 255), static_cast<uint8_t>(a.g * b.g / 255),
                   static_cast<uint8_t>(a.b * b.b / 255));
}

namespace {

LControl* g_modalWindow = nullptr;
// The control that took the current touch; onTouchEnd sets it back to null.
LControl* g_lastSelect = nullptr;
LControl* g_needClose = nullptr;
bool g_bEditorHandleTouch = false;
bool g_enableClickSound = true;

std::string& clickSoundName() {
    // Built on first use, so it is ready even for a call made during static initialisation.
    static std::string name;
    return name;
}

std::function<void(const std::string&)>& clickSoundPlayer() {
    static std::function<void(const std::string&)> player;
    return player;
}

// The shared scroll bar: track top, middle, bottom, then thumb top, middle, bottom.
enum { TRACK_TOP, TRACK_MID, TRACK_BOTTOM, THUMB_TOP, THUMB_MID, THUMB_BOTTOM, PIECE_COUNT };
engine::Sprite* g_scrollPieces[PIECE_COUNT] = {};
engine::Texture* g_scrollTexture = nullptr;

// Moves, stretches and draws the piece at once, which lets one set of sprites serve every bar in
// turn.
void drawPiece(engine::Sprite* piece, float x, float y, float scaleY = 1) {
    piece->setPosition(Vec2(x, y));
    piece->setScaleY(scaleY);
    piece->visit();
}

}  // namespace

// ---- creation -------------------------------------------------------------------------------

LControl* LControl::create() {
    return createHeld<LControl>();
}

// Touch code turns a point into local coordinates by subtracting the position alone, which fits an
// anchor at the lower-left corner.
LControl::LControl() { setAnchorPoint(Vec2(0, 0)); }

LControl::~LControl() {
    if (g_needClose == this) g_needClose = nullptr;
    // The statics must not point at a destroyed control.
    if (g_lastSelect == this) g_lastSelect = nullptr;
    if (g_modalWindow == this) g_modalWindow = nullptr;
    releaseChildren(this);
}

void LControl::releaseChildren(engine::Node* parent) {
    if (!parent) return;
    // The list keeps each child alive until it is emptied, whatever its creator gave up.
    for (engine::Node* child : parent->getChildren()) {
        if (auto* control = dynamic_cast<LControl*>(child)) control->giveUpCreationReference();
    }
    parent->removeAllChildrenWithCleanup(true);
}

bool LControl::giveUpCreationReference() {
    if (!creationReference_) return false;
    // The flag is cleared before release(), because that call may destroy this object.
    creationReference_ = false;
    release();
    return true;
}

bool LControl::init() { return true; }

// ---- engine node ----------------------------------------------------------------------------

void LControl::update(float seconds) {
    engine::Node::update(seconds);
    doUpdate(seconds);
}

void LControl::setVisible(bool visible) {
    // An unchanged value stops here, so onVisible reports real changes only.
    if (visible == isVisible()) return;
    engine::Node::setVisible(visible);
    onVisible(visible);
}

void LControl::draw() {
    if (drawCallback_)
        drawCallback_(this);
    else
        doDraw();
}

void LControl::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    // Works on a copy, so a child's setter that changes the child list does not disturb the loop.
    // Children get the same value, not one multiplied by their own.
    std::vector<engine::Node*> kids = children_;
    for (engine::Node* child : kids) child->setOpacity(opacity);
}

void LControl::setColor(const Color3B& color) {
    color_ = color;
    std::vector<engine::Node*> kids = children_;
    for (engine::Node* child : kids) child->setColor(color);
}

// ---- looks ----------------------------------------------------------------------------------

void LControl::onVisible(bool visible) { visibleCallback_(this, visible); }

void LControl::select() { selected_ = true; }

void LControl::unselect() { selected_ = false; }

// The base keeps no state of its own and only passes the call to children that are controls; other
// nodes are skipped.
void LControl::dark(bool on) {
    std::vector<engine::Node*> kids = children_;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (auto* c = dynamic_cast<LControl*>(*it)) c->dark(on);
}

void LControl::setGrayScale(bool grey) {
    std::vector<engine::Node*> kids = children_;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (auto* c = dynamic_cast<LControl*>(*it)) c->setGrayScale(grey);
}

void LControl::doDraw() {}

void LControl::doUpdate(float seconds) { updateCallback_(this, seconds); }

// ---- touches --------------------------------------------------------------------------------

bool LControl::onTouchBegan(const Vec2& point) {
    // Refusing here also shuts out the whole subtree, since the children have not been asked yet.
    if (!isCanTouch()) return false;
    // A touch at (130, 50) on a control at (100, 40) becomes (30, 10), which is in turn the
    // parent-space point its children expect.
    Vec2 local = point - getPosition();
    // Remembered before the handlers run. If one of them opens another popup, the comparison below
    // fails and the new popup stays open.
    LControl* needClose = g_needClose;

    // The last child is drawn on top, so it is asked first.
    sortAllChildren();
    std::vector<engine::Node*> kids = children_;
    // Held during the loop, because a handler may remove a child that is still to be visited.
    for (engine::Node* n : kids) n->retain();
    bool taken = false;
    for (auto it = kids.rbegin(); it != kids.rend() && !taken; ++it) {
        auto* child = dynamic_cast<LControl*>(*it);
        if (!child || !child->isVisible() || !child->isEnabled()) continue;
        // A child removed by an earlier handler of this touch is no longer ours.
        if (child->getParent() != this) continue;
        taken = child->onTouchBegan(local);
    }
    for (engine::Node* n : kids) n->release();
    if (taken) {
        // The popup closes when a control outside it takes the touch.
        if (needClose && needClose == g_needClose && needClose != this &&
            !needClose->isSelfOrChild(g_lastSelect))
            needClose->onControlNeedClose(needClose);
        return true;
    }

    // No child took the touch, so this control takes it if the point is in its own range.
    if (!isInRange(local)) return false;
    if (g_lastSelect) g_lastSelect->unselect();
    // Set before the hook and the callback, so both can already see who holds the touch.
    g_lastSelect = this;
    select();
    doTouchBegan(local);
    beganCallback_(this, local);
    return true;
}

bool LControl::onTouchEnd(const Vec2& point) {
    if (!isCanTouch()) return false;
    Vec2 local = point - getPosition();
    unselect();
    // Cleared before the handlers run, so a last-select control set by one of them is kept.
    g_lastSelect = nullptr;
    // A release outside the range is still consumed, but it is no click unless releaseAnywhere_ is
    // set.
    if (releaseAnywhere_ || isInRange(local)) {
        doTouchEnd(local);
        endedCallback_(this, local);
    }
    return true;
}

bool LControl::onTouchMove(const Vec2& point) {
    if (!isCanTouch()) return false;
    Vec2 local = point - getPosition();
    // There is no range test, so a drag goes on after the point leaves the control.
    doTouchMove(local);
    movedCallback_(this, local);
    return true;
}

void LControl::doTouchBegan(const Vec2&) {}
void LControl::doTouchEnd(const Vec2&) {}
void LControl::doTouchMove(const Vec2&) {}
void LControl::doTouchCanceled() {}

bool LControl::isInRange(const Vec2& local) {
    if (rangeCallback_) {
        bool inside = false;
        rangeCallback_(this, local, &inside);
        return inside;
    }
    const engine::Size& s = getContentSize();
    // The borders count as inside: with a width of 240, x = 240 is still a hit.
    return local.x >= 0 && local.y >= 0 && local.x <= s.width && local.y <= s.height;
}

void LControl::onControlNeedClose(LControl* control) {
    if (control && control == g_needClose) needCloseCallback_(control);
    // Compared again because the callback may have registered another popup, which must not be
    // cleared.
    if (control && control == g_needClose) g_needClose = nullptr;
}

bool LControl::isSelfOrChild(LControl* control) {
    // Climbs from the given control to the root, so the cost depends on depth and not on the
    // number of children. Null gives false.
    for (engine::Node* n = control; n; n = n->getParent())
        if (n == this) return true;
    return false;
}

// ---- geometry -------------------------------------------------------------------------------

float LControl::getLeft() { return getPosition().x; }

float LControl::getTop() { return getPosition().y; }

Vec2 LControl::getWorldPosition() {
    Vec2 p = getPosition();
    for (engine::Node* n = getParent(); n; n = n->getParent()) {
        auto* c = dynamic_cast<LControl*>(n);
        // The sum ends at the first ancestor that is not a control. A control at (10, 5) in a
        // panel at (100, 40) gives (110, 45).
        if (!c) break;
        p += Vec2(c->getLeft(), c->getTop());
    }
    return p;
}

engine::Rect LControl::rect() const {
    const engine::Size& s = getContentSize();
    const Vec2& a = getAnchorPoint();
    // A 100 x 40 control at (50, 50) with anchor (0.5, 0.5) gives the rectangle (0, 30, 100, 40).
    return engine::Rect(getPosition().x - s.width * a.x, getPosition().y - s.height * a.y, s.width, s.height);
}

engine::Sprite* LControl::createImage(const char* file, bool* loaded, const engine::Size& fallbackSize) {
    // Written first, so the early returns below also report a failure.
    if (loaded) *loaded = false;
    if (!file || !*file) return nullptr;
    engine::Sprite* s = engine::Sprite::create(file);
    if (!s) return nullptr;
    s->setAnchorPoint(Vec2(0, 0));
    s->retain();
    bool ok = !s->isPlaceholder();
    if (!ok && fallbackSize.width > 0 && fallbackSize.height > 0)
        s->setTextureRect(engine::Rect(Vec2(), fallbackSize));
    if (loaded) *loaded = ok;
    return s;
}

// ---- layout ---------------------------------------------------------------------------------

engine::ValueMap* LControl::getSectionByKey(engine::ValueMap* dict, const char* key) {
    if (!dict || !key) return nullptr;
    auto it = dict->find(key);
    engine::ValueMap* found = nullptr;
    if (it != dict->end() && it->second.getType() == engine::Value::Type::MAP) found = &it->second.asValueMap();
    // Failed lookups are passed on too, with found null; only a null dictionary or key goes
    // unrecorded.
    LayoutMisses::sectionLookup(dict, key, found);
    return found;
}

std::string LControl::readPListString(engine::ValueMap* dict, const char* sectionKey, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, sectionKey);
    if (!section) return std::string();
    return LPlistReader::getString(*section, key);
}

void LControl::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return;
    layoutKey_ = key;
    Vec2 pos;
    // A missing entry leaves the current position or size as it is, so a section may give just one
    // of them.
    if (LPlistReader::readPoint(*section, "pos", pos)) setPosition(pos);
    engine::Size size;
    if (LPlistReader::readSize(*section, "size", size)) setContentSize(size);
}

// ---- statics --------------------------------------------------------------------------------

void LControl::setModalWindow(LControl* window) { g_modalWindow = window; }
LControl* LControl::getModalWindow() { return g_modalWindow; }
void LControl::setLastSelectControl(LControl* control) { g_lastSelect = control; }
LControl* LControl::getLastSelectControl() { return g_lastSelect; }
LControl* LControl::getLastControl() { return g_needClose; }

void LControl::setNeedCloseControl(LControl* control, bool clear) {
    if (!clear)
        g_needClose = control;
    else if (g_needClose == control)
        g_needClose = nullptr;
}

void LControl::setEditorHandleTouch(bool handled) { g_bEditorHandleTouch = handled; }
bool LControl::isEditorHandleTouch() { return g_bEditorHandleTouch; }

void LControl::setClickSound(const char* name) { clickSoundName() = name ? name : ""; }
const std::string& LControl::getClickSound() { return clickSoundName(); }
void LControl::setEnableClickSound(bool enable) { g_enableClickSound = enable; }
bool LControl::isEnableClickSound() { return g_enableClickSound; }

void LControl::setClickSoundPlayer(std::function<void(const std::string&)> player) {
    clickSoundPlayer() = std::move(player);
}

void LControl::playClickSound() {
    if (!g_enableClickSound || clickSoundName().empty()) return;
    std::string file = clickSoundName() + ".ogg";
    if (clickSoundPlayer()) {
        // A replacement player gets the bare file name, such as "click.ogg"; path lookup is done
        // for the engine's player only.
        clickSoundPlayer()(file);
        return;
    }
    std::string full = engine::FileUtils::getInstance()->fullPathForFilename(file);
    engine::Audio::getInstance()->playEffect(full.empty() ? file : full, false);
}

void LControl::setViewPort(const Vec2& origin, const engine::Size& size) {
    engine::View* view = engine::Director::getInstance()->getView();
    // Both sides must be zero or less to switch clipping off; a size of (0, 50) still sets a
    // rectangle.
    if (size.width <= 0 && size.height <= 0) {
        view->setScissorEnabled(false);
        return;
    }
    view->setScissorInPoints(origin.x, origin.y, size.width, size.height);
    view->setScissorEnabled(true);
}

// ---- scroll bar -----------------------------------------------------------------------------

void LControl::setScrollbarFile(const char* file) {
    // The old pieces go before the new name is looked at, so an empty name removes the bar.
    for (engine::Sprite*& piece : g_scrollPieces) engine::safeRelease(piece);
    if (!file || !*file) return;
    engine::Texture* tex = engine::TextureCache::getInstance()->addImage(file);
    if (!tex) {
        engine::log("scroll bar image \"%s\" not loaded", file);
        return;
    }
    // The texture keeps one reference of its own, taken only when it changes, so loading the same
    // image again does not add another.
    if (tex != g_scrollTexture) {
        engine::safeRelease(g_scrollTexture);
        g_scrollTexture = tex;
        g_scrollTexture->retain();
    }
    float w = tex->getContentSize().width, h = tex->getContentSize().height;
    float half = static_cast<float>(static_cast<int>(w / 2));
    // Two rows in the middle are kept for stretching. A 32 x 42 image gives columns 16 wide and
    // caps 20 high.
    float cap = static_cast<float>(static_cast<int>((h - 2) / 2));
    if (half <= 0 || cap < 0) {
        engine::log("scroll bar image \"%s\" too small", file);
        return;
    }
    const engine::Rect rects[PIECE_COUNT] = {
        {0, 0, half, cap},    {0, cap, half, 2},    {0, cap + 2, half, cap},
        {half, 0, half, cap}, {half, cap, half, 2}, {half, cap + 2, half, cap},
    };
    for (int i = 0; i < PIECE_COUNT; ++i) {
        engine::Sprite* s = engine::Sprite::createWithTexture(tex, rects[i]);
        // A piece that could not be made stays null; hasScrollbar() then says false and no bar is
        // drawn.
        if (!s) continue;
        s->setAnchorPoint(Vec2(0, 0));
        s->retain();
        g_scrollPieces[i] = s;
    }
}

bool LControl::hasScrollbar() {
    for (engine::Sprite* piece : g_scrollPieces)
        if (!piece) return false;
    return true;
}

void LControl::showScrollbar(const Vec2& p, int barLen, int contentLen, int offset, int pageLen) {
    if (!hasScrollbar() || barLen == 0 || contentLen == 0) return;
    int top = static_cast<int>(g_scrollPieces[TRACK_TOP]->getContentSize().height);
    int bottom = static_cast<int>(g_scrollPieces[TRACK_BOTTOM]->getContentSize().height);
    int mid = barLen - top - bottom;
    if (mid < 0) return;
    // The thumb takes the page's share of the bar: a bar of 200, content of 1000 and a page of 250
    // give 50. The next line keeps space for both caps and a middle of 2.
    int thumb = static_cast<int>(static_cast<float>(pageLen) / static_cast<float>(contentLen) * barLen);
    if (thumb < top + bottom + 2) thumb = top + bottom + 2;
    int room = barLen - thumb;
    // When the page covers the content, the thumb fills the bar and nothing is drawn.
    if (room < 1) return;

    drawPiece(g_scrollPieces[TRACK_BOTTOM], p.x, p.y);
    drawPiece(g_scrollPieces[TRACK_TOP], p.x, p.y + barLen - top);
    // The middle piece is 2 high, hence the division: a gap of 160 needs a scale of 80.
    drawPiece(g_scrollPieces[TRACK_MID], p.x, p.y + bottom, mid / 2.0f);

    int span = contentLen - pageLen;
    // A page as long as the content leaves no room, so span is not 0 here unless the caller
    // gave a page longer than the content; keep the thumb at the top then.
    int pos = span > 0 ? static_cast<int>(static_cast<float>(offset) / static_cast<float>(span) * room) : 0;
    // y grows upwards, so scrolling on lowers the thumb. In the example above with caps of 20,
    // offset 375 of span 750 and room 150 give pos 75: the top cap sits at 105, the bottom cap at
    // 75 and the middle fills 95 to 105.
    drawPiece(g_scrollPieces[THUMB_TOP], p.x, p.y + barLen - top - pos);
    drawPiece(g_scrollPieces[THUMB_BOTTOM], p.x, p.y + barLen - thumb - pos);
    drawPiece(g_scrollPieces[THUMB_MID], p.x, p.y + barLen - thumb - pos + bottom, (thumb - top - bottom) / 2.0f);
}
