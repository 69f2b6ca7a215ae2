#pragma once
// What the roads read back: the server's frame log and the screenshots.
#include <string>
#include <vector>

#include "Screenshot.h"
#include "engine/Value.h"

namespace roads {

// One frame of the server's log (web requests are left out).
struct LoggedFrame {
    int conn = 0;
    int id = 0;
    std::string dir, name;  // "send" or "recv"; the message's name
    int seq = -1;
    engine::ValueMap fields;
    std::string line;
};
std::vector<LoggedFrame> framesOf(const std::vector<std::string>& lines);
// An integer field of the frame, -1 when it has none.
int field(const LoggedFrame& f, const char* key);

// Some pixel differs from the first one: the frame is not one flat colour.
bool hasPicture(const support::PngImage& image);

} // namespace roads
