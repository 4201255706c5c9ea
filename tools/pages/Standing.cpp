#include "Standing.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace pagetool {

namespace {

constexpr int kClimb = 24;    // a support may lie this far above an item placed too low
constexpr int kTallest = 16;  // a taller run of black is a steep line, a pole: no support
constexpr int kSink = 2;      // the item's line sinks into the support's, so the two merge
constexpr int kInside = 6;    // how far into an area seen from above an item is set

template <class T>
void shiftGrid(Grid<T>& g, int rows) {
  Grid<T> out(g.w, g.h);
  for (int y = 0; y < g.h; ++y) {
    const int from = y - rows;
    if (from < 0 || from >= g.h) continue;
    std::copy_n(&g.at(0, from), g.w, &out.at(0, y));
  }
  g = std::move(out);
}

}  // namespace

std::vector<int> lowestLine(const Layer& layer) {
  std::vector<int> lowest(layer.black.w, -1);
  for (int y = 0; y < layer.black.h; ++y)
    for (int x = 0; x < layer.black.w; ++x)
      if (layer.black.at(x, y) && layer.cover.at(x, y)) lowest[x] = y;
  return lowest;
}

bool restingShift(const Page& page, const std::vector<int>& lowest, int* shift) {
  int best = INT_MAX;
  for (int x = 0; x < page.w; ++x) {
    const int b = lowest[x];
    if (b < 0) continue;
    // The first run of black from a little above the item's lowest line down that is a line
    // to stand on, not one that runs on up or down behind the item.
    int y = std::max(0, b - kClimb);
    while (y < page.h && page.at(x, y)) ++y;  // a run begun higher up
    while (y < page.h) {
      while (y < page.h && !page.at(x, y)) ++y;
      if (y == page.h) break;
      int end = y;
      while (end < page.h && page.at(x, end)) ++end;
      if (end - y <= kTallest) {
        best = std::min(best, y - b - 1);
        break;
      }
      y = end;
    }
  }
  if (best == INT_MAX) return false;
  *shift = best + kSink;
  return true;
}

bool insideShift(const Page& page, const std::vector<int>& lowest, int x, int y, int* shift) {
  const int bottom = *std::max_element(lowest.begin(), lowest.end());
  if (bottom < 0 || !page.inside(x, y)) return false;
  // The middle of the lowest row, in a column that reaches it.
  const int first = int(std::find(lowest.begin(), lowest.end(), bottom) - lowest.begin());
  const int last = int(lowest.rend() - std::find(lowest.rbegin(), lowest.rend(), bottom)) - 1;
  int col = first;
  for (int c = first; c <= last; ++c)
    if (lowest[c] == bottom &&
        std::abs(c - (first + last) / 2) < std::abs(col - (first + last) / 2))
      col = c;
  int n = 0;
  const Labels comp = label(page, 0, false, &n);
  const int area = comp.at(x, y);
  if (area < 0) return false;
  const auto in = [&](int row) { return row >= 0 && row < page.h && comp.at(col, row) == area; };
  if (in(bottom)) {
    *shift = 0;
    return true;
  }
  for (int d = 1; d < page.h; ++d)
    for (int dir : {1, -1}) {
      const int edge = bottom + dir * d;
      if (!in(edge)) continue;
      int target = edge;
      while (std::abs(target - edge) < kInside && in(target + dir)) target += dir;
      *shift = target - bottom;
      return true;
    }
  return false;
}

void shiftLayer(Layer& layer, int rows) {
  shiftGrid(layer.black, rows);
  shiftGrid(layer.cover, rows);
  shiftGrid(layer.area, rows);
  shiftGrid(layer.solid, rows);
}

void clearBelow(Layer& layer, const std::vector<int>& lowest) {
  for (int x = 0; x < layer.cover.w; ++x)
    for (int y = lowest[x] + 1; y < layer.cover.h; ++y) {
      layer.cover.at(x, y) = 0;
      layer.area.at(x, y) = 0;
      layer.solid.at(x, y) = 0;
    }
}

int standingGap(const Page& page, const std::vector<int>& lowest) {
  int best = INT_MAX;
  for (int x = 0; x < page.w; ++x) {
    const int b = lowest[x];
    if (b < 0 || !page.at(x, b)) continue;
    int y = b + 1;
    while (y < page.h && !page.at(x, y)) ++y;
    if (y < page.h) best = std::min(best, y - b - 1);
  }
  return best == INT_MAX ? -1 : best;
}

}  // namespace pagetool
