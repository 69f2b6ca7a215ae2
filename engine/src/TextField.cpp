// Input-method text field.
#include "engine/TextField.h"

#include "TextUtf8.h"

namespace engine {

TextField::TextField() = default;
TextField::~TextField() = default;

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, float fontSize) {
    return create(placeholder, Size(), TextHAlign::LEFT, fontName, fontSize);
}

TextField* TextField::create(const std::string& placeholder, const Size& dimensions, TextHAlign align,
                             const std::string& fontName, float fontSize) {
    auto* f = new TextField();
    if (!f->initWithPlaceHolder(placeholder, dimensions, align, fontName, fontSize)) {
        delete f;
        return nullptr;
    }
    f->autorelease();
    return f;
}

bool TextField::initWithPlaceHolder(const std::string& placeholder, const Size& dimensions, TextHAlign align,
                                    const std::string& fontName, float fontSize) {
    // The label starts empty; showText() then puts the placeholder in it.
    if (!Label::initWithString("", fontName, fontSize, dimensions, align, TextVAlign::TOP)) return false;
    placeholder_ = placeholder;
    showText();
    return true;
}

// Brings the label in line with the field after a change. The typed text lives in inputText_,
// while the label's string may be the placeholder, so the two must not be confused.
void TextField::showText() {
    const bool empty = inputText_.empty();
    Color3B glyph = empty ? placeholderColor_ : Color3B(255, 255, 255);
    const std::string& shown = empty ? placeholder_ : inputText_;
    if (glyph != glyphColor_) {
        glyphColor_ = glyph;
        // The colour can change while the string stays the same, as in setPlaceHolderColor(), so
        // it marks the label itself.
        dirty_ = true;
    }
    Label::setString(shown);
}

// Replaces the text without asking the delegate; an empty text brings the placeholder back.
void TextField::setString(const std::string& text) {
    inputText_ = text;
    showText();
}

// Counts characters of the typed text, not bytes; the placeholder doesn't count.
size_t TextField::getCharCount() const { return utf8::count(inputText_); }

void TextField::setPlaceHolder(const std::string& placeholder) {
    placeholder_ = placeholder;
    showText();
}

void TextField::setPlaceHolderColor(const Color3B& color) {
    placeholderColor_ = color;
    showText();
}

bool TextField::attachWithIME() { return IMEDispatcher::getInstance()->attach(this); }

bool TextField::detachWithIME() { return IMEDispatcher::getInstance()->detach(this); }

bool TextField::isAttachedWithIME() const { return IMEDispatcher::getInstance()->isAttached(this); }

bool TextField::canAttachWithIME() {
    // A delegate answers true to refuse, hence the negation; without one the request is granted.
    return delegate_ ? !delegate_->onTextFieldAttachWithIME(this) : true;
}

bool TextField::canDetachWithIME() {
    return delegate_ ? !delegate_->onTextFieldDetachWithIME(this) : true;
}

void TextField::insertText(const char* text, size_t length) {
    if (!text || length == 0) return;
    retain();   // a delegate may drop the field from its parent meanwhile
    std::string s(text, length);
    size_t nl = s.find('\n');
    // Takes the text up to the first newline, or all of it if there is none. From "ab\ncd" the
    // field inserts "ab" and then handles the return key; the rest is not used.
    std::string head = s.substr(0, nl);
    if (!head.empty()) {
        // The delegate returns true when it has dealt with the text itself, and then the field
        // stays unchanged.
        if (!delegate_ || !delegate_->onTextFieldInsertText(this, head.data(), head.size())) {
            inputText_ += head;
            showText();
        }
    }
    if (nl != std::string::npos) {
        // The return key: the keyboard closes unless the delegate takes it.
        if (!delegate_ || !delegate_->onTextFieldInsertText(this, "\n", 1)) detachWithIME();
    }
    // Must come last: it may drop the final reference and destroy the field.
    release();
}

void TextField::deleteBackward() {
    if (inputText_.empty()) return;
    retain();
    // A copy, so the pointer given to the delegate stays valid even if the delegate changes the
    // field's text.
    const std::string before = inputText_;
    const size_t n = utf8::lastCharLength(before);
    if (!delegate_ || !delegate_->onTextFieldDeleteBackward(this, before.data() + before.size() - n, n)) {
        // Removes a whole character: "a" followed by a two-byte letter is 3 bytes long, and 1 byte
        // remains.
        setString(before.substr(0, before.size() - n));
    }
    release();
}

} // namespace engine
