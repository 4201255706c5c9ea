#include "GlyphArt.h"

#include <QColor>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace pagetool {

namespace {

const QStringList kShapes = {"path", "circle", "ellipse", "rect", "line", "polyline", "polygon"};

// Flat colours the colour areas are drawn in: far apart, so that a blended edge pixel snaps to
// one of the two sides (or, rarely, to a third id right on the boundary, which is drawn anyway).
QRgb idColour(int id) {
  static const int lv[4] = {0, 85, 170, 255};
  return qRgb(lv[id % 4], lv[(id / 4) % 4], lv[(id / 16) % 4]);
}
constexpr int kIdCount = 63;

QString normalColour(const QString& value) {
  const QString v = value.trimmed();
  if (v.isEmpty() || v == "none" || v == "transparent") return "none";
  const QColor c(v);
  return c.isValid() ? c.name(QColor::HexRgb).toUpper() : "none";
}

struct Style {
  QString fill = "#000000";
  QString stroke = "none";
  double strokeWidth = 1;
};

void dropTransparency(QDomElement& e) {
  e.removeAttribute("opacity");
  e.removeAttribute("fill-opacity");
  e.removeAttribute("stroke-opacity");
}

bool invisible(const QDomElement& e) {
  return e.hasAttribute("opacity") && e.attribute("opacity").toDouble() < 0.05;
}

// Colour layer: every shape gets its own explicit flat id colours.
void flattenFills(QDomElement e, Style inherited, std::map<QString, int>& ids, bool oneArea,
                  const QStringList& keep) {
  if (e.hasAttribute("fill")) inherited.fill = normalColour(e.attribute("fill"));
  if (e.hasAttribute("stroke")) inherited.stroke = normalColour(e.attribute("stroke"));
  const auto idFor = [&](const QString& c) {
    if (c == "none") return QString("none");
    auto [it, added] = ids.try_emplace(oneArea && !keep.contains(c) ? QString("all") : c,
                                       int(ids.size()) % kIdCount + 1);
    return QColor(idColour(it->second)).name(QColor::HexRgb);
  };
  if (kShapes.contains(e.tagName())) {
    e.setAttribute("fill", idFor(inherited.fill));
    e.setAttribute("stroke", idFor(inherited.stroke));
  } else {
    e.removeAttribute("fill");
    e.removeAttribute("stroke");
  }
  dropTransparency(e);
  QList<QDomElement> gone;
  for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
    if (invisible(c))
      gone.append(c);
    else
      flattenFills(c, inherited, ids, oneArea, keep);
  }
  for (auto& c : gone) e.removeChild(c);
}

// Line layer: black strokes of the page's line width, round ends.
// With `solidOnly`, strokes are left out, so only the glyph's black fills (its pupils) remain.
void blackenLines(QDomElement e, Style inherited, double unitsPerPixel, double lineWidth,
                  bool solidOnly = false) {
  if (e.hasAttribute("fill")) inherited.fill = normalColour(e.attribute("fill"));
  if (e.hasAttribute("stroke")) inherited.stroke = normalColour(e.attribute("stroke"));
  if (e.hasAttribute("stroke-width"))
    inherited.strokeWidth = e.attribute("stroke-width").toDouble();
  if (kShapes.contains(e.tagName())) {
    e.setAttribute("fill", inherited.fill == "none" ? "none" : "#000000");
    if (inherited.stroke == "none" || solidOnly) {
      e.setAttribute("stroke", "none");
    } else {
      // The glyphs' standard stroke is 2 units; finer and bolder strokes keep their proportion
      // within what a small hand can colour between.
      const double px = std::clamp(inherited.strokeWidth / 2.0 * lineWidth, 4.0, 8.0);
      e.setAttribute("stroke", "#000000");
      e.setAttribute("stroke-width", QString::number(px * unitsPerPixel, 'g', 8));
      e.setAttribute("stroke-linecap", "round");
      e.setAttribute("stroke-linejoin", "round");
    }
  } else {
    e.removeAttribute("fill");
    e.removeAttribute("stroke");
    e.removeAttribute("stroke-width");
  }
  dropTransparency(e);
  QList<QDomElement> gone;
  for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
    if (invisible(c))
      gone.append(c);
    else
      blackenLines(c, inherited, unitsPerPixel, lineWidth, solidOnly);
  }
  for (auto& c : gone) e.removeChild(c);
}

