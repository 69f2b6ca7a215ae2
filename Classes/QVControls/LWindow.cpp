/*
 * Draws a window as a background followed by its node content, and works out which rectangle it is
 * sure to fill with opaque pixels so that drawing beneath can be spared. The backgrounds are
 * retained by the window but stand outside the node tree, so position, scale, colour and updates
 * have to be passed on by hand. When both exist, the nine-slice one is drawn and the plain one is
 * not. Touches set a grab point that later moves use for dragging, and the modal state is shared
 * through LControl.
 */
#include "LWindow.h"

#include <algorithm>
#include <cmath>

#include "CreateHeld.h"
#include "LPlistReader.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"

using engine::Vec2;

namespace {
// Shared by all windows; 1 leaves images at their own size. Changing the rates does not touch
// backgrounds already scaled, as they are read only in setFileName() and setFitScreen().
float g_fitRateX = 1.0f;
float g_fitRateY = 1.0f;
const engine::Color3B kDarkColor(192, 192, 192);
}  // namespace

LWindow* LWindow::create() {
    return createHeld<LWindow>();
}

LWindow::LWindow() {
    background_ = engine::Sprite::create();
    background_->setAnchorPoint(Vec2(0, 0));
    // No parent holds this sprite, so the window keeps a reference of its own, given up in the
    // destructor.
    background_->retain();
}

LWindow::~LWindow() {
    engine::safeRelease(background_);
    engine::safeRelease(background9_);
}

bool LWindow::init() { return LControl::init(); }

// ---- statics --------------------------------------------------------------------------------

void LWindow::setFitScreenRate(float x, float y) {
    g_fitRateX = x;
    g_fitRateY = y;
}
float LWindow::getFitScreenRateX() { return g_fitRateX; }
float LWindow::getFitScreenRateY() { return g_fitRateY; }

// ---- drawing --------------------------------------------------------------------------------

void LWindow::visit() {
    if (!isVisible()) return;
    if (visitCallback_) {
        // The callback replaces the whole drawing, children included. To get the normal picture it
        // can call doVisit(); calling visit() would come straight back here.
        visitCallback_(this);
        return;
    }
    doVisit();
}

void LWindow::placeBackground9() {
    const engine::Size& size = getContentSize();
    const Vec2& pos = getPosition();
    // The position is taken as the window's bottom-left corner. At (100, 50) with size 200 x 80
    // and scale 1, the background becomes 210 x 90 with its top-left at (95, 135), so it reaches 5
    // points past each edge.
    background9_->setPreferredSize(engine::Size(size.width + 10, size.height + 10));
    // Anchored at its top-left corner: 5 points left of and above the window's.
    Vec2 want(pos.x - 5, pos.y + size.height * getScaleY() + 5);
    if (background9_->getPosition() != want) background9_->setPosition(want);
}

namespace {
// The rectangle through an upright transform; false for a turned or skewed one.
bool through(const engine::AffineTransform& t, const engine::Rect& in, engine::Rect& out) {
    // A turned or skewed rectangle no longer lies along the axes, so its bounding box would claim
    // pixels that are not covered.
    if (t.b != 0 || t.c != 0) return false;
    const Vec2 a = t.apply(Vec2(in.getMinX(), in.getMinY())), b = t.apply(Vec2(in.getMaxX(), in.getMaxY()));
    // Minimum and absolute difference keep the size positive when a negative scale swaps the
    // corners. Both corners are computed before out is written, so callers may pass the same
    // rectangle as input and output.
    out = engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    return true;
}

// The largest opaque background among the windows under `node` (visible all the way down, a few
// levels deep), in node's own coordinates.
bool coverInside(engine::Node* node, engine::Rect& best, int depth) {
    bool found = false;
    for (engine::Node* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        engine::Rect r;
        LWindow* w = dynamic_cast<LWindow*>(child);
        // A window child hands back a rectangle already in node's coordinates. A plain child is
        // searched one level deeper and answers in its own coordinates, so the next line converts
        // that result.
        if (!(w ? w->opaqueCover(r, depth) : depth > 0 && coverInside(child, r, depth - 1))) continue;
        if (!w && !through(child->getNodeToParentTransform(), r, r)) continue;
        // Rectangles are compared by area and never joined: two halves side by side count only as
        // the larger one.
        if (!found || r.size.width * r.size.height > best.size.width * best.size.height) best = r;
        found = true;
    }
    return found;
}
} // namespace

