#include "PageComposer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "AreaJoin.h"
#include "GlyphArt.h"
#include "LooseEnds.h"
#include "Scenery.h"
#include "Standing.h"

namespace pagetool {

namespace {

constexpr int kMeasure = -2;   // a standing item's gap is measured on the finished page
constexpr int kNarrow2 = 100;  // an area with no pixel 10 px from its outline is narrow

// Two white pixels that touch only at a corner would let an 8-way fill through a black
// diagonal; blacken one of them. Returns whether anything changed.
bool closeDiagonals(Page& page) {
  bool changed = false;
  for (int y = 0; y + 1 < page.h; ++y)
    for (int x = 0; x + 1 < page.w; ++x) {
      const uint8_t a = page.at(x, y), b = page.at(x + 1, y), c = page.at(x, y + 1),
                    d = page.at(x + 1, y + 1);
      if (!a && !d && b && c) {
        page.at(x + 1, y + 1) = 1;
        changed = true;
      } else if (!b && !c && a && d) {
        page.at(x, y + 1) = 1;
        changed = true;
      }
    }
  return changed;
}

// Keeps the layer to the white region of `page` holding (x, y).
void clipToRegion(const Page& page, double x, double y, Layer& layer) {
  const int cx = int(x), cy = int(y);
  int n = 0;
  const Labels comp = label(page, 0, false, &n);
  const int region = comp.inside(cx, cy) ? comp.at(cx, cy) : -1;
  for (size_t i = 0; i < comp.px.size(); ++i)
    if (region < 0 || comp.px[i] != region) layer.cover.px[i] = layer.black.px[i] = 0;
}

}  // namespace

bool composePage(const QString& openmojiDir, const std::vector<Item>& items, Page& page,
                 PageFigures& figures, QString& error) {
  page = Page(kPageWidth, kPageHeight, 0);
  // Which item each pixel shows, 0 for the open page: a white region holding pixels of two
  // items is a fill escaping from one into the other.
  Grid<int32_t> source(kPageWidth, kPageHeight, 0);
  Mask solid(kPageWidth, kPageHeight);
  Grid<int32_t> drawn(kPageWidth, kPageHeight, 0);  // the item each pixel shows
  figures = {};
  // Every standing item's lowest line, or its gap when it stands inside an area.
  struct Stand {
    std::vector<int> lowest;
    int gap = kMeasure;
  };
  std::vector<Stand> standing;
  std::vector<char> keepBlack(items.size() + 1, 0);  // by item number, 0 = the open page
  for (size_t k = 0; k < items.size(); ++k)
    keepBlack[k + 1] = items[k].isGlyph && items[k].glyph.smallBlack;
  int layerNo = 0;
  int lastShift = 0;  // of the last standing item
  for (const Item& item : items) {
    ++layerNo;
    Layer layer;
    if (item.isGlyph) {
      if (!renderGlyph(openmojiDir, item.glyph, layer, error)) return false;
      figures.unresolved += layer.unresolvedLeaks;
    } else {
      renderShape(item.shape, layer);
    }
    int standGap = kMeasure;
    if (item.stands) {
      std::vector<int> lowest = lowestLine(layer);
      int shift = 0;
      const int bottom = *std::max_element(lowest.begin(), lowest.end());
      if (item.standsIn) {
        standGap = insideShift(page, lowest, item.standX, item.standY, &shift) ? 0 : -1;
      } else if (item.standsAtY) {
        shift = bottom < 0 ? 0 : item.standY - bottom;
      } else if (!restingShift(page, lowest, &shift)) {
        shift = 0;
      }
      shiftLayer(layer, shift);
      lastShift = shift;
      figures.moved.push_back({layerNo - 1, shift});
    }
    const int moved = item.stands ? lastShift : item.follows ? lastShift : 0;
    figures.shifts.push_back(moved);
    if (item.follows) shiftLayer(layer, lastShift);
    if (!item.isGlyph && item.shape.clipped)
      clipToRegion(page, item.shape.clipX, item.shape.clipY + moved, layer);
    if (item.stands) {
      standing.push_back({lowestLine(layer), standGap});
      if (!item.standsIn) clearBelow(layer, standing.back().lowest);
    }
    for (size_t i = 0; i < page.px.size(); ++i) {
      if (!layer.cover.px[i]) continue;
      page.px[i] = layer.black.px[i];
      solid.px[i] = layer.solid.px[i];
      drawn.px[i] = layerNo;
      if (layer.area.px[i]) source.px[i] = layerNo;
    }
  }

  // Strokes of items marked `close` that stop inside an area are drawn on to the next line.
  if (std::any_of(items.begin(), items.end(), [](const Item& i) { return i.closeReach > 0; })) {
    int n = 0;
    const Labels areas = label(page, 0, false, &n);
    for (const LooseEnd& e : findLooseEnds(page, areas)) {
      const int item = drawn.at(e.x, e.y);
      if (item > 0 && items[item - 1].closeReach > 0 &&
          closeEnd(page, e, items[item - 1].closeReach))
        ++figures.closed;
    }
  }

  for (int pass = 0; pass < 10; ++pass) {
    const bool changed = closeDiagonals(page);
    const int pinholes = fillPinholes(page);
    figures.blackened += pinholes;
    JoinReport report;
    joinSmallAreas(page, solid, source, keepBlack, report);
    figures.joined += report.joined;
    figures.blackened += report.darkened;
    for (const auto& o : report.opened) figures.opened.push_back({o.item - 1, o.x, o.y, o.size});
    if (!changed && !pinholes && !report.joined && !report.darkened) break;
  }
  figures.noDisk = countNoDisk(page);

  for (const Stand& s : standing)
    figures.gaps.push_back(s.gap == kMeasure ? standingGap(page, s.lowest) : s.gap);

  int n = 0;
  const Labels comp = label(page, 0, false, &n);
  const Grid<int32_t> depth = squaredDistance(page);
  std::vector<int> area(n, 0);
  std::vector<std::map<int, int>> shown(n);
  int black = 0;
  for (size_t i = 0; i < comp.px.size(); ++i) {
    if (comp.px[i] < 0) {
      ++black;
      continue;
    }
    ++area[comp.px[i]];
    // A glyph's colour may run a little past its outline (boundaries that close to a stroke are
    // left out): count only pixels farther from any line than that.
    if (depth.px[i] > 144) ++shown[comp.px[i]][source.px[i]];
  }
  // Loose ends of an item's strokes inside its own area (an ear line, an arm line); strokes that
  // reach out of it (legs, sun rays, grass) are drawn open on purpose.
  std::vector<std::map<int, int>> owners(n);
  for (size_t i = 0; i < comp.px.size(); ++i)
    if (comp.px[i] >= 0) ++owners[comp.px[i]][source.px[i]];
  for (const LooseEnd& e : findLooseEnds(page, comp)) {
    int owner = 0, most = 0;
    for (auto [s, count] : owners[e.area])
      if (count > most) most = count, owner = s;
    const int item = drawn.at(e.x, e.y);
    if (owner != 0 && owner == item) figures.loose.push_back({item - 1, e.x, e.y});
  }
  figures.regions = n;
  figures.smallestRegion = n ? *std::min_element(area.begin(), area.end()) : 0;
  for (int c = 0; c < n; ++c) {
    int total = 0, most = 0;
    for (auto [s, count] : shown[c]) total += count, most = std::max(most, count);
    figures.largestLeak = std::max(figures.largestLeak, total - most);
  }
  // Areas a young child's click finds narrow: no 20 px disk fits (at their widest point).
  const Grid<int32_t> inside = depthInside(page);
  std::vector<int> widest(n, 0), at(n, 0);
  for (size_t i = 0; i < comp.px.size(); ++i)
    if (comp.px[i] >= 0 && inside.px[i] > widest[comp.px[i]])
      widest[comp.px[i]] = inside.px[i], at[comp.px[i]] = int(i);
  for (int c = 0; c < n; ++c)
    if (widest[c] < kNarrow2)
      figures.narrow.push_back(
          {at[c] % page.w, at[c] / page.w, int(2 * std::sqrt(double(widest[c])))});
  figures.blackShare = double(black) / double(page.px.size());
  return true;
}

}  // namespace pagetool
