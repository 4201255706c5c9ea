#include "LooseEnds.h"

#include <algorithm>
#include <cmath>

namespace pagetool {

namespace {

constexpr int kRing = 9;          // px from the end where the area around it is looked at
constexpr int kSamples = 72;      // points on that ring
constexpr double kWrapped = 0.6;  // share of the ring that is white for an end to be loose
constexpr int kEdge = kRing + 2;  // ends this near the page edge run off it
constexpr int kShortest = 12;     // a shorter middle line is a dot's

// Zhang-Suen thinning: the middle line of every stroke, one pixel wide.
Mask middleLines(const Page& page) {
  Mask m = page;
  const int w = m.w, h = m.h;
  std::vector<int> gone;
  for (bool changed = true; changed;) {
    changed = false;
    for (int step = 0; step < 2; ++step) {
      gone.clear();
      for (int y = 1; y + 1 < h; ++y)
        for (int x = 1; x + 1 < w; ++x) {
          if (!m.at(x, y)) continue;
          // Neighbours clockwise from north.
          const int p[8] = {m.at(x, y - 1), m.at(x + 1, y - 1), m.at(x + 1, y), m.at(x + 1, y + 1),
                            m.at(x, y + 1), m.at(x - 1, y + 1), m.at(x - 1, y), m.at(x - 1, y - 1)};
          int count = 0, turns = 0;
          for (int k = 0; k < 8; ++k) {
            count += p[k];
            turns += !p[k] && p[(k + 1) % 8];
          }
          if (count < 2 || count > 6 || turns != 1) continue;
          if (step == 0 && ((p[0] && p[2] && p[4]) || (p[2] && p[4] && p[6]))) continue;
          if (step == 1 && ((p[0] && p[2] && p[6]) || (p[0] && p[4] && p[6]))) continue;
          gone.push_back(y * w + x);
        }
      for (int i : gone) m.px[i] = 0;
      changed = changed || !gone.empty();
    }
  }
  return m;
}

// Whether the middle line from the end at (x, y) runs on for `length` px: a dot's short middle
// line does not.
bool runsOn(const Mask& middle, int x, int y, int length, int* backX, int* backY) {
  int px = -1, py = -1;
  *backX = x, *backY = y;
  for (int step = 0; step < length; ++step) {
    int nx = -1, ny = -1, count = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int qx = x + dx, qy = y + dy;
        if ((!dx && !dy) || (qx == px && qy == py) || !middle.inside(qx, qy) || !middle.at(qx, qy))
          continue;
        ++count;
        nx = qx, ny = qy;
      }
    if (count == 0) return false;  // the other end
    if (count > 1) return true;    // a fork: the line goes on
    px = x, py = y, x = nx, y = ny;
    *backX = x, *backY = y;
  }
  return true;
}

}  // namespace

std::vector<LooseEnd> findLooseEnds(const Page& page, const Labels& areas) {
  const Mask middle = middleLines(page);
  std::vector<LooseEnd> ends;
  for (int y = kEdge; y + kEdge < page.h; ++y)
    for (int x = kEdge; x + kEdge < page.w; ++x) {
      if (!middle.at(x, y)) continue;
      int neighbours = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) neighbours += (dx || dy) && middle.at(x + dx, y + dy);
      int backX = x, backY = y;
      if (neighbours != 1 || !runsOn(middle, x, y, kShortest, &backX, &backY)) continue;
      int white = 0, area = -1;
      bool one = true;
      for (int k = 0; k < kSamples; ++k) {
        const double a = 2 * M_PI * k / kSamples;
        const int sx = x + int(std::lround(kRing * std::cos(a)));
        const int sy = y + int(std::lround(kRing * std::sin(a)));
        const int c = areas.at(sx, sy);
        if (c < 0) continue;
        ++white;
        if (area >= 0 && c != area) one = false;
        area = c;
      }
      if (one && white >= kWrapped * kSamples) ends.push_back({x, y, area, x - backX, y - backY});
    }
  return ends;
}

bool closeEnd(Page& page, const LooseEnd& end, int reach) {
  const double len = std::hypot(double(end.dirX), double(end.dirY));
  if (len == 0) return false;
  const double ux = end.dirX / len, uy = end.dirY / len;
  // The stroke's half width where it ends: the round cap reaches that far past its middle.
  Mask white(page.w, page.h);
  for (size_t i = 0; i < page.px.size(); ++i) white.px[i] = !page.px[i];
  const double half = std::max(2.5, std::sqrt(double(squaredDistance(white).at(end.x, end.y))));
  bool left = false;
  for (int t = 1; t <= reach; ++t) {
    const int x = end.x + int(std::lround(t * ux)), y = end.y + int(std::lround(t * uy));
    if (!page.inside(x, y)) return false;
    if (!page.at(x, y)) {
      left = true;
      continue;
    }
    if (!left) continue;  // still on the stroke's own cap
    // Met a line: draw the stroke on to it, as wide as it is.
    const int r = int(std::ceil(half)) + 1;
    for (int py = std::min(end.y, y) - r; py <= std::max(end.y, y) + r; ++py)
      for (int px = std::min(end.x, x) - r; px <= std::max(end.x, x) + r; ++px) {
        if (!page.inside(px, py)) continue;
        const double along = std::clamp((px - end.x) * ux + (py - end.y) * uy, 0.0, double(t));
        const double dx = px - (end.x + along * ux), dy = py - (end.y + along * uy);
        if (dx * dx + dy * dy <= half * half) page.at(px, py) = 1;
      }
    return true;
  }
  return false;
}

}  // namespace pagetool
