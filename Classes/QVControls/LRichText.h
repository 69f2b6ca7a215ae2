#pragma once
// The rich-text control: reads a markup text (LRichTextParser) into runs, lays them out in
// lines within its width (wrapping Chinese and Latin text alike between any two characters),
// draws them itself inside its rectangle, scrolls vertically with the finger, keeps time runs
// counting and reports a tap on a run to the command callback.
//
// Runs are drawn in the parent's coordinate space from the control's left edge plus 5; the hit
// test measures from the left edge itself.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "COMMANDITEM.h"
#include "LControl.h"
#include "LRichTextParser.h"

// When the scroll bar shows: 1 always, 2 while the control holds the touch, else never.
using SCROLLBARSTYLE = int;

class LRichText : public LControl, private LRichTextParser::Layout {
public:
    using CommandCallback = LCallback<LControl*, COMMANDITEM*>;

    static LRichText* create();
    LRichText();
    ~LRichText() override;

    // Replaces the whole content; the control's colour is the default colour.
    void setCaption(const std::string& text);
    // Drops every run and line, the pressed run and the scroll offset.
    void clean();
    // Exchanges the laid-out content (runs, lines, scroll) with other's; fonts, sizes and the
    // width table stay. Lets a caller keep a laid-out caption aside and put it back unchanged
    // instead of laying the same text out again.
    void swapCaption(LRichText& other);

    template <class T>
    void setOnCommand(T* target, void (LNoDeduce<T>::type::*selector)(LControl*, COMMANDITEM*)) {
        commandCallback_.set(target, selector);
    }
    void setOnCommand(std::nullptr_t, std::nullptr_t) { commandCallback_.clear(); }

    // Font of runs made by later setCaption calls; a null name is ignored.
    void setFontName(const char* name);
    void setFontSize(int size) { fontSize_ = size; }
    const std::string& getFontName() const { return fontName_; }
    int getFontSize() const { return fontSize_; }
    void setClipped(bool clipped) { clipped_ = clipped; }
    bool getClipped() const { return clipped_; }
    void setScrollbarStyle(SCROLLBARSTYLE style) { scrollbarStyle_ = style; }
    void setAutoNewLine(bool on) { autoNewLine_ = on; }
    // Wrap width; 0 or less means the content width.
    void setTextWidth(int width) { textWidth_ = width; }
    int getTextWidth() const { return textWidth_; }
    // Stored only.
    void setTopIndex(int index) { topIndex_ = index; }

    int getTextHeight() const { return textHeight_; }
    float getScrollOffset() const { return scrollOffset_; }
    // Content size = (widest line, text height).
    void autoSize();
    // The run at a point in control coordinates (y up from the bottom edge), or null.
    COMMANDITEM* getItemAtPos(int x, int y);
    // The laid-out lines (for windows that inspect their runs).
    const std::vector<std::vector<COMMANDITEM*>>& getLines() const { return lines_; }

    // ---- overrides -------------------------------------------------------------------------
    void setScaleX(float s) override;
    void setScaleY(float s) override;
    void setScale(float s) override;
    void setSkewX(float s) override;
    void setSkewY(float s) override;
    void setRotation(float r) override;
    void visit() override;
    void select() override;
    void unselect() override;
    void doTouchBegan(const engine::Vec2& local) override;
    void doTouchEnd(const engine::Vec2& local) override;
    void doTouchMove(const engine::Vec2& local) override;
    // "fontsize", "color", "textWidth" (missing: content width - 5), "fontName".
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

private:
    // Parser layout.
    void AddItem(COMMANDITEM* item) override;
    bool needsWrap(const std::string& runText, const std::string& ch) override;

    // Width of one character in the control's font: measured once while font and size stay.
    int charWidth(const std::string& ch);

    void resize() { layoutChanged_ = false; }
    void checkScrollPos();
    // The text a time run shows now.
    static std::string timeText(const COMMANDITEM* item, uint32_t now);
    template <class F>
    void forEachNode(F f);

    CommandCallback commandCallback_;
    float scrollOffset_ = 0;
    int lastTouchY_ = -1;
    bool layoutChanged_ = false;
    bool clipped_ = true;
    bool newLinePending_ = false;
    std::string fontName_ = "sans";
    int fontSize_ = 24;
    std::vector<std::vector<COMMANDITEM*>> lines_;
    int textHeight_ = 0;
    COMMANDITEM* pressed_ = nullptr;
    int textWidth_ = 0;
    int curX_ = 0;
    int wrapWidth_ = 0;
    // Wrapping measures as the run grows: the run's first runBytes_ bytes are about runWidth_
    // wide (exact after a measurement, plus single character widths since).
    size_t runBytes_ = 0;
    int runWidth_ = 0;
    std::string lastChar_;  // the character last offered: it joins the run unless the line broke
    std::unordered_map<std::string, int> charWidths_;  // longer sequences, for one caption
    // Widths of characters of up to 4 bytes in widthFont_ at widthSize_, kept across captions
    // (one table in place: a caption allocates nothing for it). A slot holds the bytes and the
    // length, so no two characters share a key.
    struct WidthSlot {
        uint64_t key = 0;
        int width = 0;
    };
    std::array<WidthSlot, 256> widthSlots_{};
    std::string widthFont_;
    int widthSize_ = -1;
    SCROLLBARSTYLE scrollbarStyle_ = 2;
    uint32_t refreshTick_ = 0;
    bool autoNewLine_ = true;
    int topIndex_ = 0;
};

// The UTF-8 form of a GBK text.
void g2uStr(std::string& out, const std::string& in);
