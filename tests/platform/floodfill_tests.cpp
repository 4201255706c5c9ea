#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "platform/FloodFill.h"

namespace {

using platform::FloodFill;

constexpr uint32_t kWhite = 0xffffffff;
constexpr uint32_t kBlack = 0xff000000;
constexpr uint32_t kRed = 0xffff0000;
constexpr uint32_t kGuard = 0x12345678;

// A picture drawn in characters: '.' white, '#' black, 'r' red, 'g' green. Rows may sit in
// a wider stride whose extra pixels hold kGuard.
struct Ascii {
  int width = 0;
  int height = 0;
  int stride = 0;
  std::vector<uint32_t> pixels;

  Ascii(const std::vector<std::string>& rows, int extra = 0) {
    height = int(rows.size());
    width = int(rows[0].size());
    stride = width + extra;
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

  int64_t Fill(int x, int y, uint32_t value = kRed) {
    return FloodFill(pixels.data(), width, height, stride, x, y, value);
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
      std::string row;
      for (int x = 0; x < width; ++x) row += ToChar(pixels[size_t(y) * stride + x]);
      rows.push_back(row);
    }
    return rows;
  }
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
  const uint32_t key = px[size_t(y) * stride + x] & 0xffffff;
  if (key == (value & 0xffffff)) return 0;
  std::deque<std::pair<int, int>> queue{{x, y}};
  px[size_t(y) * stride + x] = value;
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
      p = value;
      ++n;
      queue.push_back({nx, ny});
    }
  }
  return n;
}

struct ShapeCase {
  const char* name;
  std::vector<std::string> before;
  int x, y;
  std::vector<std::string> after;
};

class FloodFillShapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(FloodFillShapes, FillsExactlyTheRegion) {
  const ShapeCase& c = GetParam();
  for (int extra : {0, 3}) {  // tight rows, and rows with guard pixels after them
    SCOPED_TRACE(extra);
    Ascii pic(c.before, extra);
    const int64_t changed = pic.Fill(c.x, c.y);
    EXPECT_EQ(pic.Rows(), c.after);
    int64_t expected = 0;
    for (size_t r = 0; r < c.after.size(); ++r)
      for (size_t i = 0; i < c.after[r].size(); ++i) expected += c.after[r][i] != c.before[r][i];
    EXPECT_EQ(changed, expected);
    EXPECT_TRUE(pic.GuardsIntact());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ascii, FloodFillShapes,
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
    [](const auto& info) { return std::string(info.param.name); });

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
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (x != 0 && y != 0 && x != w - 1 && y != h - 1) continue;
      SCOPED_TRACE(testing::Message() << x << "," << y);
      Ascii pic(before, 2);
      EXPECT_EQ(pic.Fill(x, y), 18);
      EXPECT_EQ(pic.Rows(), after);
      EXPECT_TRUE(pic.GuardsIntact());
    }
}

TEST(FloodFillEdges, SeedOutsideChangesNothing) {
  // Includes x = width and y = height: the release area admits them.
  const std::vector<std::pair<int, int>> seeds = {{-1, 0},    {0, -1},    {800, 0},
                                                  {0, 600},   {800, 600}, {799, 600},
                                                  {800, 599}, {-5, -5},   {100000, 3}};
  for (auto [x, y] : seeds) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    std::vector<uint32_t> px(size_t(800) * 600, kWhite);
    EXPECT_EQ(FloodFill(px.data(), 800, 600, 800, x, y, kRed), 0);
    EXPECT_EQ(std::count(px.begin(), px.end(), kWhite), 800 * 600);
  }
}

TEST(FloodFillEdges, LastPixelOfAPageIsFillable) {
  std::vector<uint32_t> px(size_t(800) * 600, kWhite);
  EXPECT_EQ(FloodFill(px.data(), 800, 600, 800, 799, 599, kRed), 800 * 600);
  EXPECT_EQ(std::count(px.begin(), px.end(), kRed), 800 * 600);
}

TEST(FloodFillColors, SeedAlreadyTheFillColorChangesNothing) {
  Ascii pic({"..r", "rrr"});
  const auto before = pic.pixels;
  EXPECT_EQ(pic.Fill(2, 0, kRed), 0);
  // Same RGB with another alpha counts as the same color.
  EXPECT_EQ(pic.Fill(2, 0, 0x00ff0000), 0);
  EXPECT_EQ(pic.pixels, before);
}