// Keeps only the top-level groups for which `keep` says yes.
void keepGroups(QDomDocument& doc, bool wantLine) {
  QDomElement root = doc.documentElement();
  QList<QDomElement> gone;
  for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
    const bool isLine = c.tagName() == "g" && c.attribute("id") == "line";
    if (isLine != wantLine) gone.append(c);
  }
  for (auto& c : gone) root.removeChild(c);
}

// Leaves out the shapes numbered in `drop` (document order, from 0).
void dropShapes(QDomElement e, const std::vector<int>& drop, int& next) {
  QList<QDomElement> gone;
  for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
    if (kShapes.contains(c.tagName())) {
      if (std::find(drop.begin(), drop.end(), next) != drop.end()) gone.append(c);
      ++next;
    } else {
      dropShapes(c, drop, next);
    }
  }
  for (auto& c : gone) e.removeChild(c);
}

QImage renderAt(const QByteArray& svg, const GlyphPlacement& g) {
  QImage img(kPageWidth, kPageHeight, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QSvgRenderer r(svg);
  if (!r.isValid()) return {};
  QPainter p(&img);
  QTransform t;
  t.translate(g.cx, g.cy);
  t.rotate(g.rotate);
  t.scale((g.mirror ? -1 : 1) * g.size / 72.0, (g.flip ? -1 : 1) * g.size / 72.0);
  t.translate(-36, -36);
  p.setTransform(t);
  r.render(&p, QRectF(0, 0, 72, 72));
  p.end();
  return img;
}

int nearestId(QRgb c) {
  int best = 1, bestD = INT32_MAX;
  for (int id = 1; id <= kIdCount; ++id) {
    const QRgb k = idColour(id);
    const int dr = qRed(c) - qRed(k), dg = qGreen(c) - qGreen(k), db = qBlue(c) - qBlue(k);
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestD) bestD = d, best = id;
  }
  return best;
}

// Steps from the deep pixels of `area` to every pixel of white region `c` (-1: not reached).
Grid<int32_t> walk(const Labels& comp, int c, const Mask& deep, const Grid<uint16_t>& id,
                   int area) {
  Grid<int32_t> dist(comp.w, comp.h, -1);
  std::vector<int> queue;
  for (size_t i = 0; i < comp.px.size(); ++i)
    if (comp.px[i] == c && deep.px[i] && id.px[i] == area) {
      dist.px[i] = 0;
      queue.push_back(int(i));
    }
  for (size_t head = 0; head < queue.size(); ++head) {
    const int i = queue[head], x = i % comp.w, y = i / comp.w;
    const int nb[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
    for (auto& q : nb) {
      if (!comp.inside(q[0], q[1])) continue;
      const int j = q[1] * comp.w + q[0];
      if (comp.px[j] != c || dist.px[j] >= 0) continue;
      dist.px[j] = dist.px[i] + 1;
      queue.push_back(j);
    }
  }
  return dist;
}

}  // namespace

