#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "Layer.h"

namespace pagetool {

// Where and how one OpenMoji glyph goes on a page. The glyph's 72 x 72 box is drawn `size`
// pixels wide, centred on (cx, cy), then turned by `rotate` degrees.
struct GlyphPlacement {
  QString hex;
  double cx = 400, cy = 300, size = 300;
  double rotate = 0;
  bool mirror = false;
  bool flip = false;
  double lineWidth = 6;  // main outline, in page pixels
  bool fillsOnly =
      false;            // ignore the glyph's own line art (its outline is offset from its colour)
  bool oneArea = true;  // colours count as one area: the outline and the glyph's own lines only
  QStringList keepColours;     // with oneArea: these colours (#RRGGBB) stay areas of their own
  bool smallBlack = false;     // its areas too small to color are black in life (note heads)
  double dropNear = 12;        // colour boundaries this close to a stroke are left out
  std::vector<int> dropLines;  // shapes of the `line` group left out, numbered in file order
};

// Closed line art of one glyph from the colour SVG: the colour areas become flat areas whose
// boundaries are drawn as lines, the glyph's own strokes are drawn on top, boundaries that would
// double a stroke are left out unless leaving them out lets an area leak.
// Returns false (and says why in `error`) when the SVG cannot be read.
bool renderGlyph(const QString& openmojiDir, const GlyphPlacement& g, Layer& out, QString& error);

// For each point, the shape of the glyph's `line` group that draws it, numbered as for `drop`
// (-1: none), so that a page can name a stray stroke.
std::vector<int> lineShapesAt(const QString& openmojiDir, const GlyphPlacement& g,
                              const std::vector<std::pair<int, int>>& points);

}  // namespace pagetool
