#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "GlyphArt.h"

namespace pagetool {

// A drawn shape: a keyword (ground, wave, line, polyline, poly, circle, ellipse, rect, cloud,
// sun, hill, star, zigzag, tube) with its numbers, a pen width and whether its inside is painted
// white (hiding what lies behind) or black.
struct Shape {
  QString kind;
  std::vector<double> n;
  double width = 6;
  bool fill = true;
  bool black = false;
  double rotate = 0;
  // With `in=X,Y` the shape is kept to the white region of the page so far that holds (X, Y):
  // lines drawn across a glyph's inside end on its outline and close new areas there.
  bool clipped = false;
  double clipX = 0, clipY = 0;
  // Eyes: the white's height (0: round), the pupil's radius (0: a share of the eye), where the
  // pupil looks (offset from the centre) and `dot`, a pupil alone.
  double eyeHeight = 0;
  double pupil = 0;
  double lookX = 0, lookY = 0;
  bool dot = false;
};

struct Item {
  int line = 0;  // in the page source
  bool isGlyph = false;
  GlyphPlacement glyph;
  Shape shape;
  // `on`: the item stands, moved up or down until its lowest line meets the first line of the
  // page so far beneath it; `on=Y`: until its lowest line's bottom row is Y.
  bool stands = false;
  bool standsAtY = false;
  int standY = 0;
  // `on=in:X,Y`: it stands inside the area holding (X, Y), a support seen from above (a plate).
  bool standsIn = false;
  int standX = 0;
  // `with`: moved as far as the last standing item before it was (eyes drawn on a glyph).
  bool follows = false;
  // `close` or `close=PX`: its strokes that end loose inside an area are drawn on to the first
  // line within that reach (30 px) straight ahead.
  int closeReach = 0;
};

// One page's source: items back to front. Lines:
//   glyph HEX cx cy size [mirror] [flip] [fills] [colours] [rot=DEG] [w=PX] [near=PX]
//         [drop=I,J,...]
//   <shape> numbers... [w=PX] [nofill] [black] [rot=DEG] [in=X,Y]
//   tube WIDTH x1 y1 x2 y2 ...   (a closed band of that width along a smooth curve)
//   eye X Y R, eyes X1 Y1 X2 Y2 R [ry=PX] [pupil=PX] [look=DX,DY] [dot]
// By default a glyph's colours count as one area (its outline and its own lines); `colours`
// keeps each colour an area of its own, `fills` uses the colour areas alone.
// Either kind takes `on` or `on=Y` (it stands: see Item) or `with` (it moves with the last one).
// '#' starts a comment. Returns false with a message naming the line when a line is wrong.
bool readPageSource(const QString& path, std::vector<Item>& items, QString& error);

}  // namespace pagetool
