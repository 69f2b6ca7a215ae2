#pragma once
// The plain text control: a system-font caption with a colour, an optional one-point outline
// (the stress colour; black means none), left / centre / right alignment within its box and
// a fitting mode that cuts a text to the width the layout gives the label (whole UTF-8
// characters only). It owns one engine label that it draws itself at its own origin; it
// takes no touches unless made touchable.
//
// Alignment: with centre or right alignment the box (the label's dimensions) is the
// control's content size and the text is placed inside it; left alignment draws the text at
// its natural size from the control's lower-left corner.
#include <string>

#include "LControl.h"

namespace engine {
class Label;
}

enum ALIGNMENT { ALIGNMENT_LEFT = 0, ALIGNMENT_CENTER = 1, ALIGNMENT_RIGHT = 2 };

class LLabelTTF : public LControl {
public:
    static LLabelTTF* create();
    static LLabelTTF* create(const char* text, const char* fontName, float fontSize);
    LLabelTTF();
    ~LLabelTTF() override;

    // ---- engine node -----------------------------------------------------------------------
    using LControl::setScale;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    void setSkewX(float degrees) override;
    void setSkewY(float degrees) override;
    // The control's and the inner label's size.
    void setContentSize(const engine::Size& size) override;
    // The inner label's size, so the control is as big as its text (or box).
    engine::Size getContentSize() const override;
    void setRotation(float degrees) override;
    void setOpacity(uint8_t opacity) override;
    engine::Color3B getColor() const override { return color_; }
    void setColor(const engine::Color3B& color) override;

    // ---- control ---------------------------------------------------------------------------
    // Outline (when the stress colour is not black), then the text.
    void doDraw() override;
    void doUpdate(float seconds) override;
    void dark(bool on) override;
    // Base keys, "fontcolor", "stresscolor", "fontsize", "align" (with "size" again),
    // "fontName"; the fit width becomes the configured width.
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    void setGrayScale(bool grey) override;
    bool isGrayScale() override { return gray_; }
    virtual void setStressColor(const engine::Color3B& color);

    // ---- text ------------------------------------------------------------------------------
    // With fit, the longest prefix of whole characters whose width is within the fit width.
    void setCaption(const char* text, bool fit = false);
    void setIntCaption(int n);
    const char* getCaption() const;
    void setFontName(const char* name);
    void setFontSize(float size);
    void setAlignment(ALIGNMENT alignment);
    ALIGNMENT getAlignment() const { return alignment_; }
    // The box the engine lays the text out in (zero: natural size).
    void setDimensions(const engine::Size& dimensions);
    const engine::Color3B& getStressColor() const { return stressColor_; }
    // Widest caption for fitting, in points (0: no limit).
    void setFitWidth(int width) { fitWidth_ = width; }
    int getFitWidth() const { return fitWidth_; }
    engine::Label* getLabel() const { return label_; }

private:
    ALIGNMENT alignment_ = ALIGNMENT_LEFT;
    bool gray_ = false;
    engine::Color3B stressColor_{0, 0, 0};
    int fitWidth_ = 0;
    engine::Label* label_ = nullptr;
};
