#pragma once
// The card faces of the side games: one sheet of 14 x 4 equal cells cut once into 56 frames
// that live for the whole run (row 0 is the top strip and holds suit 3; columns 0..12 are A, 2..K;
// column 13 from the top: point 15, point 14, the back, the no-card picture). Frames are anchored
// at (0, 0) and shared: an image control showing one lays it out itself.
#include <cstdint>

#include "engine/Value.h"

namespace engine {
class Sprite;
}

class TigerPKCardSprite {
public:
    static constexpr int kFrameCount = 56;

    // 1 at once when loaded; 0 (flag unset) without the section; otherwise cuts the sheet under
    // "TigerPKCardfilename" when it loads, sets the flag and answers 1 (also with no picture).
    static int loadResource(engine::ValueMap* dict, const char* key);
    // A card byte of the tables (point 1..13 for 3..K, A, 2) to its frame, or null.
    static engine::Sprite* getFaceSpr(uint8_t card);
    // A slot card (high nibble the column itself, ace first) to its frame, or null.
    static engine::Sprite* getFaceSpr2(uint8_t card);
    // The frame at a table index (row x 14 + column), or null.
    static engine::Sprite* frameAt(int index);
    static bool isLoaded();
};
