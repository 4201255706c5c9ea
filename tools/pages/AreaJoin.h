#pragma once

#include <vector>

#include "Raster.h"

namespace pagetool {

// A white area smaller than this, or unable to hold a 10 px disk, is too small for a young
// child's click.
constexpr int kSmallestArea = 150;
constexpr int kDiskDepth2 = 25;  // some pixel 5 px from any black and from the page edge

// Squared distance of every pixel to the nearest black pixel or to the outside of the page.
Grid<int32_t> depthInside(const Page& page);

// White areas (4-connected) that cannot hold a 10 px disk.
int countNoDisk(const Page& page);

// A white speck inside a line, where strokes overlap: no pixel of it is 3 px from
// the line. Filling it leaves the line as it looks.
constexpr int kPinhole = 40;
constexpr int kPinholeDepth2 = 8;
int fillPinholes(Page& page);

// What joining the small areas of a page did.
struct JoinReport {
  int joined = 0;
  int stuck = 0;     // areas no line could join
  int darkened = 0;  // small areas of items that keep them black
  struct Opened {
    int item, x, y, size;
  };
  std::vector<Opened> opened;  // an item's own area joined to another item or the open page
};

// Joins every white area that is too small or too thin to the neighbour it shares the longest
// line with, by removing that line: never the black in `solid`, never a line that also bounds a
// third area (within 6.5 px of it) (so every other area stays closed), and the whole line, so no
// loose end is left. A neighbour of the same item (most pixels of the same `source`) goes first, so
// that an item keeps its outline; the joined area takes that neighbour's `source`. The small areas
// of an item marked in `keepBlack` (by `source`: note heads, whose small parts are black in life)
// are filled instead. Adds what it did to `report`.
void joinSmallAreas(Page& page, Mask& solid, Grid<int32_t>& source,
                    const std::vector<char>& keepBlack, JoinReport& report);

}  // namespace pagetool
