#include "LLabelTTF.h"

#include <cstdio>
#include <vector>

#include "CreateHeld.h"
#include "LPlistReader.h"
#include "StringUtil.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

using engine::Vec2;

namespace {
const engine::Color3B kDarkColor(192, 192, 192);

bool isBlack(const engine::Color3B& c) { return c.r == 0 && c.g == 0 && c.b == 0; }

engine::AffineTransform translation(float x, float y) {
    engine::AffineTransform t;
    t.tx = x;
    t.ty = y;
    return t;
}
}  // namespace

LLabelTTF* LLabelTTF::create() {
    return createHeld<LLabelTTF>();
}

LLabelTTF* LLabelTTF::create(const char* text, const char* fontName, float fontSize) {
    LLabelTTF* c = create();
    if (!c) return nullptr;
    c->setCaption(text, false);
    c->setFontName(fontName);
    c->setFontSize(fontSize);
    return c;
}

LLabelTTF::LLabelTTF() {
    label_ = engine::Label::create("", "sans", 24);
    if (label_) {
        label_->retain();
        label_->setAnchorPoint(Vec2(0, 0));
        label_->setVerticalAlignment(engine::TextVAlign::CENTER);
    }
    setCanTouch(false);
}

LLabelTTF::~LLabelTTF() { engine::safeRelease(label_); }

// ---- text -----------------------------------------------------------------------------------

void LLabelTTF::setCaption(const char* text, bool fit) {
    if (!label_) return;
    std::string all = text ? text : "";
    // No fit width configured: nothing to cut to.
    if (!fit || fitWidth_ <= 0) {
        label_->setString(all);
        return;
    }
    // Measured on one line: with a box set, the label's own size is the box, not the text.
    const std::string& font = label_->getFontName();
    float size = label_->getFontSize();
    // A longer prefix is never narrower: the text is measured once when it fits whole, else cut
    // at the longest fitting prefix found by halving (the pieces as parseUTF8 gives them).
    const std::vector<std::string> chars = parseUTF8(all);
    std::string joined;
    std::vector<size_t> ends(chars.size() + 1, 0);   // byte length of the first n characters
    for (size_t i = 0; i < chars.size(); ++i) {
        joined += chars[i];
        ends[i + 1] = joined.size();
    }
    if (engine::Label::measureText(joined, font, size).width <= fitWidth_) {
        label_->setString(joined);
        return;
    }
    size_t fits = 0, over = chars.size();   // prefix(fits) fits, prefix(over) does not
    while (over - fits > 1) {
        const size_t mid = fits + (over - fits) / 2;
        if (engine::Label::measureText(joined.substr(0, ends[mid]), font, size).width > fitWidth_)
            over = mid;
        else
            fits = mid;
    }
    label_->setString(joined.substr(0, ends[fits]));
}

void LLabelTTF::setIntCaption(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", n);
    setCaption(buf, false);
}

const char* LLabelTTF::getCaption() const { return label_ ? label_->getString().c_str() : nullptr; }

void LLabelTTF::setFontName(const char* name) {
    if (label_ && name && *name) label_->setFontName(name);
}

void LLabelTTF::setFontSize(float size) {
    if (label_) label_->setFontSize(size);
}

void LLabelTTF::setDimensions(const engine::Size& dimensions) {
    if (label_) label_->setDimensions(dimensions);
}

void LLabelTTF::setAlignment(ALIGNMENT alignment) {
    if (!label_) return;
    alignment_ = alignment;
    const engine::Size box = engine::Node::getContentSize();
    switch (alignment) {
    case ALIGNMENT_LEFT:
        label_->setHorizontalAlignment(engine::TextHAlign::LEFT);
        label_->setAnchorPoint(Vec2(0, 0));
        break;
    case ALIGNMENT_CENTER:
        label_->setHorizontalAlignment(engine::TextHAlign::CENTER);
        label_->setAnchorPoint(Vec2(0.5f, 0));
        label_->setDimensions(box);
        label_->setContentSize(box);
        break;
    case ALIGNMENT_RIGHT:
        // The text can only stand against the right edge of a box it is laid out in.
        label_->setHorizontalAlignment(engine::TextHAlign::RIGHT);
        label_->setAnchorPoint(Vec2(1, 0));
        label_->setDimensions(box);
        label_->setContentSize(box);
        break;
    default:
        break;
    }
}

