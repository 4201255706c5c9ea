/*
 * Picks six test pixels on a page: two black ones on different shapes, then four white ones in
 * different areas, each well inside its shape or area and far from the others of its colour. Both
 * halves measure depth with squaredDistance, sort the candidates deepest first and take them
 * greedily. When either half falls short, `why` is set and `probes` stays as it was.
 */
#include "Probes.h"

#include <algorithm>
#include <vector>

namespace pagetool {

namespace {

constexpr int kEdge = 16;
// Names ending in 2 hold squared pixels, so no roots are needed: 4 is a depth of 2 px, 64 one of 8
// px.
constexpr int kBlackDepth2 = 4;
constexpr int kBlackApart2 = 120 * 120;
constexpr int kWhiteDepth2 = 64;
constexpr int kWhiteApart2 = 110 * 110;

struct Candidate {
  int32_t depth2;
  int index;  // scan order
};

bool deeperFirst(const Candidate& a, const Candidate& b) {
  // Equal depths fall back to scan order, so the same page gives the same probes.
  return a.depth2 != b.depth2 ? a.depth2 > b.depth2 : a.index < b.index;
}

int apart2(int i, int j, int w) {
  const int dx = i % w - j % w, dy = i / w - j / w;
  return dx * dx + dy * dy;
}

}  // namespace

bool chooseProbes(const Page& page, std::array<Probe, 6>& probes, QString& why) {
  const int w = page.w, h = page.h;

  // Black: distance to the nearest white pixel.
  Mask white(w, h);
  for (size_t i = 0; i < page.px.size(); ++i) white.px[i] = page.px[i] ? 0 : 1;
  const Grid<int32_t> inLine = squaredDistance(white);
  int shapes = 0;
  const Labels shape = label(page, 1, true, &shapes);
  std::vector<Candidate> blacks;
  for (int y = kEdge; y < h - kEdge; ++y)
    for (int x = kEdge; x < w - kEdge; ++x) {
      const int i = y * w + x;
      if (page.px[i] && inLine.px[i] >= kBlackDepth2) blacks.push_back({inLine.px[i], i});
    }
  std::stable_sort(blacks.begin(), blacks.end(), deeperFirst);
  std::vector<int> pickedBlack;
  // The deepest black pixel is taken first and never reconsidered; the second is the deepest one
  // on another shape at least 120 px away.
  for (const Candidate& c : blacks) {
    if (pickedBlack.size() == 2) break;
    if (!pickedBlack.empty() && (shape.px[c.index] == shape.px[pickedBlack[0]] ||
                                 apart2(c.index, pickedBlack[0], w) < kBlackApart2))
      continue;
    pickedBlack.push_back(c.index);
  }
  if (pickedBlack.size() < 2) {
    why = "no two black shapes deep enough and far enough apart";
    return false;
  }

  // White: distance to the nearest black pixel or the page edge, deepest point of each area.
  Mask wall(w + 2, h + 2, 1);
  // The extra ring of set pixels makes the page edge count as a line, so a white pixel in column 0
  // has depth 1. Page (x, y) is `wall` (x + 1, y + 1).
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) wall.at(x + 1, y + 1) = page.at(x, y);
  const Grid<int32_t> inArea = squaredDistance(wall);
  int areas = 0;
  const Labels area = label(page, 0, false, &areas);
  std::vector<Candidate> deepest(areas, Candidate{-1, 0});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int i = y * w + x, a = area.px[i];
      if (a < 0) continue;
      const int32_t d = inArea.at(x + 1, y + 1);
      if (d > deepest[a].depth2) deepest[a] = {d, i};
    }
  std::stable_sort(deepest.begin(), deepest.end(), deeperFirst);
  std::vector<int> pickedWhite;
  for (const Candidate& c : deepest) {
    // With the list sorted, the first area that is too shallow ends the search.
    if (pickedWhite.size() == 4 || c.depth2 < kWhiteDepth2) break;
    bool far = true;
    for (int p : pickedWhite) far = far && apart2(c.index, p, w) >= kWhiteApart2;
    if (far) pickedWhite.push_back(c.index);
  }
  if (pickedWhite.size() < 4) {
    why = QString("only %1 white areas deep enough and far enough apart").arg(pickedWhite.size());
    return false;
  }

  int k = 0;
  for (int i : pickedBlack) probes[k++] = {i % w, i / w, 'b'};
  for (int i : pickedWhite) probes[k++] = {i % w, i / w, 'w'};
  return true;
}

}  // namespace pagetool
