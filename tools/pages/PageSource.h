#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "GlyphArt.h"

namespace pagetool {

// A drawn shape: a keyword (ground, wave, line, polyline, poly, circle, ellipse, rect, cloud,
// sun, hill, star, zigzag) with its numbers, a pen width and whether its inside is painted
// white (hiding what lies behind) or black.
struct Shape {
  QString kind;
  std::vector<double> n;
  double width = 6;
  bool fill = true;
  bool black = false;
  double rotate = 0;
};

struct Item {
  bool isGlyph = false;
  GlyphPlacement glyph;
  Shape shape;
};

// One page's source: items back to front. Lines:
//   glyph HEX cx cy size [mirror] [flip] [fills] [colours] [rot=DEG] [w=PX] [near=PX]
//   <shape> numbers... [w=PX] [nofill] [black] [rot=DEG]
// By default a glyph's colours count as one area (its outline and its own lines); `colours`
// keeps each colour an area of its own, `fills` uses the colour areas alone.
// '#' starts a comment. Returns false with a message naming the line when a line is wrong.
bool readPageSource(const QString& path, std::vector<Item>& items, QString& error);

}  // namespace pagetool
