#include "AreaJoin.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace pagetool {

namespace {

// Lines up to 8 px wide lie within 9 px of both their sides. A black pixel within 6.5 px of a
// third area bounds that area too and stays; farther out it is the stub of the line that goes.
constexpr int kReach2 = 81;
constexpr int kKeep2 = 42;
constexpr int kMargin = 24;  // window around an area: its lines and the areas beyond them
constexpr int kCrumb = 60;   // black left over from a removed line, smaller than a short stroke

struct Rect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 past the end
  bool meets(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

struct Window {
  Rect r;
  int w() const { return r.x1 - r.x0; }
  int h() const { return r.y1 - r.y0; }
};

// Whitens black left over from a removed line: small pieces that touch only the joined area.
void sweepCrumbs(Page& page, const Mask& solid, Grid<int32_t>& source, int owner,
                 const Labels& comp, int a, int b, const Mask& removed, const Window& win) {
  Mask black(win.w(), win.h());
  for (int y = 0; y < win.h(); ++y)
    for (int x = 0; x < win.w(); ++x) black.at(x, y) = page.at(win.r.x0 + x, win.r.y0 + y);
  int n = 0;
  const Labels pieces = label(black, 1, true, &n);
  std::vector<int> size(n, 0);
  std::vector<char> bad(n, 0), nearRemoved(n, 0);
  for (int y = 0; y < win.h(); ++y)
    for (int x = 0; x < win.w(); ++x) {
      const int c = pieces.at(x, y);
      if (c < 0) continue;
      ++size[c];
      const int px = win.r.x0 + x, py = win.r.y0 + y;
      if (solid.at(px, py) || x == 0 || y == 0 || x + 1 == win.w() || y + 1 == win.h()) bad[c] = 1;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int qx = x + dx, qy = y + dy;
          if (!black.inside(qx, qy) || black.at(qx, qy)) continue;
          if (removed.at(qx, qy)) {
            nearRemoved[c] = 1;
            continue;
          }
          const int owner = comp.at(win.r.x0 + qx, win.r.y0 + qy);
          if (owner != a && owner != b && (dx == 0 || dy == 0)) bad[c] = 1;
        }
    }
  for (int y = 0; y < win.h(); ++y)
    for (int x = 0; x < win.w(); ++x) {
      const int c = pieces.at(x, y);
      if (c >= 0 && !bad[c] && nearRemoved[c] && size[c] < kCrumb) {
        page.at(win.r.x0 + x, win.r.y0 + y) = 0;
        source.at(win.r.x0 + x, win.r.y0 + y) = owner;
      }
    }
}

// Joins area `a` to one neighbour inside the window and returns it; -1 when no line can go.
int joinOne(Page& page, const Mask& solid, Grid<int32_t>& source, const Labels& comp,
            const std::vector<int>& owner, int a, const Window& win) {
  const int w = win.w(), h = win.h();
  std::map<int, Grid<int32_t>> dist;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int c = comp.at(win.r.x0 + x, win.r.y0 + y);
      if (c >= 0 && !dist.count(c)) dist.emplace(c, Grid<int32_t>());
    }
  for (auto& [c, d] : dist) {
    Mask m(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) m.at(x, y) = comp.at(win.r.x0 + x, win.r.y0 + y) == c;
    d = squaredDistance(m);
  }
  const Grid<int32_t>& toA = dist.at(a);

  // A black pixel near `a` that bounds at most one other area lies on the line between them.
  Grid<int32_t> between(w, h, -1);
  std::map<int, int> shared;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int px = win.r.x0 + x, py = win.r.y0 + y;
      if (!page.at(px, py) || solid.at(px, py) || toA.at(x, y) > kReach2) continue;
      int other = -1, nearest = INT32_MAX, bounding = 0;
      for (auto& [c, d] : dist) {
        const int dc = d.at(x, y);
        if (c == a || dc > kReach2) continue;
        if (dc <= kKeep2) ++bounding;
        if (dc < nearest) nearest = dc, other = c;
      }
      if (other < 0 || bounding > 1) continue;
      between.at(x, y) = other;
      ++shared[other];
    }
  // An area of the same item first, so that an item keeps its outline; then the longest line.
  std::vector<std::tuple<bool, int, int>> order;
  for (auto [c, n] : shared) order.push_back({owner[c] != owner[a], -n, c});
  std::sort(order.begin(), order.end());

  for (const auto& [foreign, longest, b] : order) {
    // The line must really open `a` into `b`.
    Mask seen(w, h);
    std::vector<int> queue;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (comp.at(win.r.x0 + x, win.r.y0 + y) == a) {
          seen.at(x, y) = 1;
          queue.push_back(y * w + x);
        }
    bool opens = false;
    for (size_t head = 0; head < queue.size() && !opens; ++head) {
      const int x = queue[head] % w, y = queue[head] / w;
      const int nb[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
      for (auto& q : nb) {
        if (!seen.inside(q[0], q[1]) || seen.at(q[0], q[1])) continue;
        const int owner = comp.at(win.r.x0 + q[0], win.r.y0 + q[1]);
        if (owner == b && between.at(x, y) == b) opens = true;
        if (between.at(q[0], q[1]) != b) continue;
        seen.at(q[0], q[1]) = 1;
        queue.push_back(q[1] * w + q[0]);
      }
    }
    if (!opens) continue;
    Mask removed(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int px = win.r.x0 + x, py = win.r.y0 + y;
        // The joined area belongs to its neighbour now: a fill there is no leak.
        if (between.at(x, y) == b || comp.at(px, py) == a) source.at(px, py) = owner[b];
        if (between.at(x, y) == b) {
          removed.at(x, y) = 1;
          page.at(px, py) = 0;
        }
      }
    sweepCrumbs(page, solid, source, owner[b], comp, a, b, removed, win);
    return b;
  }
  return -1;
}

}  // namespace

