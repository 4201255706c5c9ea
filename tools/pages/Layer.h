#pragma once

#include "Raster.h"

namespace pagetool {

// One thing drawn on a page, at page size: its black lines, the pixels it covers (which hide
// whatever lies behind it) and, per covered pixel, which of its own areas the pixel belongs to
// (0 = none), so that the page can tell a real leak from a neighbouring area.
struct Layer {
  Mask black{kPageWidth, kPageHeight};
  Mask cover{kPageWidth, kPageHeight};
  Grid<uint16_t> area{kPageWidth, kPageHeight};
  // Black drawn solid on purpose (a pupil, a nostril): joining small areas never removes it.
  Mask solid{kPageWidth, kPageHeight};
  int unresolvedLeaks = 0;  // areas the glyph recipe could not close
};

}  // namespace pagetool
