#pragma once
// System-font text label. Every font name ("sans", "Arial", "宋体", "Helvetica-Bold", ...) maps
// to the installed CJK font; a name that is itself a font file found by FileUtils (.ttf, .ttc,
// .otf) is used as is. The text is drawn white into a texture and tinted by the node's colour,
// so colour and opacity changes cost nothing; the texture is made again (lazily, at the next
// draw) only when the text, font, size, dimensions or alignment change. Grey-scale drawing
// comes from the sprite base. Anchor (0.5, 0.5) as for sprites.
//
// Layout: lines break at "\n" and, when the dimensions have a width, wrap to that width
// (between words where there is a space, else between characters). Content size = dimensions
// when set (a zero height grows to the text), else the measured text.
#include <string>
#include "engine/Sprite.h"

namespace engine {

enum class TextHAlign { LEFT = 0, CENTER = 1, RIGHT = 2 };
enum class TextVAlign { TOP = 0, CENTER = 1, BOTTOM = 2 };

class Label : public Sprite {
public:
    static Label* create();
    static Label* create(const std::string& text, const std::string& fontName, float fontSize,
                         const Size& dimensions = Size(), TextHAlign hAlign = TextHAlign::LEFT,
                         TextVAlign vAlign = TextVAlign::TOP);
    ~Label() override;

    virtual void setString(const std::string& text);
    virtual const std::string& getString() const { return text_; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    // Zero = natural size.
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlign a);
    TextHAlign getHorizontalAlignment() const { return hAlign_; }
    void setVerticalAlignment(TextVAlign a);
    TextVAlign getVerticalAlignment() const { return vAlign_; }

    // Size the text takes (before dimensions), in points.
    const Size& getTextSize() const { return textSize_; }
    // Draws the pending texture now (normally done lazily on the next draw).
    void refresh();
    void draw() override;

    // Width and height of a text laid out on one line per "\n" (no wrapping).
    static Size measureText(const std::string& text, const std::string& fontName, float fontSize);
    // Height of one line of the font.
    static float lineHeight(const std::string& fontName, float fontSize);
    // The font file every system-font name maps to ("" when none is installed).
    static const std::string& defaultFontPath();

protected:
    Label();
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions, TextHAlign hAlign, TextVAlign vAlign);
    // Measures and marks the texture for drawing again.
    void relayout();
    std::string text_;
    std::string fontName_ = "sans";
    float fontSize_ = 24;
    Size dimensions_;
    TextHAlign hAlign_ = TextHAlign::LEFT;
    TextVAlign vAlign_ = TextVAlign::TOP;
    Size textSize_;
    Color3B glyphColor_{255, 255, 255};   // colour the glyphs are drawn in, before the tint
    bool dirty_ = true;
};

} // namespace engine