bool renderGlyph(const QString& openmojiDir, const GlyphPlacement& g, Layer& out, QString& error) {
  QFile f(openmojiDir + "/color/svg/" + g.hex + ".svg");
  if (!f.open(QIODevice::ReadOnly)) {
    error = "no glyph " + g.hex;
    return false;
  }
  const QByteArray source = f.readAll();
  QDomDocument fills, lines;
  if (!fills.setContent(source) || !lines.setContent(source)) {
    error = "unreadable glyph " + g.hex;
    return false;
  }

  std::map<QString, int> ids;
  keepGroups(fills, false);
  flattenFills(fills.documentElement(), Style{}, ids, g.oneArea, g.keepColours);
  keepGroups(lines, true);
  int next = 0;
  dropShapes(lines.documentElement(), g.dropLines, next);
  QDomDocument solids = lines.cloneNode(true).toDocument();
  blackenLines(lines.documentElement(), Style{}, 72.0 / g.size, g.lineWidth);
  blackenLines(solids.documentElement(), Style{}, 72.0 / g.size, g.lineWidth, true);

  const QImage fillImg = renderAt(fills.toByteArray(), g);
  const QImage lineImg = g.fillsOnly ? QImage() : renderAt(lines.toByteArray(), g);
  const QImage solidImg = g.fillsOnly ? QImage() : renderAt(solids.toByteArray(), g);
  if (fillImg.isNull()) {
    error = "glyph " + g.hex + " does not render";
    return false;
  }

  const int W = kPageWidth, H = kPageHeight;
  Grid<uint16_t> id(W, H);
  Mask strokes(W, H);
  std::map<QRgb, int> snapped;
  for (int y = 0; y < H; ++y) {
    const QRgb* fr = reinterpret_cast<const QRgb*>(fillImg.constScanLine(y));
    const QRgb* lr =
        lineImg.isNull() ? nullptr : reinterpret_cast<const QRgb*>(lineImg.constScanLine(y));
    for (int x = 0; x < W; ++x) {
      if (qAlpha(fr[x]) >= 128) {
        const QRgb c = fr[x] & 0xffffff;
        auto it = snapped.find(c);
        if (it == snapped.end()) it = snapped.emplace(c, nearestId(c)).first;
        id.at(x, y) = uint16_t(it->second);
      }
      if (lr && qAlpha(lr[x]) >= 128) strokes.at(x, y) = 1;
      if (lr && qAlpha(reinterpret_cast<const QRgb*>(solidImg.constScanLine(y))[x]) >= 128)
        out.solid.at(x, y) = 1;
    }
  }

  // Boundary pixels: both sides of every change of area, the glyph's outer edge included.
  Mask seeds(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const uint16_t a = id.at(x, y);
      if (x + 1 < W && id.at(x + 1, y) != a) seeds.at(x, y) = seeds.at(x + 1, y) = 1;
      if (y + 1 < H && id.at(x, y + 1) != a) seeds.at(x, y) = seeds.at(x, y + 1) = 1;
    }

  const Grid<int32_t> toStroke = squaredDistance(strokes);
  const double near2 = g.dropNear * g.dropNear;
  Mask kept(W, H), dropped(W, H);
  for (size_t i = 0; i < seeds.px.size(); ++i) {
    if (!seeds.px[i]) continue;
    (toStroke.px[i] < near2 ? dropped : kept).px[i] = 1;
  }

  const double r = std::max(1.0, (g.lineWidth - 2) / 2);
  const double radius = std::sqrt(r * r + r);
  Mask black;
  int unresolved = 0;
  for (int round = 0;; ++round) {
    black = dilate(kept, radius);
    for (size_t i = 0; i < black.px.size(); ++i) black.px[i] |= strokes.px[i];

    int n = 0;
    const Labels comp = label(black, 0, false, &n);
    const Grid<int32_t> toDropped = squaredDistance(dropped);
    // Areas a white region really reaches: pixels well away from any left-out boundary, where
    // a sliver between a stroke and its colour edge cannot be.
    Mask deep(W, H);
    std::vector<std::map<int, int>> reach(n);
    for (size_t i = 0; i < comp.px.size(); ++i)
      if (comp.px[i] >= 0 && toDropped.px[i] > 100) {
        deep.px[i] = 1;
        ++reach[comp.px[i]][id.px[i]];
      }

    int restored = 0, stuck = 0;
    for (int c = 0; c < n; ++c) {
      std::vector<std::pair<int, int>> areas;  // (deep pixels, area), most first
      for (auto [a, count] : reach[c])
        if (count >= 8) areas.push_back({-count, a});
      if (areas.size() < 2) continue;
      std::sort(areas.begin(), areas.end());
      int closed = 0;
      const Grid<int32_t> fromFirst = walk(comp, c, deep, id, areas[0].second);
      for (size_t k = 1; k < areas.size(); ++k) {
        // The leak is where the shortest way from one area into the other crosses left-out
        // boundary: bring back the boundary near that crossing only, not along the whole
        // outline, where it would double the stroke.
        const Grid<int32_t> fromOther = walk(comp, c, deep, id, areas[k].second);
        int64_t best = INT64_MAX;
        for (size_t i = 0; i < comp.px.size(); ++i)
          if (comp.px[i] == c && dropped.px[i] && fromFirst.px[i] >= 0 && fromOther.px[i] >= 0)
            best = std::min<int64_t>(best, fromFirst.px[i] + fromOther.px[i]);
        if (best == INT64_MAX) continue;
        for (size_t i = 0; i < comp.px.size(); ++i)
          if (comp.px[i] == c && dropped.px[i] && fromFirst.px[i] >= 0 && fromOther.px[i] >= 0 &&
              fromFirst.px[i] + fromOther.px[i] <= best + 24) {
            dropped.px[i] = 0;
            kept.px[i] = 1;
            ++closed;
          }
      }
      if (!closed) ++stuck;  // the leak is in the glyph's own line art, not in a boundary
      restored += closed;
    }
    if (restored == 0 || round > 400) {
      unresolved = stuck;
      break;
    }
  }
  out.unresolvedLeaks = unresolved;

  // Colour that spills a little past the outline would hide what lies behind the glyph up to a
  // few pixels from its line, so that a string or the ground stops short of it: leave it out.
  int n = 0;
  const Labels open = label(black, 0, false, &n);
  std::vector<char> outside(n, 0);
  for (int x = 0; x < W; ++x) {
    if (open.at(x, 0) >= 0) outside[open.at(x, 0)] = 1;
    if (open.at(x, H - 1) >= 0) outside[open.at(x, H - 1)] = 1;
  }
  for (int y = 0; y < H; ++y) {
    if (open.at(0, y) >= 0) outside[open.at(0, y)] = 1;
    if (open.at(W - 1, y) >= 0) outside[open.at(W - 1, y)] = 1;
  }
  Mask bare(W, H);
  for (size_t i = 0; i < id.px.size(); ++i) bare.px[i] = id.px[i] == 0;
  const Grid<int32_t> toBare = squaredDistance(bare);
  out.black = black;
  for (size_t i = 0; i < id.px.size(); ++i) {
    const bool spill =
        id.px[i] && !black.px[i] && open.px[i] >= 0 && outside[open.px[i]] && toBare.px[i] <= near2;
    out.area.px[i] = spill ? 0 : id.px[i];
    out.cover.px[i] = (out.area.px[i] || black.px[i]) ? 1 : 0;
  }
  return true;
}

