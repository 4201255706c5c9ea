#pragma once

#include <QString>
#include <vector>

#include "PageSource.h"
#include "Raster.h"

namespace pagetool {

// What a parent would want to know about a finished page.
struct PageFigures {
  int regions = 0;         // white areas a click can fill
  int smallestRegion = 0;  // pixels
  int largestLeak = 0;     // pixels of a white area that belong to another item or the open page
  int unresolved = 0;      // glyph areas the recipe could not close
  double blackShare = 0;   // of the whole page
  int blackened = 0;       // specks inside a line and small areas of `smallblack` glyphs filled
  int joined = 0;          // small or thin areas joined to a neighbour
  int closed = 0;          // loose strokes of `close` items drawn on to the next line
  int noDisk = 0;          // white areas that cannot hold a 10 px disk
  std::vector<int> gaps;   // per standing item, pixels between it and its support (-1: none)
  // Areas of an item joined to another item or the open page: its outline there is gone.
  struct Opened {
    int item;  // index into the items
    int x, y, size;
  };
  std::vector<Opened> opened;
  struct Moved {
    int item;   // index into the items
    int shift;  // rows down (negative: up)
  };
  std::vector<Moved> moved;  // every standing item as it was set down
  struct Loose {
    int item;  // index into the items of the one drawn there, -1: none
    int x, y;
  };
  std::vector<Loose> loose;  // stroke ends that stop inside an item's area
  std::vector<int> shifts;   // per item, rows it was moved down by `on` or `with`
  struct Narrow {
    int x, y;   // its widest point
    int width;  // px across there
  };
  std::vector<Narrow> narrow;  // areas that cannot hold a 20 px disk
};

// Renders the items back to front into a finished page: diagonal-only gaps closed, areas too
// small or too thin to colour joined to a neighbour.
bool composePage(const QString& openmojiDir, const std::vector<Item>& items, Page& page,
                 PageFigures& figures, QString& error);

}  // namespace pagetool
