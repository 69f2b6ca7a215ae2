#pragma once
// Bitmap-font label: a text drawn with the glyphs of a ".fnt" file (text format: info, common,
// page, char and kerning lines) cut from its page images. All glyphs are composed into one
// texture, tinted by the node's colour; grey-scale drawing comes from the sprite base.
// Content size = the laid-out text (lines at "\n", line height from the file).
// A missing or broken font file is logged once and shows nothing.
#include <memory>
#include <string>
#include "engine/Sprite.h"

namespace engine {

class LabelBMFont : public Sprite {
public:
    static LabelBMFont* create();
    static LabelBMFont* create(const std::string& text, const std::string& fntFile);
    // A label whose font is read from fntData, the text of a ".fnt" file, read as a font file is
    // but not cached and without its page images (the glyphs lay out and draw nothing).
    static LabelBMFont* createWithFontData(const std::string& text, const std::string& fntData);
    ~LabelBMFont() override;

    virtual void setString(const std::string& text);
    virtual const std::string& getString() const { return text_; }
    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return fntFile_; }
    // Draws the pending texture now (normally done lazily on the next draw).
    void refresh();
    void draw() override;

    // Drops the parsed fonts and page images (the labels already made keep theirs).
    static void purgeCachedData();

    // Parsed font data (internal to the engine).
    struct Font;

protected:
    LabelBMFont();
    bool initWithString(const std::string& text, const std::string& fntFile);
    void relayout();
    std::shared_ptr<Font> font_;   // parsed once per font file, shared between labels
    std::string text_;
    std::string fntFile_;
    bool dirty_ = true;
};

} // namespace engine