TEST(FloodFillColors, MatchIgnoresAlphaAndWritesTheGivenValue) {
  std::vector<uint32_t> px = {0xffffffff, 0x00ffffff, 0x80ffffff, 0xfffffffe};
  EXPECT_EQ(FloodFill(px.data(), 4, 1, 4, 0, 0, 0x11223344), 3);
  EXPECT_EQ(px, (std::vector<uint32_t>{0x11223344, 0x11223344, 0x11223344, 0xfffffffe}));
}

TEST(FloodFillColors, NearBlackIsItsOwnColor) {
  Ascii pic({"..#"});
  pic.pixels[0] = 0xff0a0a0a;
  EXPECT_EQ(pic.Fill(0, 0), 1);
  EXPECT_EQ(pic.Rows(), (std::vector<std::string>{"r.#"}));
}

TEST(FloodFillGeometry, EmptyOrMissingBuffersChangeNothing) {
  uint32_t one = kWhite;
  EXPECT_EQ(FloodFill(nullptr, 0, 0, 0, 0, 0, kRed), 0);
  EXPECT_EQ(FloodFill(&one, 0, 1, 1, 0, 0, kRed), 0);
  EXPECT_EQ(FloodFill(&one, 1, 0, 1, 0, 0, kRed), 0);
  EXPECT_EQ(one, kWhite);
}

// Random pictures of few colors (so regions are ragged) in random strides, checked pixel for
// pixel against the reference, with the guard pixels after each row left alone.
TEST(FloodFillRandom, MatchesTheReferenceFill) {
  std::mt19937 rng(20240601);
  for (int round = 0; round < 1500; ++round) {
    const int w = 1 + int(rng() % 90), h = 1 + int(rng() % 70);
    const int stride = w + int(rng() % 4);
    const int colors = 2 + int(rng() % 2);
    const int density = int(rng() % 100);
    std::vector<uint32_t> px(size_t(stride) * h, kGuard);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint32_t c = int(rng() % 100) < density ? 0xff000000u + uint32_t(rng() % colors) : kWhite;
        if (rng() % 5 == 0) c ^= 0x5a000000;  // alpha never matters
        px[size_t(y) * stride + x] = c;
      }
    std::vector<uint32_t> ref = px;
    const int x = int(rng() % w), y = int(rng() % h);
    const uint32_t value = 0xff000000u + uint32_t(rng() % 4);
    const int64_t got = FloodFill(px.data(), w, h, stride, x, y, value);
    const int64_t want = ReferenceFill(ref, w, h, stride, x, y, value);
    ASSERT_EQ(got, want) << "round " << round;
    ASSERT_EQ(px, ref) << "round " << round;
  }
}

// Large regions with long runs, long thin tubes and many spans on the stack.
TEST(FloodFillRandom, MatchesTheReferenceOnPageSizedPictures) {
  std::mt19937 rng(7);
  for (int round = 0; round < 6; ++round) {
    const int w = 800, h = 600, stride = 803;
    std::vector<uint32_t> px(size_t(stride) * h, kGuard);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) px[size_t(y) * stride + x] = kWhite;
    // Random walls: vertical and horizontal strokes and scattered dots.
    for (int s = 0; s < 400 * (round + 1); ++s) {
      const int x0 = int(rng() % w), y0 = int(rng() % h), len = int(rng() % 200);
      const bool vertical = rng() % 2;
      for (int i = 0; i < len; ++i) {
        const int x = vertical ? x0 : std::min(w - 1, x0 + i);
        const int y = vertical ? std::min(h - 1, y0 + i) : y0;
        px[size_t(y) * stride + x] = kBlack;
      }
    }
    std::vector<uint32_t> ref = px;
    const int64_t got = FloodFill(px.data(), w, h, stride, 400, 300, kRed);
    const int64_t want = ReferenceFill(ref, w, h, stride, 400, 300, kRed);
    ASSERT_EQ(got, want) << "round " << round;
    ASSERT_EQ(px, ref) << "round " << round;
  }
}

}  // namespace
