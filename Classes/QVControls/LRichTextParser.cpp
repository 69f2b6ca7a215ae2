#include "LRichTextParser.h"

#include <cstring>

#include "LControl.h"
#include "StringUtil.h"

const engine::Color3B LRichTextParser::kLinkColor{255, 255, 0};
const engine::Color3B LRichTextParser::kLabelColor{2, 87, 4};

namespace {

// Whether text begins with word, ignoring ASCII case.
bool startsWithWord(const std::string& text, const char* word) {
    int n = static_cast<int>(std::strlen(word));
    return text.size() >= static_cast<size_t>(n) && compareLStr(text.c_str(), word, n);
}

engine::Color3B colorValue(const std::string& value) { return intToCcc3b(strToInt(value)); }

// Whether one character of the text is the byte ch (no string compare per character).
bool isChar(const std::string& c, char ch) { return c.size() == 1 && c[0] == ch; }

}  // namespace

bool LRichTextParser::Layout::needsWrap(const std::string&, const std::string&) { return false; }

void LRichTextParser::addText(const std::string& text, const engine::Color3B& colour, bool tags) {
    // A run of an earlier text may be gone already (clean): never touch it.
    last_ = nullptr;
    State st;
    st.text = text;
    st.starts = utf8Starts(st.text);
    st.defaultColor = colour;
    st.color = colour;
    st.tags = tags;
    read(st);
}

void LRichTextParser::read(State& st) {
    const size_t n = st.starts.size();
    // A backslash is a line feed before any other rule looks at it, the next character too.
    // The characters are cut out of the text one at a time, into the same two strings.
    std::string c;
    std::string next;
    auto at = [&](size_t i, std::string& out) {
        utf8Piece(st.text, st.starts, i, out);
        if (isChar(out, '\\')) out.assign(1, '\n');
    };
    for (st.pos = 0; st.pos < n; ++st.pos) {
        at(st.pos, c);
        if (!st.inTag && (isChar(c, '\n') || isChar(c, '\r'))) {
            const char pair = isChar(c, '\n') ? '\r' : '\n';
            if (st.pos + 1 < n) {
                at(st.pos + 1, next);
                if (isChar(next, pair)) ++st.pos;
            }
            newItem(st, true);
            continue;
        }
        if (isChar(c, '<') && st.tags) {
            if (st.inTag) {
                st.command += c;
            } else {
                newItem(st, false);
                st.command.clear();
                st.inTag = true;
            }
            continue;
        }
        if (!st.inTag) {
            if (layout_->needsWrap(st.run, c)) {
                newItem(st, true);
            }
            st.run += c;
            continue;
        }
        if (isChar(c, '>')) {
            st.inTag = false;
            processTag(st);
            continue;
        }
        st.command += c;
    }
    // An open tag is dropped; a run with text still goes out (at the end of the text).
    if (!st.run.empty()) {
        st.pos = n ? n - 1 : 0;
        newItem(st, false);
    }
}

void LRichTextParser::newItem(State& st, bool forBreak) {
    bool last = st.endsText && atLast(st);
    if (st.run.empty() && !forBreak && !last) return;
    auto* item = new COMMANDITEM();
    item->text = st.run;
    item->color = st.color;
    item->type = st.type;
    item->command = st.command;
    item->hint = st.hint;
    item->lineEnd = forBreak ? RICH_LINE_ENDS : (last ? RICH_TEXT_ENDS : RICH_LINE_GOES_ON);
    st.run.clear();
    last_ = item;
    layout_->AddItem(item);
}

void LRichTextParser::addOwnItem(State& st, uint8_t type, const std::string& run, const std::string& command,
                                 bool forBreak) {
    st.type = type;
    st.run = run;
    st.command = command;
    newItem(st, forBreak);
    st.type = RICH_TEXT;
    st.run.clear();
    st.command.clear();
}

