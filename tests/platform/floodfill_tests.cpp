/*
 * Checks that each route through the flood fill paints exactly the 4-connected region of the
 * seed's color and returns the number of pixels changed. A table of fill functions with one shared
 * signature lets the same test body run over the scanline, the bitmap, forced handovers and the
 * public entry point. Small pictures drawn as text pin down known shapes, edges, colors and empty
 * buffers. Random pictures and mazes are instead compared with a simple breadth-first fill. Guard
 * pixels between the width and the stride show writes past the end of a row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "platform/FloodFill.h"
#include "platform/FloodFillBitmap.h"

namespace {

using platform::FloodFill;
namespace floodfill = platform::floodfill;

using FillFunction = int64_t (*)(uint32_t*, int, int, int, int, int, uint32_t);

// Every way the fill can go: the scanline alone, the bitmap alone, the scanline handing over
// to the bitmap early (so the stacked spans seed it), and FloodFill's own choice.
struct Way {
  // Becomes part of a generated test name, so it may hold only letters, digits and underscores and
  // must differ from the other names.
  const char* name;
  FillFunction fill;
};

int64_t ScanlineOnly(uint32_t* p, int w, int h, int s, int x, int y, uint32_t v) {
  return floodfill::FillWithHandover(p, w, h, s, x, y, v, {.window = 0});
}
int64_t HandoverAfterOneSpan(uint32_t* p, int w, int h, int s, int x, int y, uint32_t v) {
  // 1 << 30 is 1073741824, while the largest picture here has 800 * 600 = 480000 pixels. No spans
  // can average that many, so the handover does not depend on how the picture looks.
  return floodfill::FillWithHandover(p, w, h, s, x, y, v,
                                     {.window = 1, .minPixelsPerSpan = 1 << 30});
}
int64_t HandoverAfterFiveSpans(uint32_t* p, int w, int h, int s, int x, int y, uint32_t v) {
  // The same unreachable minimum with a longer window, so the scanline has painted more and left
  // other spans pending by the time the bitmap takes over.
  return floodfill::FillWithHandover(p, w, h, s, x, y, v,
                                     {.window = 5, .minPixelsPerSpan = 1 << 30});
}

const Way kWays[] = {{"scanline", ScanlineOnly},
                     {"bitmap", floodfill::FillByBitmap},
                     {"handoverAfterOneSpan", HandoverAfterOneSpan},
                     {"handoverAfterFiveSpans", HandoverAfterFiveSpans},
                     {"floodFill", FloodFill}};

constexpr uint32_t kWhite = 0xffffffff;
constexpr uint32_t kBlack = 0xff000000;
constexpr uint32_t kRed = 0xffff0000;
// Its low 24 bits differ from those of the picture colors, so a guard neither matches a seed's
// color nor looks like a painted pixel.
constexpr uint32_t kGuard = 0x12345678;

// A picture drawn in characters: '.' white, '#' black, 'r' red, 'g' green. Rows may sit in
// a wider stride whose extra pixels hold kGuard.
struct Ascii {
  int width = 0;
  int height = 0;
  int stride = 0;
  std::vector<uint32_t> pixels;

  // Takes the width from the first row, so there must be at least one row and the others must be
  // as long. With width 6 and extra 2 the stride is 8, and pixel (1, 2) sits at index 2 * 8 + 1 =
  // 17.
  Ascii(const std::vector<std::string>& rows, int extra = 0) {
    height = int(rows.size());
    width = int(rows[0].size());
    stride = width + extra;
    // Everything starts as guard and the loop below overwrites only the first width columns, which
    // leaves the guards in the extra ones.
    pixels.assign(size_t(stride) * height, kGuard);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) pixels[size_t(y) * stride + x] = FromChar(rows[y][x]);
  }

  static uint32_t FromChar(char c) {
    switch (c) {
      case '#':
        return kBlack;
      case 'r':
        return kRed;
      case 'g':
        return 0xff00ff00;
      default:
        return kWhite;
    }
  }
  // Compares all 32 bits, alpha included, so a pixel painted with the right RGB but a wrong alpha
  // shows up as '?' in the rows.
  static char ToChar(uint32_t v) {
    switch (v) {
      case kBlack:
        return '#';
      case kRed:
        return 'r';
      case 0xff00ff00:
        return 'g';
      case kWhite:
        return '.';
      default:
        return '?';
    }
  }

  int64_t Fill(int x, int y, uint32_t value = kRed, FillFunction fill = FloodFill) {
    return fill(pixels.data(), width, height, stride, x, y, value);
  }
  // Leaves out the extra columns, so a stray write there does not show in these rows; GuardsIntact
  // looks for it.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
      std::string row;
      for (int x = 0; x < width; ++x) row += ToChar(pixels[size_t(y) * stride + x]);
      rows.push_back(row);
    }
    return rows;
  }
  // With no extra columns the inner loop has nothing to visit and the answer is true.
  bool GuardsIntact() const {
    for (int y = 0; y < height; ++y)
      for (int x = width; x < stride; ++x)
        if (pixels[size_t(y) * stride + x] != kGuard) return false;
    return true;
  }
};

// Breadth-first, one pixel at a time: slow and obviously right.
int64_t ReferenceFill(std::vector<uint32_t>& px, int w, int h, int stride, int x, int y,
                      uint32_t value) {
  if (x < 0 || y < 0 || x >= w || y >= h) return 0;
  // Only the low 24 bits decide a match, so the alpha byte plays no part in where the region ends.
  const uint32_t key = px[size_t(y) * stride + x] & 0xffffff;
  // Besides being the expected result, this makes the loop end: painted pixels would still match
  // the key and would be queued again and again.
  if (key == (value & 0xffffff)) return 0;
  std::deque<std::pair<int, int>> queue{{x, y}};
  px[size_t(y) * stride + x] = value;
  // The seed is painted before the loop, which counts only the neighbours it adds.
  int64_t n = 1;
  while (!queue.empty()) {
    auto [cx, cy] = queue.front();
    queue.pop_front();
    const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& e : d) {
      const int nx = cx + e[0], ny = cy + e[1];
      if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
      uint32_t& p = px[size_t(ny) * stride + nx];
      if ((p & 0xffffff) != key) continue;
      // Painting on entry to the queue, not on leaving it, also marks the pixel as visited. A
      // pixel with two queued neighbours is therefore queued and counted once.
      p = value;
      ++n;
      queue.push_back({nx, ny});
    }
  }
  return n;
}

// before and after must have the same dimensions, since the test walks them together. The seed is
// given as column x, then row y, both from zero.
struct ShapeCase {
  const char* name;
  std::vector<std::string> before;
  int x, y;
  std::vector<std::string> after;
};

class FloodFillShapes : public testing::TestWithParam<std::tuple<ShapeCase, Way>> {};

TEST_P(FloodFillShapes, FillsExactlyTheRegion) {
  const ShapeCase& c = std::get<0>(GetParam());
  const Way& way = std::get<1>(GetParam());
  for (int extra : {0, 3}) {  // tight rows, and rows with guard pixels after them
    SCOPED_TRACE(extra);
    Ascii pic(c.before, extra);
    // Each stride gets its own picture, as the fill changes the pixels in place.
    const int64_t changed = pic.Fill(c.x, c.y, kRed, way.fill);
    EXPECT_EQ(pic.Rows(), c.after);
    // The expected count comes from the drawings: each character that differs is one painted
    // pixel. For oneRow, "...#.." becomes "rrr#..", which gives 3.
    int64_t expected = 0;
    for (size_t r = 0; r < c.after.size(); ++r)
      for (size_t i = 0; i < c.after[r].size(); ++i) expected += c.after[r][i] != c.before[r][i];
    EXPECT_EQ(changed, expected);
    EXPECT_TRUE(pic.GuardsIntact());
  }
}

// Combine pairs each of the 9 shapes with each of the 5 ways, so a failure names both. The test
// body then runs each of the 45 pairs with two strides.
INSTANTIATE_TEST_SUITE_P(
    Ascii, FloodFillShapes,
    testing::Combine(
        testing::Values(ShapeCase{"spiral",
                                  {"#########.",  //
                                   "........#.",  //
                                   ".######.#.",  //
                                   ".#....#.#.",  //
                                   ".#.##.#.#.",  //
                                   ".#.#..#.#.",  //
                                   ".#.####.#.",  //
                                   ".#......#.",  //
                                   ".########.",  //
                                   "........#."},
                                  4,
                                  5,
                                  {"#########.",  //
                                   "rrrrrrrr#.",  //
                                   "r######r#.",  //
                                   "r#rrrr#r#.",  //
                                   "r#r##r#r#.",  //
                                   "r#r#rr#r#.",  //
                                   "r#r####r#.",  //
                                   "r#rrrrrr#.",  //
                                   "r########.",  //
                                   "rrrrrrrr#."}},
                        // Diagonal gaps in an outline: 4-connectivity must not leak through them.
                        ShapeCase{"diagonalGapsHold",
                                  {"....#....",  //
                                   "...#.#...",  //
                                   "..#...#..",  //
                                   ".#.....#.",  //
                                   "..#...#..",  //
                                   "...#.#...",  //
                                   "....#...."},
                                  4,
                                  3,
                                  {"....#....",  //
                                   "...#r#...",  //
                                   "..#rrr#..",  //
                                   ".#rrrrr#.",  //
                                   "..#rrr#..",  //
                                   "...#r#...",  //
                                   "....#...."}},
                        ShapeCase{"checkerboardStaysOnePixel",
                                  {".#.#.",  //
                                   "#.#.#",  //
                                   ".#.#.",  //
                                   "#.#.#"},
                                  2,
                                  2,
                                  {".#.#.",  //
                                   "#.#.#",  //
                                   ".#r#.",  //
                                   "#.#.#"}},
                        // One-pixel corridors that turn back on themselves in both directions.
                        ShapeCase{"comb",
                                  {".#...#...",  //
                                   ".#.#.#.#.",  //
                                   ".#.#.#.#.",  //
                                   "...#...#."},
                                  0,
                                  0,
                                  {"r#rrr#rrr",  //
                                   "r#r#r#r#r",  //
                                   "r#r#r#r#r",  //
                                   "rrr#rrr#r"}},
                        // Runs that split under the parent and then reach past it on both sides.
                        ShapeCase{"archFilledFromTheTop",
                                  {".#####.",  //
                                   ".#...#.",  //
                                   ".#.#.#.",  //
                                   "#..#..#",  //
                                   "#######"},
                                  4,
                                  1,
                                  {".#####.",  //
                                   ".#rrr#.",  //
                                   ".#r#r#.",  //
                                   "#rr#rr#",  //
                                   "#######"}},
                        ShapeCase{"otherColorsBound",
                                  {"...#..",  //
                                   ".g.#..",  //
                                   "...#.."},
                                  0,
                                  0,
                                  {"rrr#..",  //
                                   "rgr#..",  //
                                   "rrr#.."}},
                        ShapeCase{"onePixelPicture", {"."}, 0, 0, {"r"}},
                        ShapeCase{"oneRow", {"...#.."}, 1, 0, {"rrr#.."}},
                        ShapeCase{"oneColumn", {".", ".", "#", "."}, 0, 1, {"r", "r", "#", "."}}),
        testing::ValuesIn(kWays)),
    [](const auto& info) {
      // Joins shape and way, for example "spiral_bitmap". GoogleTest needs these names to be
      // unique within the suite.
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// The seed on every edge pixel and every corner: the fill must reach the whole frame ring
// and nothing inside it.
TEST(FloodFillEdges, SeedOnAnyEdgePixelFillsTheRing) {
  const std::vector<std::string> before = {"......",  //
                                           ".####.",  //
                                           ".#..#.",  //
                                           ".####.",  //
                                           "......"};
  const std::vector<std::string> after = {"rrrrrr",  //
                                          "r####r",  //
                                          "r#..#r",  //
                                          "r####r",  //
                                          "rrrrrr"};
  const int w = 6, h = 5;
  for (const Way& way : kWays)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Skips interior pixels, leaving the 18 on the border as seeds.
        if (x != 0 && y != 0 && x != w - 1 && y != h - 1) continue;
        SCOPED_TRACE(testing::Message() << way.name << " " << x << "," << y);
        Ascii pic(before, 2);
        // A 6 by 5 frame has 2 * 6 + 2 * 5 - 4 = 18 pixels, the corners being shared. The two
        // white pixels inside the outline must stay white.
        EXPECT_EQ(pic.Fill(x, y, kRed, way.fill), 18);
        EXPECT_EQ(pic.Rows(), after);
        EXPECT_TRUE(pic.GuardsIntact());
      }
}

TEST(FloodFillEdges, SeedOutsideChangesNothing) {
  // Includes x = width and y = height: the release area admits them.
  const std::vector<std::pair<int, int>> seeds = {{-1, 0},    {0, -1},    {800, 0},
                                                  {0, 600},   {800, 600}, {799, 600},
                                                  {800, 599}, {-5, -5},   {100000, 3}};
  for (const Way& way : kWays)
    for (auto [x, y] : seeds) {
      SCOPED_TRACE(testing::Message() << way.name << " " << x << "," << y);
      // The stride equals the width, so an unchecked (800, 0) would land on index 800, which is
      // pixel (0, 1) and valid memory. Counting the white pixels afterwards exposes such a wrapped
      // seed.
      std::vector<uint32_t> px(size_t(800) * 600, kWhite);
      EXPECT_EQ(way.fill(px.data(), 800, 600, 800, x, y, kRed), 0);
      EXPECT_EQ(std::count(px.begin(), px.end(), kWhite), 800 * 600);
    }
}

TEST(FloodFillEdges, LastPixelOfAPageIsFillable) {
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    std::vector<uint32_t> px(size_t(800) * 600, kWhite);
    // The seed is index 479999, the last in the buffer. The page is one white region, so the fill
    // has to travel up and left to all 480000 pixels.
    EXPECT_EQ(way.fill(px.data(), 800, 600, 800, 799, 599, kRed), 800 * 600);
    EXPECT_EQ(std::count(px.begin(), px.end(), kRed), 800 * 600);
  }
}

TEST(FloodFillColors, SeedAlreadyTheFillColorChangesNothing) {
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    Ascii pic({"..r", "rrr"});
    // Compares raw values and not drawn rows, so a fill that only rewrote the alpha of the red
    // pixels would be noticed too.
    const auto before = pic.pixels;
    EXPECT_EQ(pic.Fill(2, 0, kRed, way.fill), 0);
    // Same RGB with another alpha counts as the same color.
    EXPECT_EQ(pic.Fill(2, 0, 0x00ff0000, way.fill), 0);
    EXPECT_EQ(pic.pixels, before);
  }
}

TEST(FloodFillColors, MatchIgnoresAlphaAndWritesTheGivenValue) {
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    // The first three pixels share the RGB ffffff under different alphas. The fourth is one step
    // away in its lowest byte, so the match has to be exact and has no tolerance.
    std::vector<uint32_t> px = {0xffffffff, 0x00ffffff, 0x80ffffff, 0xfffffffe};
    EXPECT_EQ(way.fill(px.data(), 4, 1, 4, 0, 0, 0x11223344), 3);
    // The value is stored as given, its alpha byte 11 included, and the alpha that a pixel had
    // before is not kept.
    EXPECT_EQ(px, (std::vector<uint32_t>{0x11223344, 0x11223344, 0x11223344, 0xfffffffe}));
  }
}

TEST(FloodFillColors, NearBlackIsItsOwnColor) {
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    Ascii pic({"..#"});
    // 0a0a0a is close to black but is neither the black nor the white beside it, so the region is
    // this single pixel.
    pic.pixels[0] = 0xff0a0a0a;
    EXPECT_EQ(pic.Fill(0, 0, kRed, way.fill), 1);
    EXPECT_EQ(pic.Rows(), (std::vector<std::string>{"r.#"}));
  }
}

TEST(FloodFillGeometry, EmptyOrMissingBuffersChangeNothing) {
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    uint32_t one = kWhite;
    EXPECT_EQ(way.fill(nullptr, 0, 0, 0, 0, 0, kRed), 0);
    // Here the pointer is valid and only one dimension is zero, so the size must be checked and
    // not just the pointer. The next call does the same for the height.
    EXPECT_EQ(way.fill(&one, 0, 1, 1, 0, 0, kRed), 0);
    EXPECT_EQ(way.fill(&one, 1, 0, 1, 0, 0, kRed), 0);
    EXPECT_EQ(one, kWhite);
  }
}

// A picture with kGuard after each row, its reference fill, and a check of every way on it:
// pixel for pixel, count, and guards (the reference leaves them as they were).
struct RandomPicture {
  // Initialized by position as width, height, stride and pixels, so the order of these members
  // matters to the functions that build pictures.
  int w, h, stride;
  std::vector<uint32_t> px;

  void ExpectEveryWayMatchesTheReference(int x, int y, uint32_t value) const {
    // Fills run on copies, so each way starts from the same pixels and px can serve again.
    std::vector<uint32_t> ref = px;
    const int64_t want = ReferenceFill(ref, w, h, stride, x, y, value);
    for (const Way& way : kWays) {
      std::vector<uint32_t> got = px;
      // A fatal assertion leaves only this helper, so callers have to ask HasFatalFailure() and
      // return themselves.
      ASSERT_EQ(way.fill(got.data(), w, h, stride, x, y, value), want) << way.name;
      ASSERT_EQ(got, ref) << way.name;
    }
  }
};

// Few colors (so regions are ragged), alpha flipped at random since it never matters.
RandomPicture Scattered(std::mt19937& rng, int w, int h, int stride) {
  RandomPicture pic{w, h, stride, std::vector<uint32_t>(size_t(stride) * h, kGuard)};
  // Gives two or three dark colors, which differ only in their lowest bits, from ff000000 to
  // ff000002.
  const int colors = 2 + int(rng() % 2);
  // A percentage from 0 to 99 for the whole picture: at 0 it is all white and one region, while
  // high values leave only scattered white.
  const int density = int(rng() % 100);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t c = int(rng() % 100) < density ? 0xff000000u + uint32_t(rng() % colors) : kWhite;
      // The XOR touches only the top byte, turning ff into a5, so the pixel still belongs to the
      // same region.
      if (rng() % 5 == 0) c ^= 0x5a000000;
      pic.px[size_t(y) * stride + x] = c;
    }
  return pic;
}

TEST(FloodFillRandom, MatchesTheReferenceFill) {
  // A fixed seed gives the same sequence in each run, so the round number in the trace is enough
  // to find a failing picture again.
  std::mt19937 rng(20240601);
  for (int round = 0; round < 1500; ++round) {
    SCOPED_TRACE(round);
    const int w = 1 + int(rng() % 90), h = 1 + int(rng() % 70);
    const RandomPicture pic = Scattered(rng, w, h, w + int(rng() % 4));
    const int x = int(rng() % w), y = int(rng() % h);
    // The low bits run from 0 to 3 and the picture uses at most 0 to 2. Some rounds thus fill with
    // the seed's own color and expect 0, and others with a color the picture lacks.
    pic.ExpectEveryWayMatchesTheReference(x, y, 0xff000000u + uint32_t(rng() % 4));
    if (HasFatalFailure()) return;
  }
}

// The bitmap holds 64 pixels a word: runs that end on, start on or cross a word's edge, and
// rows whose last word is partly past the width (the pixels there, and the guards, stay).
TEST(FloodFillRandom, MatchesTheReferenceAcrossWordEdges) {
  std::mt19937 rng(64);
  for (int w : {1, 2, 63, 64, 65, 127, 128, 129, 191, 800})
    for (int extra : {0, 1, 5}) {
      for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(testing::Message() << w << " wide, stride +" << extra << ", round " << round);
        const int h = 1 + int(rng() % 40);
        const RandomPicture pic = Scattered(rng, w, h, w + extra);
        // Seeds on the columns next to word edges as often as anywhere else.
        const int edges[] = {0, 62, 63, 64, 65, 127, 128, w - 1};
        // The clamp keeps the chosen column inside narrow pictures. At width 1 each entry becomes
        // column 0, and at width 65 the entries 127 and 128 become 64.
        const int x = rng() % 2 ? std::min(w - 1, edges[rng() % 8]) : int(rng() % w);
        pic.ExpectEveryWayMatchesTheReference(x, int(rng() % h), kRed);
        if (HasFatalFailure()) return;
      }
    }
}

// A perfect maze of one-pixel corridors: runs of one to a dozen pixels, where FloodFill
// hands over to the bitmap of its own accord.
RandomPicture Maze(std::mt19937& rng, int w, int h, int stride) {
  // Needs a width and height of at least 3, or there would be no cell to start from.
  RandomPicture pic{w, h, stride, std::vector<uint32_t>(size_t(stride) * h, kGuard)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pic.px[size_t(y) * stride + x] = kBlack;
  auto open = [&](int x, int y) { pic.px[size_t(y) * stride + x] = kWhite; };
  // Cell c lies at pixel 2 * c + 1, with walls between. A width of 800 gives 399 columns of cells,
  // the last at pixel 797, so the border stays wall.
  const int cols = (w - 1) / 2, rows = (h - 1) / 2;
  std::vector<char> seen(size_t(cols) * rows, 0);
  std::vector<std::pair<int, int>> stack{{0, 0}};
  seen[0] = 1;
  open(1, 1);
  while (!stack.empty()) {
    // Copies the cell, so the push_back further down may reallocate the stack without disturbing
    // cx and cy.
    auto [cx, cy] = stack.back();
    int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    // std::shuffle leaves its use of the generator to the library, so the maze for a given seed
    // can differ between standard libraries.
    std::shuffle(std::begin(dirs), std::end(dirs), rng);
    bool moved = false;
    for (auto& d : dirs) {
      const int nx = cx + d[0], ny = cy + d[1];
      // Skipping cells already seen means each is entered once. The corridors thus form a tree
      // without loops, with exactly one route between two cells.
      if (nx < 0 || ny < 0 || nx >= cols || ny >= rows || seen[size_t(ny) * cols + nx]) continue;
      seen[size_t(ny) * cols + nx] = 1;
      // Opens the wall between the cells: going right from cell 0 at pixel 1 to cell 1 at pixel 3
      // opens pixel 2.
      open(2 * cx + 1 + d[0], 2 * cy + 1 + d[1]);
      open(2 * nx + 1, 2 * ny + 1);
      stack.push_back({nx, ny});
      moved = true;
      break;
    }
    // A cell stays on the stack until it has no unseen neighbour, so the walk backs up to the last
    // junction and ends once it has reached each cell.
    if (!moved) stack.pop_back();
  }
  return pic;
}

// Large regions with long runs, long thin tubes, mazes and many spans on the stack.
TEST(FloodFillRandom, MatchesTheReferenceOnPageSizedPictures) {
  std::mt19937 rng(7);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    const int w = 800, h = 600, stride = 803;
    RandomPicture pic{w, h, stride, std::vector<uint32_t>(size_t(stride) * h, kGuard)};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pic.px[size_t(y) * stride + x] = kWhite;
    // Random walls: vertical and horizontal strokes and scattered dots.
    for (int s = 0; s < 400 * (round + 1); ++s) {
      const int x0 = int(rng() % w), y0 = int(rng() % h), len = int(rng() % 200);
      const bool vertical = rng() % 2;
      for (int i = 0; i < len; ++i) {
        // A stroke that runs past the edge repaints the last column, and the line below does the
        // same for the last row, so the guards are not touched.
        const int x = vertical ? x0 : std::min(w - 1, x0 + i);
        const int y = vertical ? std::min(h - 1, y0 + i) : y0;
        pic.px[size_t(y) * stride + x] = kBlack;
      }
    }
    // A stroke may cover the seed. The region is then the connected black one, and the reference
    // fill handles it the same way.
    pic.ExpectEveryWayMatchesTheReference(400, 300, kRed);
    if (HasFatalFailure()) return;
  }
  // Odd sizes so the maze's last word is partly past the width.
  for (auto [w, h] : {std::pair{800, 600}, std::pair{321, 203}}) {
    SCOPED_TRACE(testing::Message() << "maze " << w << "x" << h);
    // Pixel (1, 1) is the first one the maze opens, and all corridors connect to it, so the fill
    // has to walk the entire maze.
    Maze(rng, w, h, w + 3).ExpectEveryWayMatchesTheReference(1, 1, kRed);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
