// Native-style edit box.
#include "engine/EditBox.h"

#include <algorithm>

#include "TextUtf8.h"
#include "engine/Label.h"
#include "engine/Scale9Sprite.h"

namespace engine {

namespace {
// Space kept clear at the left and right of the text: a box 200 wide gets a label 188 wide.
constexpr float kPadding = 6;
} // namespace

EditBox::EditBox() = default;

EditBox::~EditBox() {
    if (registered_) TouchDispatcher::getInstance()->removeDelegate(this);
}

EditBox* EditBox::create(const Size& size, Scale9Sprite* background) {
    auto* box = new EditBox();
    if (!box->initWithSize(size, background)) {
        // The box has not reached the autorelease pool yet, so a failed one is deleted directly.
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

EditBox* EditBox::create(const Size& size, const std::string& backgroundFile) {
    return create(size, backgroundFile.empty() ? nullptr : Scale9Sprite::create(backgroundFile));
}

bool EditBox::initWithSize(const Size& size, Scale9Sprite* background) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    if (background) {
        background_ = background;
        background_->setAnchorPoint(Vec2(0, 0));
        background_->setPosition(Vec2(0, 0));
        // Z order -1 puts the background under the label, which is added at 1.
        addChild(background_, -1);
    }
    label_ = Label::create("", fontName_, fontSize_, Size(), TextHAlign::LEFT, TextVAlign::CENTER);
    if (!label_) return false;
    label_->setAnchorPoint(Vec2(0, 0));
    label_->setPosition(Vec2(kPadding, 0));
    addChild(label_, 1);
    // Set once both children exist, because the override below passes the size on to them.
    setContentSize(size);
    showText();
    return true;
}

void EditBox::setContentSize(const Size& size) {
    Node::setContentSize(size);
    if (background_) background_->setPreferredSize(size);
    // Clamped at 0, so a box narrower than 12 does not hand the label a negative width.
    if (label_) label_->setDimensions(Size(std::max(0.0f, size.width - 2 * kPadding), size.height));
}

// The one place that chooses what the label shows, so setters that affect it call here. An empty
// text shows the placeholder in its own colour, even in password mode. A password shows one star
// per character, not per byte: a two-byte accented letter and a digit make two stars.
void EditBox::showText() {
    if (!label_) return;
    if (text_.empty()) {
        label_->setString(placeholder_);
        label_->setColor(placeholderColor_);
    } else {
        label_->setString(password_ ? std::string(utf8::count(text_), '*') : text_);
        label_->setColor(fontColor_);
    }
}

void EditBox::setText(const std::string& text) {
    text_ = text;
    showText();
}

void EditBox::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    showText();
}

void EditBox::setFont(const std::string& fontName, float fontSize) {
    setFontName(fontName);
    setFontSize(fontSize);
}

void EditBox::setFontName(const std::string& fontName) {
    fontName_ = fontName;
    if (label_) label_->setFontName(fontName);
}

void EditBox::setFontSize(float fontSize) {
    // Written as a negated test so that NaN is refused along with zero and negative sizes.
    if (!(fontSize > 0)) return;
    fontSize_ = fontSize;
    if (label_) label_->setFontSize(fontSize);
}

void EditBox::setFontColor(const Color3B& color) {
    fontColor_ = color;
    showText();
}

void EditBox::setPlaceholderFontColor(const Color3B& color) {
    placeholderColor_ = color;
    showText();
}

void EditBox::setPasswordMode(bool on) {
    password_ = on;
    showText();
}

void EditBox::setTouchPriority(int priority) {
    touchPriority_ = priority;
    // Before onEnter there is nothing registered to change; the stored value is used when the box
    // registers.
    if (registered_) TouchDispatcher::getInstance()->setPriority(this, priority);
}

void EditBox::onEnter() {
    Node::onEnter();
    TouchDispatcher::getInstance()->addDelegate(this, touchPriority_, true);
    registered_ = true;
}

// Touches are given up first, then any open keyboard, so that neither dispatcher goes on serving a
// box that has left the stage.
void EditBox::onExit() {
    if (registered_) TouchDispatcher::getInstance()->removeDelegate(this);
    registered_ = false;
    if (editing_) closeKeyboard();
    Node::onExit();
}

// Visible means the whole parent chain is visible, since a hidden ancestor hides the box too. The
// point is then tested in the box's own space, so moved, scaled or rotated boxes need no special
// case.
bool EditBox::hitTest(const Vec2& worldPoint) const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    Vec2 p = convertToNodeSpace(worldPoint);
    return Rect(Vec2(), getContentSize()).containsPoint(p);
}

bool EditBox::ccTouchBegan(Touch* touch) {
    // A touch that starts on the box is claimed here, but editing begins only when it also ends on
    // the box, so dragging off cancels the tap.
    if (hitTest(touch->getLocation())) return true;
    // A tap elsewhere ends editing and goes on to whoever is under it.
    if (editing_) closeKeyboard();
    return false;
}

void EditBox::ccTouchEnded(Touch* touch) {
    if (hitTest(touch->getLocation())) openKeyboard();
}

void EditBox::openKeyboard() {
    if (editing_) return;
    IMEDispatcher::getInstance()->attach(this);
}

void EditBox::closeKeyboard() {
    // editing_ is not touched here; it changes in the attach and detach callbacks, which also tell
    // the delegate.
    IMEDispatcher::getInstance()->detach(this);
}

void EditBox::didAttachWithIME() {
    editing_ = true;
    if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::didDetachWithIME() {
    editing_ = false;
    if (delegate_) delegate_->editBoxEditingDidEnd(this);
}

// Takes typed text up to the first newline, which acts as Return; whatever follows it is dropped.
// With "abc" in the box and a maxLength_ of 5, "defg\nx" leaves "abcde", reports one change, then
// closes the keyboard and reports the return.
void EditBox::insertText(const char* text, size_t length) {
    if (!text || length == 0) return;
    // A delegate callback may drop the last outside reference; this one keeps the box alive to the
    // end of the method.
    retain();
    std::string s(text, length);
    size_t nl = s.find('\n');
    // Without a newline nl is npos, and substr then takes the whole string.
    std::string head = s.substr(0, nl);
    bool changed = false;
    size_t count = utf8::count(text_);
    for (const auto& ch : utf8::split(head)) {
        // The limit counts characters, and zero or less means no limit. Adding whole characters
        // keeps a multi-byte one from being cut in half.
        if (maxLength_ > 0 && count >= size_t(maxLength_)) break;
        if (ch == "\r") continue;
        text_ += ch;
        ++count;
        changed = true;
    }
    if (changed) {
        showText();
        if (delegate_) delegate_->editBoxTextChanged(this, text_);
    }
    // Runs even if no character was added, so Return works in an empty or full box.
    if (nl != std::string::npos) {
        closeKeyboard();
        if (delegate_) delegate_->editBoxReturn(this);
    }
    release();
}

void EditBox::deleteBackward() {
    if (text_.empty()) return;
    // Removes the last character with all its bytes, so the text stays valid UTF-8.
    text_.resize(text_.size() - utf8::lastCharLength(text_));
    showText();
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

void EditBox::keyboardWillHide() {
    if (editing_) closeKeyboard();
}

} // namespace engine
