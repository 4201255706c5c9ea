#pragma once

#include <QString>
#include <array>

#include "Raster.h"

namespace pagetool {

struct Probe {
  int x = 0, y = 0;
  char expected = 'w';
};

// Six probes of a finished page, chosen from distance transforms with ties broken in scan
// order: two black pixels deepest inside the lines (at least 2 px from white, on different black
// shapes, 120 px apart, 16 px inside the page edge), then the deepest points of four different
// white areas (at least 8 px from black or the page edge, 110 px apart).
// Returns false with the reason when the page cannot give them; then the page needs fixing.
bool chooseProbes(const Page& page, std::array<Probe, 6>& probes, QString& why);

}  // namespace pagetool
