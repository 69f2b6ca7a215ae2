#pragma once
// One laid-out run of rich text: a piece of text, a picture, a rule, a live time or a blank,
// with its colour, item type and the command a click hands over.
#include <cstdint>
#include <string>

#include "engine/Types.h"

namespace engine {
class Node;
}

// Item types of a run.
enum RichItemType : uint8_t {
    RICH_TEXT = 0,   // plain text, colour spans
    RICH_NAME = 1,   // "NAME="
    RICH_URL = 2,    // "URL=", underlined
    RICH_TEL = 3,    // "TEL=", underlined
    RICH_SMS = 4,    // "SMS=", number "&" body, underlined
    RICH_LABEL = 5,  // "LABEL=", underlined, a server command
    RICH_CMD = 6,    // "CMD="
    RICH_PIC = 7,    // "PIC=", a picture (text is the file)
    RICH_LINE = 8,   // "LINE=", a strip 3 high over the rest of the line
    RICH_TIME = 9,   // "TIME=", seconds counting down or up
    RICH_QVA = 10,   // "QVA=", a blank 3 by 3
};

// Line ends of a run.
enum RichLineEnd : uint8_t {
    RICH_LINE_GOES_ON = 0,
    RICH_LINE_ENDS = 1,
    RICH_TEXT_ENDS = 2,
};

struct COMMANDITEM {
    std::string text;            // text; file of a picture; seconds of a time
    engine::Color3B color;
    uint8_t type = RICH_TEXT;
    std::string command;         // link address, telephone number, SMS text, server command
    int16_t x = 0;               // left edge within the line
    uint8_t lineEnd = RICH_LINE_GOES_ON;
    engine::Node* node = nullptr;  // label or sprite that draws it (retained); none for rules and blanks
    int16_t height = 0;
    int16_t lineHeight = 0;      // in the first run of a line: the whole line's height
    std::string hint;            // given with " HINT=", kept, not drawn
    uint32_t tick = 0;           // RunTick when a time run was made
    int16_t width = 0;           // laid-out width
};
