#pragma once

#include <vector>

#include "Raster.h"

namespace pagetool {

struct LooseEnd {
  int x, y;
  int area;  // the label in `areas` of the area around it
};

// Ends of strokes that stop inside a white area instead of meeting another line: where the
// line's middle ends and, 9 px around it, one area wraps the end on most sides. Solid dots (a
// pupil) have no end; lines running off the page are not loose. `areas` labels the page's white
// areas (4-connected).
std::vector<LooseEnd> findLooseEnds(const Page& page, const Labels& areas);

}  // namespace pagetool