void LRichTextParser::processTag(State& st) {
    std::string tag = st.command;
    if (tag.empty()) return;
    const bool last = atLast(st);

    size_t hintAt = tag.find(" HINT=");
    if (hintAt == std::string::npos) {
        st.hint.clear();
    } else {
        st.hint = tag.substr(hintAt + 6);
        tag.resize(hintAt);
    }
    st.command = tag;

    if (tag[0] == '/') {
        const bool wasOpen = st.spanOpen;
        // The span ends first: an end-of-text run after a link is plain, not a link to "/".
        st.type = RICH_TEXT;
        st.color = st.defaultColor;
        st.command.clear();
        st.spanOpen = false;
        if (last && wasOpen) {
            if (last_) last_->lineEnd = RICH_TEXT_ENDS;
        } else {
            newItem(st, false);
        }
        return;
    }

    auto valueAfter = [&](const char* word) { return tag.substr(std::strlen(word)); };

    if (startsWithWord(tag, "COLOR=") || startsWithWord(tag, "C=")) {
        st.color = colorValue(valueAfter(startsWithWord(tag, "COLOR=") ? "COLOR=" : "C="));
        st.type = RICH_TEXT;
        st.command.clear();
        st.spanOpen = true;
    } else if (startsWithWord(tag, "LABEL=")) {
        st.type = RICH_LABEL;
        st.color = kLabelColor;
        st.command = valueAfter("LABEL=");
    } else if (startsWithWord(tag, "URL=") || startsWithWord(tag, "TEL=") || startsWithWord(tag, "SMS=")) {
        st.type = startsWithWord(tag, "URL=") ? RICH_URL : startsWithWord(tag, "TEL=") ? RICH_TEL : RICH_SMS;
        st.color = kLinkColor;
        st.command = valueAfter("URL=");  // all three words are four bytes long
    } else if (startsWithWord(tag, "NAME=")) {
        State name;
        name.text = valueAfter("NAME=");
        name.starts = utf8Starts(name.text);
        name.defaultColor = kLinkColor;
        name.color = kLinkColor;
        name.type = RICH_NAME;
        name.tags = false;
        name.endsText = false;
        read(name);
        st.color = st.defaultColor;
        st.type = RICH_TEXT;
        st.command.clear();
        st.run.clear();
        if (last) newItem(st, true);
    } else if (startsWithWord(tag, "PIC=")) {
        std::string value = valueAfter("PIC=");
        std::string command;
        size_t labelAt = value.find(" LABEL=");
        if (labelAt != std::string::npos) {
            command = value.substr(labelAt + 7);
            value.resize(labelAt);
        }
        addOwnItem(st, RICH_PIC, value, command, false);
    } else if (startsWithWord(tag, "QVA=") || startsWithWord(tag, "CMD=")) {
        bool blank = startsWithWord(tag, "QVA=");
        std::string value = valueAfter("QVA=");
        addOwnItem(st, blank ? RICH_QVA : RICH_CMD, value, value, false);
        if (!blank) st.color = st.defaultColor;
    } else if (startsWithWord(tag, "LINE=")) {
        std::string value = valueAfter("LINE=");
        st.color = value.empty() ? engine::Color3B(255, 255, 255) : colorValue(value);
        addOwnItem(st, RICH_LINE, std::string(), value, true);
        st.color = st.defaultColor;
    } else if (startsWithWord(tag, "TIME=")) {
        std::string value = valueAfter("TIME=");
        size_t colorAt = value.find(" C=");
        if (colorAt != std::string::npos) {
            std::string c = value.substr(colorAt + 3);
            value.resize(colorAt);
            st.hint.clear();
            if (!c.empty()) st.color = colorValue(c);
        }
        addOwnItem(st, RICH_TIME, value, std::string(), false);
        st.color = st.defaultColor;
    } else {
        // Unknown: shown as text; the tag text stays the command of the runs up to the next tag.
        st.run += tag;
    }
}
