/*
 * Keeps the typed text in text_ and pushes it, or its stars, to the engine label after each edit.
 * A tap that begins and ends inside the touch area leads to openIME(), which moves the shared
 * focus here; closeIME() gives the focus up and reports the change. Insertions and deletions
 * arrive through the delegate methods, which edit text_, refresh the label and then move the
 * cursor, in that order because the cursor follows the label's new width. Drawing and touches also
 * depend on the owner box having been drawn recently.
 */
#include "QVTextFieldTTF.h"

#include <vector>

#include "LControl.h"
#include "StringUtil.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

using engine::Vec2;

namespace {

// Shared by all fields and holds no reference, so the destructor must clear it when the focused
// field goes away.
QVTextFieldTTF* g_focusEditor = nullptr;

// Bytes of the last UTF-8 character of a text (1 for a stray byte).
size_t lastCharLength(const std::string& s) {
    if (s.empty()) return 0;
    size_t i = s.size() - 1;
    size_t cont = 0;
    // Steps back over at most three continuation bytes to the lead byte. For E4 B8 AD it stops at
    // E4 with cont 2; the lead asks for 3 bytes, which matches, so 3 is returned. A cut-off E4 B8
    // does not match and gives 1, so broken text can still be deleted byte by byte.
    while (i > 0 && cont < 3 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) {
        --i;
        ++cont;
    }
    unsigned char lead = static_cast<unsigned char>(s[i]);
    size_t want = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (want == cont + 1) return want;
    return 1;
}

// Length of the UTF-8 character starting at i (1 for a stray byte).
size_t charLengthAt(const std::string& s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text counts as a single byte, so callers never step
    // past the end and always advance.
    if (i + n > s.size()) return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

}  // namespace

// ---- creation -------------------------------------------------------------------------------

QVTextFieldTTF::QVTextFieldTTF() = default;

QVTextFieldTTF* QVTextFieldTTF::makeField(const char* placeholder, const char* fontName, float fontSize) {
    auto* f = new QVTextFieldTTF();
    if (!f->initWithPlaceHolder("", engine::Size(), engine::TextHAlign::LEFT, fontName ? fontName : "", fontSize)) {
        delete f;
        return nullptr;
    }
    // From here the autorelease pool owns the field, so a failing init() below returns null
    // without a delete, unlike the failure above.
    f->autorelease();
    if (placeholder && *placeholder) f->setPlaceHolder(placeholder);
    if (!f->init()) return nullptr;
    f->makeCursor(fontSize);
    f->setHorizontalAlignment(engine::TextHAlign::LEFT);
    return f;
}

QVTextFieldTTF* QVTextFieldTTF::textFieldWithPlaceHolder(const char* placeholder, const char* fontName,
                                                         float fontSize) {
    return makeField(placeholder, fontName, fontSize);
}

QVTextFieldTTF::~QVTextFieldTTF() {
    // init() registers the field before it enters a scene. One that never enters gets no onExit(),
    // so it is also removed here.
    engine::TouchDispatcher::getInstance()->removeDelegate(this);
    if (g_focusEditor == this) g_focusEditor = nullptr;
    if (cursor_) cursor_->stopAllActions();
    if (cursorBlink_) {
        cursorBlink_->release();
        cursorBlink_ = nullptr;
    }
}

bool QVTextFieldTTF::init() {
    maxLength_ = kDefaultMaxLength;
    registerTouch(kTouchPriority);
    setDelegate(this);
    return true;
}

void QVTextFieldTTF::makeCursor(float fontSize) {
    if (cursor_) {
        cursor_->stopAllActions();
        removeChild(cursor_, true);
        cursor_ = nullptr;
    }
    int h = fontSize >= 1 ? static_cast<int>(fontSize) : 1;
    // The bar is 4 pixels wide and as high as the whole part of the font size, at 4 bytes per
    // pixel: size 24.6 gives h 24 and 384 bytes. It is pure white so that setColor() can tint it
    // to exactly the text colour.
    std::vector<uint8_t> white(static_cast<size_t>(4 * h * 4), 255);
    engine::Texture* tex = engine::Texture::createWithRGBA(white.data(), 4, h);
    cursor_ = engine::Sprite::createWithTexture(tex);
    if (!cursor_) return;
    cursorStart_ = Vec2(0, getContentSize().height / 2);
    cursor_->setPosition(cursorStart_);
    cursor_->setVisible(false);
    cursor_->setColor(getColor());
    addChild(cursor_);
    if (!cursorBlink_) {
        cursorBlink_ = engine::RepeatForever::create(
            engine::Sequence::create(engine::FadeOut::create(0.25f), engine::FadeIn::create(0.25f)));
        cursorBlink_->retain();
    }
    // An action instance serves one target at a time, so the retained blink stays a template and
    // each new cursor runs its own clone.
    cursor_->runAction(cursorBlink_->clone());
}

void QVTextFieldTTF::setFieldFontSize(float size) {
    if (size <= 0) return;
    setFontSize(size);
    // makeCursor() leaves a hidden cursor at x 0, so the old visibility and x are saved here and
    // put back afterwards. The y is worked out again from the new text height.
    bool shown = cursor_ && cursor_->isVisible();
    float x = cursor_ ? cursor_->getPositionX() : 0;
    // A cursor of the same height stays (with its blink): layouts set the size on every read.
    const int h = size >= 1 ? static_cast<int>(size) : 1;
    if (cursor_ && static_cast<int>(cursor_->getContentSize().height) == h) cursor_->setColor(getColor());
    else makeCursor(size);
    if (cursor_) {
        cursor_->setPosition(Vec2(x, getContentSize().height / 2));
        cursor_->setVisible(shown);
    }
}

// ---- engine node ----------------------------------------------------------------------------

void QVTextFieldTTF::onEnter() { engine::TextField::onEnter(); }

void QVTextFieldTTF::onExit() {
    engine::TextField::onExit();
    // onEnter() does not register again, so a field put back into a scene needs another
    // registerTouch() before it takes touches.
    engine::TouchDispatcher::getInstance()->removeDelegate(this);
}

void QVTextFieldTTF::update(float seconds) {
    if (cursor_) cursor_->update(seconds);
    engine::TextField::update(seconds);
}

void QVTextFieldTTF::markOwnerDrawn() {
    ownerDrawnFrame_ = engine::Director::getInstance()->getFrameCount();
    ownerEverDrawn_ = true;
}

void QVTextFieldTTF::visit() {
    // A field whose box was not drawn (its window is hidden) is not drawn either.
    if (owner_) {
        unsigned long long frame = engine::Director::getInstance()->getFrameCount();
        // One frame of slack is allowed because the field may be visited before its owner within a
        // frame. An owner last drawn in frame 100 still lets the field draw in 101, but not in
        // 102. The separate flag is needed because the stored frame starts at 0, which would
        // otherwise pass in the first frames.
        if (!ownerEverDrawn_ || ownerDrawnFrame_ + 1 < frame) return;
    }
    engine::TextField::visit();
}

void QVTextFieldTTF::setColor(const engine::Color3B& color) {
    engine::TextField::setColor(color);
    if (cursor_) cursor_->setColor(color);
}

bool QVTextFieldTTF::isTouchRegistered() const {
    return engine::TouchDispatcher::getInstance()->hasDelegate(this);
}

void QVTextFieldTTF::registerTouch(int priority) {
    engine::TouchDispatcher::getInstance()->addDelegate(this, priority, false);
}

// ---- text -----------------------------------------------------------------------------------

int QVTextFieldTTF::gbkLength(const std::string& utf8) {
    // Example: "a" followed by one common Chinese character is 4 bytes in UTF-8 but counts 1 + 2 =
    // 3 here.
    int n = 0;
    size_t i = 0;
    while (i < utf8.size()) {
        size_t len = charLengthAt(utf8, i);
        if (len == 1) {
            n += 1;
        } else {
            // A character GBK cannot hold counts its UTF-8 bytes, never less than it could take.
            std::string g = u2g(utf8.substr(i, len));
            n += g.empty() ? static_cast<int>(len) : static_cast<int>(g.size());
        }
        i += len;
    }
    return n;
}

void QVTextFieldTTF::refreshDisplay() {
    engine::TextField::setString(password_ ? std::string(text_.size(), '*') : text_);
}

void QVTextFieldTTF::placeCursorAtEnd() {
    // With no typed text the label may be as wide as its placeholder, so the cursor goes to 0
    // instead of the content width.
    if (cursor_) cursor_->setPositionX(text_.empty() ? 0 : getContentSize().width);
}

void QVTextFieldTTF::setInputText(const std::string& text) {
    // The length limit is not applied here. A longer text stays whole until the next insertion,
    // which cuts it back.
    text_ = text;
    refreshDisplay();
}

void QVTextFieldTTF::setPassword(bool password) {
    password_ = password;
    // Switching the password mode off leaves the keyboard type as it is.
    if (password) setKeyboardType(engine::KEYBOARD_PASSWORD);
    refreshDisplay();
}

bool QVTextFieldTTF::onTextFieldInsertText(engine::TextField*, const char* text, size_t length) {
    if (!text || length == 0) return true;
    // A leading line break is the return key and closes the keyboard. One further in merely ends
    // the insertion: "ab\ncd" adds "ab" and the keyboard stays.
    if (text[0] == '\n') {
        closeIME(2);
        return true;
    }
    std::string inserted(text, length);
    size_t nl = inserted.find('\n');
    if (nl != std::string::npos) inserted.resize(nl);
    // With a limit of 4, "abc" plus a two-byte GBK character counts 5, so that whole character is
    // dropped again and "abc" remains.
    text_ += inserted;
    // The limit holds after the insertion: cut back whole characters until it fits.
    if (maxLength_ > 0) {
        while (!text_.empty() && gbkLength(text_) > maxLength_) text_.resize(text_.size() - lastCharLength(text_));
    }
    refreshDisplay();
    if (cursor_) cursor_->setPositionX(getContentSize().width);
    return true;
}

bool QVTextFieldTTF::onTextFieldDeleteBackward(engine::TextField*, const char*, size_t) {
    // One whole character of the typed text goes, also behind stars.
    if (!text_.empty()) text_.resize(text_.size() - lastCharLength(text_));
    refreshDisplay();
    placeCursorAtEnd();
    return true;
}

// ---- keyboard and focus ---------------------------------------------------------------------

QVTextFieldTTF* QVTextFieldTTF::getFocusEditor() { return g_focusEditor; }
void QVTextFieldTTF::setFocusEditor(QVTextFieldTTF* field) { g_focusEditor = field; }

void QVTextFieldTTF::openIME() {
    // The other field is closed before the focus moves, while it still counts as focused, so its
    // change callback runs.
    if (g_focusEditor && g_focusEditor != this) g_focusEditor->closeIME(3);
    if (cursor_) cursor_->setVisible(true);
    setKeyboardType(getKeyboardType());
    attachWithIME();
    g_focusEditor = this;
}

void QVTextFieldTTF::closeIME(int) {
    retain();  // a callback may drop the last outside reference
    if (cursor_) cursor_->setVisible(false);
    detachWithIME();
    if (g_focusEditor == this) {
        // Cleared before the callback, so a closeIME() made from inside it does not report the
        // change twice, and a field opened from inside it keeps the focus it has just taken.
        g_focusEditor = nullptr;
        onChanged(this);
    }
    release();
}

void QVTextFieldTTF::onChanged(QVTextFieldTTF* sender) { changeCallback_(sender); }

bool QVTextFieldTTF::onTextFieldAttachWithIME(engine::TextField*) {
    showCallback_(this);
    if (!text_.empty() && cursor_) cursor_->setPositionX(getContentSize().width);
    return false;
}

bool QVTextFieldTTF::onTextFieldDetachWithIME(engine::TextField*) {
    hideCallback_(this);
    return false;
}

void QVTextFieldTTF::keyboardWillHide() {
    // Every field hears the notice; only the one with the keyboard closes.
    if (g_focusEditor == this || isAttachedWithIME()) closeIME(4);
}

// ---- touches --------------------------------------------------------------------------------

bool QVTextFieldTTF::isShownOnScreen() const {
    // isVisible() is the node's own flag, so a hidden ancestor shows up only by walking the
    // parents. The owner has its own chain, checked below, because the field need not be its
    // child.
    for (const engine::Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    if (owner_) {
        for (const engine::Node* n = owner_; n; n = n->getParent())
            if (!n->isVisible()) return false;
        // A box inside a window the window manager no longer draws.
        unsigned long long frame = engine::Director::getInstance()->getFrameCount();
        if (!ownerEverDrawn_ || ownerDrawnFrame_ + 1 < frame) return false;
    }
    return true;
}

bool QVTextFieldTTF::inTouchArea(const Vec2& worldPoint) const {
    Vec2 local = convertToNodeSpace(worldPoint);
    // The content size is used only if both box sides are zero. Edges count as inside: with a
    // 200x30 box, (200, 30) hits and (201, 10) misses.
    engine::Size area = (boxSize_.width == 0 && boxSize_.height == 0) ? getContentSize() : boxSize_;
    return local.x >= 0 && local.y >= 0 && local.x <= area.width && local.y <= area.height;
}

bool QVTextFieldTTF::ccTouchBegan(engine::Touch* touch) {
    if (!isShownOnScreen()) return false;
    // The focused field refuses the touch, so tapping it again neither reopens nor closes its
    // keyboard.
    if (!inTouchArea(touch->getLocation()) || g_focusEditor == this) return false;
    LControl::setEditorHandleTouch(true);
    return true;
}

void QVTextFieldTTF::ccTouchEnded(engine::Touch* touch) {
    if (!isShownOnScreen()) return;
    // The finger may have left the area since the touch began. Ending outside calls closeIME(),
    // which for a field without focus hides the cursor and detaches but reports no change.
    if (inTouchArea(touch->getLocation()))
        openIME();
    else
        closeIME(5);
}

// ---- layout ---------------------------------------------------------------------------------

engine::ValueMap* QVTextFieldTTF::getSectionByKey(engine::ValueMap* dict, const char* key) {
    return LControl::getSectionByKey(dict, key);
}

void QVTextFieldTTF::readFromPlist(engine::ValueMap* dict, const char* key) { (void)getSectionByKey(dict, key); }