Grid<int32_t> depthInside(const Page& page) {
  Mask framed(page.w + 2, page.h + 2, 1);
  for (int y = 0; y < page.h; ++y)
    for (int x = 0; x < page.w; ++x) framed.at(x + 1, y + 1) = page.at(x, y);
  const Grid<int32_t> d = squaredDistance(framed);
  Grid<int32_t> out(page.w, page.h);
  for (int y = 0; y < page.h; ++y)
    for (int x = 0; x < page.w; ++x) out.at(x, y) = d.at(x + 1, y + 1);
  return out;
}

int countNoDisk(const Page& page) {
  int n = 0;
  const Labels comp = label(page, 0, false, &n);
  const Grid<int32_t> depth = depthInside(page);
  std::vector<int> deepest(n, 0);
  for (size_t i = 0; i < comp.px.size(); ++i)
    if (comp.px[i] >= 0) deepest[comp.px[i]] = std::max(deepest[comp.px[i]], depth.px[i]);
  return int(std::count_if(deepest.begin(), deepest.end(), [](int d) { return d < kDiskDepth2; }));
}

int fillPinholes(Page& page) {
  int n = 0;
  const Labels comp = label(page, 0, false, &n);
  const Grid<int32_t> depth = squaredDistance(page);
  std::vector<int> area(n, 0), deepest(n, 0);
  for (size_t i = 0; i < comp.px.size(); ++i) {
    if (comp.px[i] < 0) continue;
    ++area[comp.px[i]];
    deepest[comp.px[i]] = std::max(deepest[comp.px[i]], depth.px[i]);
  }
  int filled = 0;
  std::vector<char> fill(n, 0);
  for (int c = 0; c < n; ++c)
    if (area[c] <= kPinhole && deepest[c] <= kPinholeDepth2) fill[c] = 1, ++filled;
  for (size_t i = 0; i < comp.px.size(); ++i)
    if (comp.px[i] >= 0 && fill[comp.px[i]]) page.px[i] = 1;
  return filled;
}

void joinSmallAreas(Page& page, Mask& solid, Grid<int32_t>& source,
                    const std::vector<char>& keepBlack, JoinReport& report) {
  for (int pass = 0; pass < 200; ++pass) {
    int n = 0;
    const Labels comp = label(page, 0, false, &n);
    const Grid<int32_t> depth = depthInside(page);
    std::vector<int> area(n, 0), deepest(n, 0);
    std::vector<Rect> box(n, Rect{page.w, page.h, 0, 0});
    std::vector<std::map<int, int>> shown(n);
    for (int y = 0; y < page.h; ++y)
      for (int x = 0; x < page.w; ++x) {
        const int c = comp.at(x, y);
        if (c < 0) continue;
        ++area[c];
        ++shown[c][source.at(x, y)];
        deepest[c] = std::max(deepest[c], depth.at(x, y));
        Rect& b = box[c];
        b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x + 1), b.y1 = std::max(b.y1, y + 1);
      }
    std::vector<int> owner(n, 0);
    for (int c = 0; c < n; ++c) {
      int most = 0;
      for (auto [s, count] : shown[c])
        if (count > most) most = count, owner[c] = s;
    }
    // Joins whose windows overlap wait for the next pass, which sees the joined areas.
    std::vector<Rect> touched;
    int joined = 0, failed = 0;
    std::vector<char> darken(n, 0);
    for (int c = 0; c < n; ++c) {
      if (area[c] >= kSmallestArea && deepest[c] >= kDiskDepth2) continue;
      if (owner[c] < int(keepBlack.size()) && keepBlack[owner[c]]) {
        darken[c] = 1;
        ++report.darkened;
        continue;
      }
      Window win;
      win.r = {std::max(0, box[c].x0 - kMargin), std::max(0, box[c].y0 - kMargin),
               std::min(page.w, box[c].x1 + kMargin), std::min(page.h, box[c].y1 + kMargin)};
      if (std::any_of(touched.begin(), touched.end(),
                      [&](const Rect& t) { return t.meets(win.r); }))
        continue;
      const int b = joinOne(page, solid, source, comp, owner, c, win);
      if (b < 0) {
        ++failed;
        continue;
      }
      ++joined;
      touched.push_back(win.r);
      if (owner[c] != 0 && owner[b] != owner[c])
        report.opened.push_back(
            {owner[c], (box[c].x0 + box[c].x1) / 2, (box[c].y0 + box[c].y1) / 2, area[c]});
    }
    bool darkened = false;
    for (int y = 0; y < page.h; ++y)
      for (int x = 0; x < page.w; ++x)
        if (comp.at(x, y) >= 0 && darken[comp.at(x, y)])
          page.at(x, y) = solid.at(x, y) = 1, darkened = true;
    report.joined += joined;
    report.stuck = failed;
    if (!joined && !darkened) break;
  }
}

}  // namespace pagetool
