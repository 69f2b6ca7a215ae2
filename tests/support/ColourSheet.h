#pragma once
// Card sheets for tests: 14 x 4 cells, each of its own flat colour, and the cell that a card
// byte names, read straight from the sheet's description (columns 0..12 A, 2, 3..K; the top
// row suit 3 down to suit 0 at the bottom; column 13 from the top: the point-15 joker, the
// point-14 joker, the face-down card, the plain back).
#include <cstdint>
#include <string>

#include "TempDir.h"
#include "engine/Types.h"

namespace support {

// The cell (column, picture row from the top) a card byte shows; false for bytes that show
// nothing (suits 4 to 14).
bool expectedCell(uint8_t card, int& column, int& row);

// The colour of a cell of a test sheet; variant tells two sheets apart.
engine::Color4B cellColour(int column, int row, int variant);

// Writes a sheet of cellW x cellH cells in cellColour into dir; returns its absolute path.
std::string writeColourSheet(const TempDir& dir, const std::string& name, int cellW, int cellH, int variant);

}  // namespace support
