#pragma once

#include <vector>

#include "Layer.h"

namespace pagetool {

// The lowest black row of the layer in every column (-1: none).
std::vector<int> lowestLine(const Layer& layer);

// Rows to move the layer down (negative: up) so that its lowest line meets the first line of
// `page` beneath it, in the column where they come closest, and sinks 2 px into it. The search
// starts 24 px above the item's lowest line (an item placed a little too low rises onto its
// support); a run of black taller than 16 px (a pole, a trunk, a steep slope) is no support. False
// when nothing is found.
bool restingShift(const Page& page, const std::vector<int>& lowest, int* shift);

// For an item that stands inside an area seen from above (bread on a plate, food on a
// blanket): rows to move it so that its lowest point lies in the white area of `page` holding
// (x, y), 6 px in from the area's edge when it has to move at all. False when that area is not
// above or below the lowest point.
bool insideShift(const Page& page, const std::vector<int>& lowest, int x, int y, int* shift);

// Moves every mask of the layer down by `rows` (negative: up).
void shiftLayer(Layer& layer, int rows);

// Leaves out what the layer covers below its lowest line (a glyph's colour can spill past its
// outline), so that the support stays whole where the item meets it.
void clearBelow(Layer& layer, const std::vector<int>& lowest);

// The gap in pixels between an item's lowest line (still black on the finished page) and the
// nearest black beneath it; -1 when nothing lies beneath.
int standingGap(const Page& page, const std::vector<int>& lowest);

}  // namespace pagetool