bool LWindow::opaqueCover(engine::Rect& rect, int depth) {
    // With a visit callback, what will be drawn is unknown, so nothing is promised.
    if (!isVisible() || visitCallback_) return false;
    bool found = false;
    engine::Rect local;
    if (background9_ && background9_->isVisible()) {
        // Placed now because this runs before doVisit(), and the background could still sit where
        // the last frame left it.
        placeBackground9();
        found = background9_->opaqueCentre(local) && through(background9_->getNodeToParentTransform(), local, rect);
    }
    // A window inside that covers more (the window's own background may be clear).
    engine::Rect inner;
    // The search inside answers in this window's coordinates and needs the window's own transform,
    // whereas the nine-slice already lives in the parent's space. Starting from depth 3, nested
    // windows are asked with 2, 1 and 0; at 0 a window still offers its own background but looks
    // no further inside.
    if (depth > 0 && coverInside(this, inner, depth - 1) && through(getNodeToParentTransform(), inner, inner) &&
        (!found || inner.size.width * inner.size.height > rect.size.width * rect.size.height)) {
        rect = inner;
        found = true;
    }
    return found;
}

void LWindow::doVisit() {
    const Vec2& pos = getPosition();
    if (background9_) {
        placeBackground9();
        // Drawn before Node::visit() so that the children end up on top.
        background9_->visit();
    } else if (background_) {
        if (background_->getPosition() != pos) background_->setPosition(pos);
        background_->visit();
    }
    engine::Node::visit();
}

// ---- backgrounds ----------------------------------------------------------------------------

bool LWindow::setFileName(const char* file) {
    // A null name is stored as an empty string, since std::string can't be built from null. The
    // name is recorded even when loading fails.
    fileName_ = file ? file : "";
    engine::safeRelease(background_);
    bool loaded = false;
    background_ = createImage(file, &loaded, getContentSize());
    if (!background_) return false;
    background_->setAnchorPoint(getAnchorPoint());
    background_->setScaleX(getScaleX());
    background_->setScaleY(getScaleY());
    // An image may exist without having loaded; it stays as the background, but the window keeps
    // its size.
    if (!loaded) return false;
    engine::Size size = background_->getContentSize();
    if (fitScreen_) {
        background_->setScaleX(getScaleX() * g_fitRateX);
        background_->setScaleY(getScaleY() * g_fitRateY);
        // In fit-screen mode the content size includes the scale and the rates: a 480 x 270 image
        // at scale 1 with both rates 2 gives 960 x 540. Without it, the window takes the bare
        // image size.
        size = engine::Size(size.width * getScaleX() * g_fitRateX, size.height * getScaleY() * g_fitRateY);
    }
    setContentSize(size);
    return true;
}

void LWindow::setFileName9(const char* file, const engine::Rect& imgRect, const engine::Rect& capInsets) {
    engine::safeRelease(background9_);
    // A null or empty name only drops the old nine-slice.
    if (!file || !*file) return;
    background9_ = engine::Scale9Sprite::create(file, imgRect, capInsets);
    if (!background9_) return;
    // placeBackground9() computes a top-left corner, so its position is right only with this
    // anchor.
    background9_->setAnchorPoint(Vec2(0, 1));
    background9_->retain();
}

void LWindow::setFitScreen(bool fit) {
    // Rescales the plain background only. The content size is worked out in setFileName(), so set
    // the mode before loading the image if the size should follow.
    fitScreen_ = fit;
    if (!background_) return;
    background_->setScaleX(fit ? getScaleX() * g_fitRateX : getScaleX());
    background_->setScaleY(fit ? getScaleY() * g_fitRateY : getScaleY());
}

// ---- keeping the backgrounds in step --------------------------------------------------------

void LWindow::setScaleX(float scaleX) {
    LControl::setScaleX(scaleX);
    // Only the background that gets drawn follows the scale; rotation, skew and opacity go to
    // both.
    if (background9_)
        background9_->setScaleX(scaleX);
    else if (background_)
        background_->setScaleX(scaleX);
}

