/*
 * Draws its text through a label that is not added as a child, so visit() has to place and draw
 * it, and the setters copy scale, skew, rotation and opacity onto it. The alignment takes effect
 * at the next visit(), which shifts the label within the control's box. Colours go through
 * setColor() except in dark(), which tints the label alone. The label may be null if the engine
 * makes none, so it is tested before use.
 */
#include "LLabelBMFont.h"

#include <string>

#include "CreateHeld.h"
#include "LPlistReader.h"
#include "engine/LabelBMFont.h"

using engine::Vec2;

namespace {
const engine::Color3B kDarkColor(192, 192, 192);
}

LLabelBMFont* LLabelBMFont::create() {
    return createHeld<LLabelBMFont>();
}

LLabelBMFont* LLabelBMFont::create(const char* text, const char* fontFile, float size) {
    LLabelBMFont* c = create();
    if (!c) return nullptr;
    c->setFontName(fontFile);
    c->setCaption(text);
    c->setFontSize(size);
    return c;
}

LLabelBMFont::LLabelBMFont() {
    label_ = engine::LabelBMFont::create();
    if (label_) {
        label_->retain();
        label_->setAnchorPoint(Vec2(0, 0));
    }
    // normalColor_ is still white at this point, so the label starts out white.
    setColor(engine::Color3B(255, 255, 255));
    setCanTouch(false);
}

LLabelBMFont::~LLabelBMFont() { engine::safeRelease(label_); }

// ---- text -----------------------------------------------------------------------------------

void LLabelBMFont::setCaption(const char* text) {
    if (label_) label_->setString(text ? text : "");
}

const char* LLabelBMFont::getCaption() const { return label_ ? label_->getString().c_str() : nullptr; }

void LLabelBMFont::setFontName(const char* fontFile) {
    // A null or empty name keeps the current font.
    if (label_ && fontFile && *fontFile) label_->setFntFile(fontFile);
}

void LLabelBMFont::setNormalColor(const engine::Color3B& color) {
    // Must be stored before the setColor() call. If the normal colour was red and white is now
    // asked for, the other order would turn that white back into red.
    normalColor_ = color;
    setColor(color);
}

void LLabelBMFont::setColor(const engine::Color3B& color) {
    // Only exact white is swapped. With a normal colour of (255, 200, 0), white shows (255, 200,
    // 0), while (255, 255, 254) is shown as it is and leaves the normal colour alone.
    const bool white = color.r == 255 && color.g == 255 && color.b == 255;
    const engine::Color3B shown = white ? normalColor_ : color;
    LControl::setColor(shown);
    if (label_) label_->setColor(shown);
}

// ---- drawing --------------------------------------------------------------------------------

void LLabelBMFont::visit() {
    if (!isVisible()) return;
    LControl::visit();
    if (!label_) return;
    float dx = 0;
    // The free width beside the text: a box of 200 and a text of 120 leave 80, so centring shifts
    // by 40 and right alignment by 80. A text of 240 gives -40, and centred it sticks out by 20 on
    // both sides.
    const float room = engine::Node::getContentSize().width - label_->getContentSize().width;
    if (alignment_ == ALIGNMENT_CENTER) dx = room / 2;
    else if (alignment_ == ALIGNMENT_RIGHT) dx = room;
    Vec2 want(getPosition().x + dx, getPosition().y);
    // Written only when it differs, so a label at rest is not moved on every frame.
    if (label_->getPosition() != want) label_->setPosition(want);
    label_->visit();
}

void LLabelBMFont::doUpdate(float seconds) {
    if (label_) label_->update(seconds);
}

void LLabelBMFont::dark(bool on) {
    LControl::dark(on);
    // Set on the label directly: through setColor() the darkened colour would also go to the
    // control, and dark(false) needs the original there.
    if (label_) label_->setColor(on ? MulCcc3(color_, kDarkColor) : color_);
}

void LLabelBMFont::setGrayScale(bool grey) {
    gray_ = grey;
    if (label_) label_->setGrayScale(grey);
    LControl::setGrayScale(grey);
}

// ---- node -----------------------------------------------------------------------------------

void LLabelBMFont::setContentSize(const engine::Size& size) { LControl::setContentSize(size); }

engine::Size LLabelBMFont::getContentSize() const {
    // A size given to setContentSize() therefore reads back only under centre or right alignment.
    // Code that needs the box itself asks engine::Node, as visit() does.
    if (label_ && alignment_ == ALIGNMENT_LEFT) return label_->getContentSize();
    return engine::Node::getContentSize();
}

void LLabelBMFont::setOpacity(uint8_t opacity) {
    LControl::setOpacity(opacity);
    if (label_) label_->setOpacity(opacity);
}

void LLabelBMFont::setScaleX(float v) {
    LControl::setScaleX(v);
    if (label_) label_->setScaleX(v);
}
void LLabelBMFont::setScaleY(float v) {
    LControl::setScaleY(v);
    if (label_) label_->setScaleY(v);
}
void LLabelBMFont::setScale(float v) {
    LControl::setScale(v);
    if (label_) label_->setScale(v);
}
void LLabelBMFont::setSkewX(float v) {
    LControl::setSkewX(v);
    if (label_) label_->setSkewX(v);
}
void LLabelBMFont::setSkewY(float v) {
    LControl::setSkewY(v);
    if (label_) label_->setSkewY(v);
}
void LLabelBMFont::setRotation(float v) {
    LControl::setRotation(v);
    if (label_) label_->setRotation(v);
}

// ---- layout ---------------------------------------------------------------------------------

void LLabelBMFont::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return;
    LControl::readFromPlist(dict, key);
    // Stored as the normal colour, so a later setColor() with white returns to the colour from the
    // layout.
    if (LPlistReader::has(*section, "fontcolor")) setNormalColor(LPlistReader::getColor(*section, "fontcolor"));
    std::string font = LPlistReader::getString(*section, "fontname");
    if (!font.empty()) setFontName(font.c_str());
    if (LPlistReader::has(*section, "align"))
        setAlignment(static_cast<ALIGNMENT>(LPlistReader::getInt(*section, "align")));
}
