#pragma once

#include <vector>

#include "Raster.h"

namespace pagetool {

struct LooseEnd {
  int x, y;
  int area;        // the label in `areas` of the area around it
  int dirX, dirY;  // the way the stroke runs into its end
};

// Ends of strokes that stop inside a white area instead of meeting another line: where the
// line's middle ends and, 9 px around it, one area wraps the end on most sides. Solid dots (a
// pupil) have no end; lines running off the page are not loose. `areas` labels the page's white
// areas (4-connected).
std::vector<LooseEnd> findLooseEnds(const Page& page, const Labels& areas);

// Draws the stroke on past its end, as wide as it is, up to the first line within `reach` px
// straight ahead, so that it closes the area it stopped in. False when no line is that near.
bool closeEnd(Page& page, const LooseEnd& end, int reach);

}  // namespace pagetool
