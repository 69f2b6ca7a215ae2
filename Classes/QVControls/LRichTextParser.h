#pragma once
// Reader of the rich-text markup: turns one text into COMMANDITEM runs and hands each run to a
// layout as it is emitted. Tags: "<WORD=value>" with the words COLOR= C= LABEL= URL= TEL= SMS=
// NAME= PIC= QVA= CMD= LINE= TIME= (matched case-insensitively, first match wins), "</...>"
// closes a span, a backslash or any of LF, CR, LF CR, CR LF is a line break. Colours are
// 0xBBGGRR numbers, decimal or after "$" / "0x". There are no errors: an unknown tag shows its
// inner text, an empty tag is ignored, an unterminated tag is dropped with all that follows.
#include <cstddef>
#include <string>
#include <vector>

#include "COMMANDITEM.h"
#include "engine/Types.h"

class LRichTextParser {
public:
    // Where runs go. The rich-text control lays them out; tests collect them.
    class Layout {
    public:
        virtual ~Layout() = default;
        // Takes ownership of the run.
        virtual void AddItem(COMMANDITEM* item) = 0;
        // Whether runText followed by ch no longer fits on the current line (the line is then
        // ended before ch). The default never wraps.
        virtual bool needsWrap(const std::string& runText, const std::string& ch);
    };

    explicit LRichTextParser(Layout* layout) : layout_(layout) {}

    // Reads one text. colour is the default colour; with tags false every character is text.
    void addText(const std::string& text, const engine::Color3B& colour, bool tags);

    static const engine::Color3B kLinkColor;   // (255, 255, 0)
    static const engine::Color3B kLabelColor;  // (2, 87, 4)

private:
    struct State {
        std::string text;
        std::vector<size_t> starts;  // where each character of text starts (utf8Starts)
        size_t pos = 0;
        engine::Color3B defaultColor;
        engine::Color3B color;
        uint8_t type = RICH_TEXT;
        std::string command;  // also the tag text while a tag is read
        std::string hint;
        std::string run;
        bool inTag = false;
        bool spanOpen = false;
        bool tags = true;
        bool endsText = true;  // false for a name: its end does not end the line
    };

    void read(State& st);
    bool atLast(const State& st) const { return st.pos + 1 >= st.starts.size(); }
    void newItem(State& st, bool forBreak);
    // An item of its own (picture, command, line, time), then plain text again.
    void addOwnItem(State& st, uint8_t type, const std::string& run, const std::string& command, bool forBreak);
    void processTag(State& st);

    Layout* layout_;
    COMMANDITEM* last_ = nullptr;  // the run emitted last while reading the current text
};