void LLabelTTF::setStressColor(const engine::Color3B& color) { stressColor_ = color; }

// ---- drawing --------------------------------------------------------------------------------

void LLabelTTF::doDraw() {
    if (!label_) return;
    // Drawn in the control's own coordinates: its origin is the control's world position.
    engine::Renderer* r = engine::Renderer::current();
    if (!isBlack(stressColor_)) {
        const engine::Color3B text = label_->getColor();
        label_->setColor(stressColor_);
        static const Vec2 kOffsets[] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
        for (const Vec2& o : kOffsets) {
            r->pushTransform(translation(o.x, o.y));
            label_->draw();
            r->popTransform();
        }
        // Back to the text's own colour (the darkened one while dark).
        label_->setColor(text);
    }
    label_->draw();
}

void LLabelTTF::doUpdate(float seconds) {
    if (label_) label_->update(seconds);
}

// ---- node -----------------------------------------------------------------------------------

void LLabelTTF::setContentSize(const engine::Size& size) {
    LControl::setContentSize(size);
    if (label_) label_->setContentSize(size);
}

engine::Size LLabelTTF::getContentSize() const {
    return label_ ? label_->getContentSize() : engine::Node::getContentSize();
}

void LLabelTTF::setScaleX(float v) {
    LControl::setScaleX(v);
    if (label_) label_->setScaleX(v);
}
void LLabelTTF::setScaleY(float v) {
    LControl::setScaleY(v);
    if (label_) label_->setScaleY(v);
}
void LLabelTTF::setScale(float v) {
    LControl::setScale(v);
    if (label_) label_->setScale(v);
}
void LLabelTTF::setSkewX(float v) {
    LControl::setSkewX(v);
    if (label_) label_->setSkewX(v);
}
void LLabelTTF::setSkewY(float v) {
    LControl::setSkewY(v);
    if (label_) label_->setSkewY(v);
}
void LLabelTTF::setRotation(float v) {
    LControl::setRotation(v);
    if (label_) label_->setRotation(v);
}

void LLabelTTF::setOpacity(uint8_t opacity) {
    LControl::setOpacity(opacity);
    if (label_) label_->setOpacity(opacity);
}

void LLabelTTF::setColor(const engine::Color3B& color) {
    LControl::setColor(color);
    if (label_) label_->setColor(color);
}

void LLabelTTF::dark(bool on) {
    LControl::dark(on);
    if (label_) label_->setColor(on ? MulCcc3(color_, kDarkColor) : color_);
}

void LLabelTTF::setGrayScale(bool grey) {
    gray_ = grey;
    if (label_) label_->setGrayScale(grey);
    LControl::setGrayScale(grey);
}

// ---- layout ---------------------------------------------------------------------------------

void LLabelTTF::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return;
    LControl::readFromPlist(dict, key);
    if (LPlistReader::has(*section, "fontcolor")) setColor(LPlistReader::getColor(*section, "fontcolor"));
    if (LPlistReader::has(*section, "stresscolor")) setStressColor(LPlistReader::getColor(*section, "stresscolor"));
    int fontSize = LPlistReader::getInt(*section, "fontsize");
    if (fontSize > 0) setFontSize(static_cast<float>(fontSize));
    if (LPlistReader::has(*section, "align")) {
        engine::Size size;
        if (LPlistReader::readSize(*section, "size", size)) setContentSize(size);
        int align = LPlistReader::getInt(*section, "align");
        // Only the three alignments there are: any other number would not be an ALIGNMENT.
        if (align >= ALIGNMENT_LEFT && align <= ALIGNMENT_RIGHT)
            setAlignment(static_cast<ALIGNMENT>(align));
        else
            engine::log("LLabelTTF \"%s\": alignment %d is none of 0, 1, 2; left as it was", key, align);
        if (label_)
            label_->setDimensions(align == 1 || align == 2 ? engine::Node::getContentSize() : engine::Size());
    }
    std::string font = LPlistReader::getString(*section, "fontName");
    if (!font.empty()) setFontName(font.c_str());
    // The configured width (the inner label's size follows its text once that changes).
    // A width no int holds (or not a number) fits nothing: the whole text shows.
    const float width = engine::Node::getContentSize().width;
    fitWidth_ = width > 0 && width < 2147483520.f ? static_cast<int>(width) : 0;
}
