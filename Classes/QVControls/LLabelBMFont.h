#pragma once
// A caption in a bitmap font (numbers on chips, gold amounts, counters). It owns one engine
// bitmap-font label, keeps a "normal" colour that a request for white stands for, and places
// the text left, centred or right within its own width. It takes no touches.
#include "LControl.h"
#include "LLabelTTF.h"

namespace engine {
class LabelBMFont;
}

class LLabelBMFont : public LControl {
public:
    static LLabelBMFont* create();
    static LLabelBMFont* create(const char* text, const char* fontFile, float size);
    LLabelBMFont();
    ~LLabelBMFont() override;

    // ---- engine node -----------------------------------------------------------------------
    using LControl::setScale;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    void setSkewX(float degrees) override;
    void setSkewY(float degrees) override;
    // The control's own size only (the box the text is aligned in).
    void setContentSize(const engine::Size& size) override;
    // Left alignment: the text's size; centre and right: the control's own size.
    engine::Size getContentSize() const override;
    void setRotation(float degrees) override;
    // The control's own drawing, then the text placed by the alignment.
    void visit() override;
    void setOpacity(uint8_t opacity) override;
    // White means the normal colour.
    void setColor(const engine::Color3B& color) override;

    // ---- control ---------------------------------------------------------------------------
    void doDraw() override {}
    void doUpdate(float seconds) override;
    void dark(bool on) override;
    // Base keys, "fontcolor" (the normal colour), "fontname", "align".
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    void setGrayScale(bool grey) override;
    bool isGrayScale() override { return gray_; }

    // ---- text ------------------------------------------------------------------------------
    void setCaption(const char* text);
    const char* getCaption() const;
    void setFontName(const char* fontFile);
    // A bitmap font has the size of its glyphs: ignored.
    void setFontSize(float) {}
    void setNormalColor(const engine::Color3B& color);
    const engine::Color3B& getNormalColor() const { return normalColor_; }
    void setAlignment(ALIGNMENT alignment) { alignment_ = alignment; }
    ALIGNMENT getAlignment() const { return alignment_; }
    engine::LabelBMFont* getLabel() const { return label_; }

private:
    ALIGNMENT alignment_ = ALIGNMENT_LEFT;
    engine::Color3B normalColor_{255, 255, 255};
    bool gray_ = false;
    engine::LabelBMFont* label_ = nullptr;
};