std::vector<int> lineShapesAt(const QString& openmojiDir, const GlyphPlacement& g,
                              const std::vector<std::pair<int, int>>& points) {
  std::vector<int> found(points.size(), -1);
  QFile f(openmojiDir + "/color/svg/" + g.hex + ".svg");
  QDomDocument lines;
  if (!f.open(QIODevice::ReadOnly) || !lines.setContent(f.readAll())) return found;
  keepGroups(lines, true);
  int count = 0;
  dropShapes(lines.cloneNode(true).toDocument().documentElement(), {}, count);
  for (int k = 0; k < count; ++k) {
    if (std::find(g.dropLines.begin(), g.dropLines.end(), k) != g.dropLines.end()) continue;
    std::vector<int> others;
    for (int j = 0; j < count; ++j)
      if (j != k) others.push_back(j);
    QDomDocument one = lines.cloneNode(true).toDocument();
    int next = 0;
    dropShapes(one.documentElement(), others, next);
    blackenLines(one.documentElement(), Style{}, 72.0 / g.size, g.lineWidth);
    const QImage img = renderAt(one.toByteArray(), g);
    if (img.isNull()) continue;
    for (size_t i = 0; i < points.size(); ++i) {
      if (found[i] >= 0) continue;
      // Near the point: the end of a stroke sits in the middle of its round cap.
      for (int dy = -2; dy <= 2 && found[i] < 0; ++dy)
        for (int dx = -2; dx <= 2 && found[i] < 0; ++dx) {
          const int x = points[i].first + dx, y = points[i].second + dy;
          if (img.valid(x, y) && qAlpha(img.pixel(x, y)) >= 128) found[i] = k;
        }
    }
  }
  return found;
}

}  // namespace pagetool
