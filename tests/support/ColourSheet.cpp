/*
 * Draws a card sheet whose cells can be told apart by colour alone, so a test can map a card byte
 * to a cell with expectedCell and compare a pixel with cellColour.
 */
#include "ColourSheet.h"

#include <vector>

#include "engine/Texture.h"

namespace support {

bool expectedCell(uint8_t card, int& column, int& row) {
    const int point = card >> 4, suit = card & 0x0F;
    column = 13;
    // These two bytes are tested first, because 255 would otherwise pass as point 15 and 0 as an
    // ordinary card.
    if (card == 0 || card == 255) row = 3;  // plain back
    else if (point == 15) row = 0;          // point-15 joker
    else if (point == 14) row = 1;          // point-14 joker
    else if (suit == 15) row = 2;           // face down
    else if (suit > 3) return false;
    else {
        // Card 0x21 has point 2 and suit 1, giving column 3, row 2.
        column = point == 12 ? 0 : (point == 13 || point == 0) ? 1 : point + 1;
        row = 3 - suit;  // suit 0 at the bottom
    }
    return true;
}

engine::Color4B cellColour(int column, int row, int variant) {
    // The largest values, 228 for column 13 and 210 for row 3, still fit a byte.
    return engine::Color4B(static_cast<uint8_t>(20 + 16 * column), static_cast<uint8_t>(30 + 60 * row),
                           static_cast<uint8_t>(variant ? 230 : 90), 255);
}

std::string writeColourSheet(const TempDir& dir, const std::string& name, int cellW, int cellH, int variant) {
    const int w = cellW * 14, h = cellH * 4;
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            engine::Color4B c = cellColour(x / cellW, y / cellH, variant);
            uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    std::string path = dir.file(name);
    return engine::savePNG(path, rgba.data(), w, h) ? path : std::string();
}

}  // namespace support