void LWindow::setScaleY(float scaleY) {
    LControl::setScaleY(scaleY);
    if (background9_)
        background9_->setScaleY(scaleY);
    else if (background_)
        background_->setScaleY(scaleY);
}

void LWindow::setScale(float scale) {
    LControl::setScale(scale);
    if (background9_)
        background9_->setScale(scale);
    else if (background_)
        background_->setScale(scale);
}

void LWindow::setSkewX(float degrees) {
    LControl::setSkewX(degrees);
    if (background_) background_->setSkewX(degrees);
    if (background9_) background9_->setSkewX(degrees);
}

void LWindow::setSkewY(float degrees) {
    LControl::setSkewY(degrees);
    if (background_) background_->setSkewY(degrees);
    if (background9_) background9_->setSkewY(degrees);
}

void LWindow::setRotation(float degrees) {
    LControl::setRotation(degrees);
    if (background_) background_->setRotation(degrees);
    if (background9_) background9_->setRotation(degrees);
}

void LWindow::setAnchorPoint(const Vec2& anchor) {
    LControl::setAnchorPoint(anchor);
    if (background_) background_->setAnchorPoint(anchor);
    if (background9_) background9_->setAnchorPoint(anchor);
}

void LWindow::setColor(const engine::Color3B& color) {
    LControl::setColor(color);
    if (background9_)
        background9_->setColor(color);
    else if (background_)
        background_->setColor(color);
}

void LWindow::setOpacity(uint8_t opacity) {
    LControl::setOpacity(opacity);
    if (background_) background_->setOpacity(opacity);
    if (background9_) background9_->setOpacity(opacity);
}

void LWindow::setGrayScale(bool grey) {
    if (background_) background_->setGrayScale(grey);
    if (background9_) background9_->setGrayScale(grey);
    LControl::setGrayScale(grey);
}

bool LWindow::isGrayScale() { return background_ ? background_->isGrayScale() : false; }

void LWindow::dark(bool on) {
    // The modal window keeps its brightness while the windows around it are darkened.
    if (getModalWindow() == this) return;
    LControl::dark(on);
    engine::Node* bg = background9_ ? static_cast<engine::Node*>(background9_) : background_;
    // The tint goes straight to the background and leaves color_ alone here, so switching off can
    // restore the window's colour from it.
    if (bg) bg->setColor(on ? kDarkColor : color_);
}

void LWindow::doUpdate(float seconds) {
    // Being outside the tree, the sprite gets its update from here.
    if (background_) background_->update(seconds);
}

// ---- visibility and modal -------------------------------------------------------------------

void LWindow::setVisible(bool visible) {
    // Tested before the base call, while isVisible() still gives the old state. Hiding a window
    // that is already hidden does not clear the modal window.
    if (isVisible() && getModalWindow() == this && !visible) setModalWindow(nullptr);
    LControl::setVisible(visible);
}

void LWindow::showModal() {
    setModalWindow(this);
    setVisible(true);
}

// ---- dragging -------------------------------------------------------------------------------

void LWindow::select() { LControl::select(); }

void LWindow::unselect() {
    LControl::unselect();
    grabPoint_ = Vec2();
}

void LWindow::doTouchBegan(const Vec2& local) { grabPoint_ = local; }

void LWindow::doTouchMove(const Vec2& local) {
    if (!floating_) return;
    // The grabbed spot stays under the finger.
    setPosition(getPosition() + (local - grabPoint_));
}

// ---- layout ---------------------------------------------------------------------------------

void LWindow::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    // Without a section nothing is read, not even the base keys.
    if (!section) return;
    // Base keys come first, because setFileName() copies the current scale and anchor to the image
    // and then sets the content size from it.
    LControl::readFromPlist(dict, key);
    std::string file9 = LPlistReader::getString(*section, "filename9");
    // A nine-slice name wins, and "filename" is then not read at all.
    if (!file9.empty()) {
        setFileName9(file9.c_str(), LPlistReader::getRect(*section, "imgRect"),
                     LPlistReader::getRect(*section, "inRect"));
    } else {
        std::string file = LPlistReader::getString(*section, "filename");
        if (!file.empty()) setFileName(file.c_str());
    }
    // Without the key, the present floating state is kept.
    if (LPlistReader::contains(*section, "floating")) setFloating(LPlistReader::getFlag(*section, "floating"));
}
