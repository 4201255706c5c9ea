/*
 * Draws small pages in memory, where 1 is black and 0 is white, runs one page tool function on
 * each, and checks the pixels, areas or figures that come out. The join, pinhole, resting and
 * loose-end tests paint their pages directly with `fill`, so each expected number follows from the
 * drawn rectangles. The composing tests go the longer way: `readSource` writes page source to a
 * temporary file and parses it, and `composePage` turns the items into a page and figures. Only
 * the glyph rendering test needs artwork on disk, and it skips itself when that is absent.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <type_traits>
#include <vector>

#include "tools/pages/AreaJoin.h"
#include "tools/pages/GlyphArt.h"
#include "tools/pages/LooseEnds.h"
#include "tools/pages/PageComposer.h"
#include "tools/pages/PageSource.h"
#include "tools/pages/Standing.h"

namespace {

using namespace pagetool;

// The end column and row are exclusive: 100 to 106 blackens columns 100 to 105, a 6 px line.
// `std::type_identity_t` keeps `v` out of template deduction, so T comes from the grid alone and a
// plain int such as 7 fits any grid type. Nothing is clipped here, so callers must stay inside the
// grid.
template <class T>
void fill(Grid<T>& p, int x0, int y0, int x1, int y1, std::type_identity_t<T> v = 1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) p.at(x, y) = v;
}

// Adds up the pixel values, which equals the number of black pixels only while black is stored as
// exactly 1.
int blackPixels(const Page& p) {
  int n = 0;
  for (uint8_t v : p.px) n += v;
  return n;
}

struct Areas {
  Labels labels;
  int count = 0;
  int at(int x, int y) const { return labels.at(x, y); }
  // Scans the whole page for the label found at (x, y), so any point of an area can stand for it.
  int size(int x, int y) const {
    int n = 0;
    for (int v : labels.px) n += v == at(x, y);
    return n;
  }
};

// Labels the page afresh at each call. Label numbers from before and after a change need not
// agree, so tests compare labels within one result and only sizes or counts between two.
Areas areas(const Page& p) {
  Areas a;
  a.labels = label(p, 0, false, &a.count);
  return a;
}

// Left area, a 4 px sliver between two 6 px lines, right area; with `top`, a third area above a
// line across the page that both lines stop at.
Page sliverPage(bool top) {
  Page p(200, 200);
  // With `top`, the two lines start at row 100, inside the cross line's rows 100 to 105, so no gap
  // opens where they meet.
  const int from = top ? 100 : 0;
  if (top) fill(p, 0, 100, 200, 106);
  fill(p, 100, from, 106, 200);
  fill(p, 110, from, 116, 200);
  return p;
}

// The white hole's size, whether it touches the left edge, and how many areas `countNoDisk` should
// report.
struct DiskCase {
  int w, h;
  bool atEdge;
  int expected;
};

class NoDisk : public ::testing::TestWithParam<DiskCase> {};

TEST_P(NoDisk, CountsAreasWithNoPixelFiveFromBlackOrTheEdge) {
  const DiskCase c = GetParam();
  // The page starts all black, so the hole cut into it is the only area and the count is 0 or 1.
  Page p(100, 100, 1);
  const int x0 = c.atEdge ? 0 : 40;
  fill(p, x0, 40, x0 + c.w, 40 + c.h, 0);
  EXPECT_EQ(countNoDisk(p), c.expected);
}

// A hole 9 wide covers columns 40 to 48, and column 44 is 5 from the black at 39 and at 49. At 8
// wide, no column is more than 4 from the nearer side. Length does not help, as 40 x 8 shows, and
// the page edge counts like black.
INSTANTIATE_TEST_SUITE_P(Pages, NoDisk,
                         ::testing::Values(DiskCase{8, 8, false, 1}, DiskCase{9, 9, false, 0},
                                           DiskCase{40, 8, false, 1}, DiskCase{40, 9, false, 0},
                                           DiskCase{8, 40, true, 1}, DiskCase{9, 40, true, 0}));

TEST(JoinSmallAreas, RemovesTheWholeLineToTheNeighbourAndNoOther) {
  Page p = sliverPage(false);
  Grid<int32_t> source(p.w, p.h);
  // Taken before the join, because an unchanged size is what shows that the right area was left
  // alone.
  const int rightBefore = areas(p).size(150, 50);
  JoinReport report;
  Mask none(p.w, p.h);
  joinSmallAreas(p, none, source, {}, report);
  EXPECT_EQ(report.joined, 1);
  EXPECT_EQ(report.stuck, 0);
  const Areas a = areas(p);
  EXPECT_EQ(a.count, 2);
  EXPECT_EQ(a.at(50, 50), a.at(108, 50));
  EXPECT_NE(a.at(50, 50), a.at(150, 50));
  EXPECT_EQ(a.size(150, 50), rightBefore);
  // One line is gone to the last pixel, the other is whole: no crumbs, no thinner line.
  EXPECT_EQ(blackPixels(p), 6 * 200);
  // Columns 110 and 115 are the outer columns of the surviving line, so this would catch thinning
  // from either side.
  for (int y = 0; y < 200; ++y) EXPECT_TRUE(p.at(110, y) && p.at(115, y)) << y;
  EXPECT_EQ(countNoDisk(p), 0);
}

// The page starts with four areas: top, left, sliver and right. Joining the sliver must leave
// three, without the removal cutting into the cross line that closes off the top area.
TEST(JoinSmallAreas, KeepsEveryOtherAreaClosed) {
  Page p = sliverPage(true);
  Grid<int32_t> source(p.w, p.h);
  const int topBefore = areas(p).size(100, 50);
  JoinReport report;
  Mask none(p.w, p.h);
  joinSmallAreas(p, none, source, {}, report);
  const Areas a = areas(p);
  EXPECT_EQ(a.count, 3);
  EXPECT_EQ(a.size(100, 50), topBefore);
  for (int x = 0; x < 200; ++x) EXPECT_TRUE(p.at(x, 100) && p.at(x, 105)) << x;
  EXPECT_FALSE(p.at(102, 107));  // no stub of the removed line below it
  EXPECT_EQ(countNoDisk(p), 0);
}

TEST(JoinSmallAreas, NeverRemovesBlackDrawnOnPurpose) {
  Page p = sliverPage(false);
  Mask solid(p.w, p.h);
  // Covers both lines as well as the sliver between them, so neither line may go. The sliver is
  // then counted as stuck and the page stays identical.
  fill(solid, 100, 0, 116, 200);
  Grid<int32_t> source(p.w, p.h);
  const Page before = p;
  JoinReport report;
  joinSmallAreas(p, solid, source, {}, report);
  EXPECT_EQ(report.joined, 0);
  EXPECT_EQ(report.stuck, 1);
  EXPECT_EQ(p.px, before.px);
}

TEST(JoinSmallAreas, PrefersAnAreaOfTheSameItem) {
  Page p = sliverPage(false);
  Grid<int32_t> source(p.w, p.h);
  // Item 7 takes in columns 106 to 199, which turns the join to the right, where the same page
  // without items joins to the left.
  fill(source, 106, 0, 200, 200, 7);  // the sliver and the right area are one item
  JoinReport report;
  Mask none(p.w, p.h);
  joinSmallAreas(p, none, source, {}, report);
  const Areas a = areas(p);
  EXPECT_EQ(a.at(108, 50), a.at(150, 50));
  EXPECT_NE(a.at(108, 50), a.at(50, 50));
}

TEST(JoinSmallAreas, ReportsAnItemOpenedToTheOutside) {
  Page p = sliverPage(false);
  Grid<int32_t> source(p.w, p.h);
  fill(source, 106, 0, 110, 200, 3);  // the sliver alone is item 3
  JoinReport report;
  Mask none(p.w, p.h);
  joinSmallAreas(p, none, source, {}, report);
  // Item 3 has no other area to join, so removing a line opens it to its surroundings. The report
  // gives the item and the sliver's 4 x 200 = 800 pixels.
  ASSERT_EQ(report.opened.size(), 1u);
  EXPECT_EQ(report.opened[0].item, 3);
  EXPECT_EQ(report.opened[0].size, 4 * 200);
}

TEST(JoinSmallAreas, FillsTheSmallAreasOfAnItemThatKeepsThemBlack) {
  Page p = sliverPage(false);
  Grid<int32_t> source(p.w, p.h);
  fill(source, 106, 0, 110, 200, 3);
  // Indexed by item number, so it needs four entries for item 3 to have one. The other join tests
  // pass an empty list.
  std::vector<char> keepBlack(4, 0);
  keepBlack[3] = 1;
  JoinReport report;
  Mask solid(p.w, p.h);
  joinSmallAreas(p, solid, source, keepBlack, report);
  EXPECT_EQ(report.joined, 0);
  EXPECT_EQ(report.darkened, 1);
  EXPECT_TRUE(p.at(108, 50));
  EXPECT_TRUE(solid.at(108, 50));  // black on purpose now
  EXPECT_EQ(areas(p).count, 2);
}

TEST(JoinSmallAreas, ATinyRingVanishesWithoutCrumbs) {
  Page p(100, 100);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      const int d2 = (x - 50) * (x - 50) + (y - 50) * (y - 50);
      // Black where the distance from (50, 50) is over 6 and at most 10. On row 50 that is columns
      // 57 to 60 on the right, a ring 4 px thick around a small white spot.
      p.at(x, y) = d2 > 36 && d2 <= 100;
    }
  Grid<int32_t> source(p.w, p.h);
  JoinReport report;
  Mask none(p.w, p.h);
  joinSmallAreas(p, none, source, {}, report);
  EXPECT_EQ(report.joined, 1);
  EXPECT_EQ(blackPixels(p), 0);
}

// Two specks go: one pixel inside the 11 px band and the 2 x 2 hole in the square. The areas above
// and below the band remain, which makes two.
TEST(FillPinholes, FillsSpecksInsideALineOnly) {
  Page p(100, 100);
  fill(p, 0, 50, 100, 61);
  p.at(30, 55) = 0;            // a speck in the line
  fill(p, 60, 20, 66, 26, 1);  // a small black square in the upper area
  fill(p, 62, 22, 64, 24, 0);  // with a 2 x 2 hole: a speck too
  EXPECT_EQ(fillPinholes(p), 2);
  EXPECT_TRUE(p.at(30, 55));
  EXPECT_EQ(areas(p).count, 2);
}

// A positive shift moves the item down, a negative one up.
struct RestCase {
  int bottom;  // the item's lowest row
  bool found;
  int shift;
};

class RestingShift : public ::testing::TestWithParam<RestCase> {};

// The item's lowest line comes to 2 px inside the ground's top row.
TEST_P(RestingShift, MeetsTheFirstLineBeneath) {
  const RestCase c = GetParam();
  Page p(200, 600);
  fill(p, 0, 500, 200, 506);  // the ground
  // One entry per page column: the lowest row the item reaches there, or -1 where the item has
  // nothing.
  std::vector<int> lowest(200, -1);
  for (int x = 40; x < 80; ++x) lowest[x] = c.bottom;
  int shift = 0;
  ASSERT_EQ(restingShift(p, lowest, &shift), c.found);
  if (c.found) {
    EXPECT_EQ(shift, c.shift);
  }
}

// The lowest row must land on 501, the second row of the ground, so the shift is 501 minus the
// bottom: 501 - 300 = 201 and 501 - 520 = -19. An item reaching row 540, well below the ground
// line, finds no rest.
INSTANTIATE_TEST_SUITE_P(Pages, RestingShift,
                         ::testing::Values(RestCase{300, true, 201}, RestCase{499, true, 2},
                                           RestCase{503, true, -2}, RestCase{520, true, -19},
                                           RestCase{540, false, 0}));

TEST(RestingShift, PassesOverAPoleBehindTheItem) {
  Page p(200, 600);
  fill(p, 0, 500, 200, 506);
  fill(p, 50, 100, 56, 500);  // a pole standing on the ground
  std::vector<int> lowest(200, -1);
  // The item has only the pole's own columns, where black runs unbroken from row 100 into the
  // ground, so no line beneath can be told apart.
  for (int x = 50; x < 56; ++x) lowest[x] = 300;
  int shift = 0;
  EXPECT_FALSE(restingShift(p, lowest, &shift));
  // Widened to 30 columns, 24 of them clear of the pole, the item finds the ground again: 501 -
  // 300 = 201.
  for (int x = 40; x < 70; ++x) lowest[x] = 300;
  ASSERT_TRUE(restingShift(p, lowest, &shift));
  EXPECT_EQ(shift, 201);
}

struct InsideCase {
  int bottom;
  bool found;
  int shift;
};

class InsideShift : public ::testing::TestWithParam<InsideCase> {};

// A plate seen from above: its white inside spans rows 406 to 453 inside a 6 px rim. An item
// that has to move lands 6 rows past the first row of it that it reaches.
TEST_P(InsideShift, PutsTheLowestPointInsideTheArea) {
  const InsideCase c = GetParam();
  Page p(200, 600);
  fill(p, 20, 400, 180, 460);
  fill(p, 26, 406, 174, 454, 0);
  std::vector<int> lowest(200, -1);
  // Most of the item ends 10 rows higher, so columns 95 to 104 alone hold its lowest point.
  for (int x = 60; x < 140; ++x) lowest[x] = c.bottom - 10;
  for (int x = 95; x < 105; ++x) lowest[x] = c.bottom;
  int shift = 0;
  ASSERT_EQ(insideShift(p, lowest, 100, 430, &shift), c.found);
  if (c.found) {
    EXPECT_EQ(shift, c.shift);
  }
}

// Bottoms at 430 and 406 are already on white and stay. From above, the point lands on row 406 + 6
// = 412, so 300 moves by 112 and 402 by 10. From below it lands on 453 - 6 = 447, so 500 moves by
// -53.
INSTANTIATE_TEST_SUITE_P(Pages, InsideShift,
                         ::testing::Values(InsideCase{430, true, 0}, InsideCase{406, true, 0},
                                           InsideCase{300, true, 112}, InsideCase{402, true, 10},
                                           InsideCase{500, true, -53}));

// The area spans columns 26 to 73 and the item columns 95 to 104, so no vertical move can bring
// one into the other.
TEST(InsideShift, NeedsTheAreaInTheLowestPointsColumn) {
  Page p(200, 600);
  fill(p, 20, 400, 80, 460);
  fill(p, 26, 406, 74, 454, 0);
  std::vector<int> lowest(200, -1);
  for (int x = 95; x < 105; ++x) lowest[x] = 300;
  int shift = 0;
  EXPECT_FALSE(insideShift(p, lowest, 50, 430, &shift));
}

// A box 100 px wide with a 6 px outline, and what is drawn inside it.
Page boxWith(int strokeEnd, bool dot) {
  Page p(300, 300);
  // The four sides leave columns and rows 106 to 199 white. A stroke with `strokeEnd` 200
  // therefore touches the right side, and a smaller value leaves a gap of 200 minus `strokeEnd`.
  fill(p, 100, 100, 206, 106);
  fill(p, 100, 200, 206, 206);
  fill(p, 100, 100, 106, 206);
  fill(p, 200, 100, 206, 206);
  fill(p, 106, 150, strokeEnd, 156);  // a stroke from the left side
  if (dot)
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 300; ++x)
        if ((x - 170) * (x - 170) + (y - 125) * (y - 125) <= 25) p.at(x, y) = 1;
  return p;
}

std::vector<LooseEnd> looseEnds(const Page& p) {
  int n = 0;
  return findLooseEnds(p, label(p, 0, false, &n));
}

TEST(FindLooseEnds, FindsAStrokeThatStopsInsideAnArea) {
  const std::vector<LooseEnd> ends = looseEnds(boxWith(160, false));
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_NEAR(ends[0].x, 157, 4);
  EXPECT_NEAR(ends[0].y, 152, 3);
}

TEST(FindLooseEnds, AStrokeAcrossTheAreaAndADotHaveNone) {
  EXPECT_TRUE(looseEnds(boxWith(200, true)).empty());
}

struct CloseCase {
  int strokeEnd;  // where the stroke from the box's left side stops
  int reach;
  bool closes;
};

class CloseEnd : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseEnd, DrawsTheStrokeOnToTheNextLineWithinReach) {
  const CloseCase c = GetParam();
  Page p = boxWith(c.strokeEnd, false);
  const std::vector<LooseEnd> ends = looseEnds(p);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(closeEnd(p, ends[0], c.reach), c.closes);
  EXPECT_EQ(looseEnds(p).empty(), c.closes);
  // A stroke that reaches across splits the box's inside in two, which with the outside makes
  // three areas. A failed close leaves two.
  EXPECT_EQ(areas(p).count, c.closes ? 3 : 2);
  if (c.closes) {
    for (int x = 106; x < 200; ++x) EXPECT_TRUE(p.at(x, 153)) << x;  // the stroke, whole
    EXPECT_FALSE(p.at(150, 149));                                    // and no bolder than it was
  }
}

// The gaps are 20, 40 and 40 px: 20 is within a reach of 30, while 40 needs the reach of 45.
INSTANTIATE_TEST_SUITE_P(Pages, CloseEnd,
                         ::testing::Values(CloseCase{180, 30, true}, CloseCase{160, 30, false},
                                           CloseCase{160, 45, true}));

// The temporary folder is deleted on return, so only the parsed items outlive the call. Failures
// use EXPECT because ASSERT cannot return from a function with a result.
std::vector<Item> readSource(const QString& text) {
  QTemporaryDir dir;
  const QString path = dir.filePath("001.txt");
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text.toUtf8());
  // Closing writes out buffered text before the parser opens the same path.
  f.close();
  std::vector<Item> items;
  QString error;
  EXPECT_TRUE(readPageSource(path, items, error)) << error.toStdString();
  return items;
}

// The three items marked `on` have one gap each, in source order. The circle is held at row 400 by
// `on=400`, which leaves rows 401 to 536 empty above the ground: 136.
TEST(ComposePage, StandingItemsRestOnTheirSupport) {
  const std::vector<Item> items = readSource(
      "ground 540\n"
      "rect 100 100 80 60 on\n"
      "hill 500 540 150 100\n"
      "rrect 470 100 60 40 8 on\n"
      "circle 700 200 30 on=400\n");
  Page page;
  PageFigures figures;
  QString error;
  ASSERT_TRUE(composePage("", items, page, figures, error)) << error.toStdString();
  // The circle's lowest row is 400, the ground's top row 537.
  EXPECT_EQ(figures.gaps, (std::vector<int>{0, 0, 136}));
  EXPECT_EQ(figures.largestLeak, 0);
  EXPECT_TRUE(page.at(140, 542));   // the ground under the box
  EXPECT_TRUE(page.at(140, 534));   // the box's bottom line on it
  EXPECT_FALSE(page.at(140, 520));  // the box's inside
}

TEST(ComposePage, AnItemWithTheLastStandingOneMovesAsFar) {
  const std::vector<Item> items = readSource(
      "ground 540\n"
      "rect 100 100 80 60 on\n"
      "eye 140 130 6 dot with\n"
      "circle 400 200 40 on\n"
      "eye 400 200 22 pupil=6 in=400,200 with\n");
  Page page;
  PageFigures figures;
  QString error;
  ASSERT_TRUE(composePage("", items, page, figures, error)) << error.toStdString();
  // Two entries for five items: the eyes marked `with` are not listed but take the shift of the
  // standing item before them. Item numbers count from 0, so the box after the ground is 1.
  ASSERT_EQ(figures.moved.size(), 2u);
  EXPECT_EQ(figures.moved[0].item, 1);
  const int boxShift = figures.moved[0].shift, ballShift = figures.moved[1].shift;
  // The box's bottom starts near row 160 and the ground lies near 540, so a real fall is well over
  // 300 rows.
  EXPECT_GT(boxShift, 300);
  EXPECT_TRUE(page.at(140, 130 + boxShift));
  EXPECT_FALSE(page.at(140, 130));
  EXPECT_TRUE(page.at(400, 200 + ballShift));        // the pupil
  EXPECT_TRUE(page.at(400 + 21, 200 + ballShift));   // the eye's outline, inside the ball
  EXPECT_FALSE(page.at(400 + 12, 200 + ballShift));  // its white
}

// Between a radius of 9 and a pupil of 4 there is hardly room for white once the outline is drawn.
// The outline has to go while the pupil and the two solid dots stay.
TEST(ComposePage, AnEyeTooSmallForItsWhiteKeepsItsPupil) {
  const std::vector<Item> items = readSource(
      "circle 200 200 100\n"
      "eye 200 200 9 pupil=4 in=200,200\n"
      "eyes 150 150 250 150 6 dot\n");
  Page page;
  PageFigures figures;
  QString error;
  ASSERT_TRUE(composePage("", items, page, figures, error)) << error.toStdString();
  EXPECT_EQ(figures.noDisk, 0);
  EXPECT_GE(figures.joined, 1);
  EXPECT_TRUE(page.at(200, 200));
  EXPECT_TRUE(page.at(150, 150) && page.at(250, 150));
  EXPECT_FALSE(page.at(200, 190));  // the eye's white is the face's now
}

QString openmoji() {
  const char* root = std::getenv("TINTAMAR_SOURCE_DIR");
  return QString("%1/tools/node_modules/openmoji").arg(root ? root : ".");
}

// The snowman's colour runs past its outline at the bottom, where it stands on the ground.
TEST(RenderGlyph, CoversNothingOutsideItsOutline) {
  if (!QFile::exists(openmoji() + "/color/svg/26C4.svg")) GTEST_SKIP() << "no OpenMoji art";
  GlyphPlacement g;
  g.hex = "26C4";
  g.cx = 400, g.cy = 300, g.size = 420;
  Layer layer;
  QString error;
  ASSERT_TRUE(renderGlyph(openmoji(), g, layer, error)) << error.toStdString();
  int n = 0;
  const Labels open = label(layer.black, 0, false, &n);
  // The glyph is centred at (400, 300) with size 420, well clear of the corner, so the corner's
  // label is that of the outside.
  const int outside = open.at(0, 0);
  int covered = 0, coveredOutside = 0;
  for (size_t i = 0; i < open.px.size(); ++i) {
    // Counts only covered pixels that are not black, since the outline itself belongs to no open
    // area.
    if (!layer.cover.px[i] || layer.black.px[i]) continue;
    ++covered;
    coveredOutside += open.px[i] == outside;
  }
  // Without this, an empty cover would pass the next check trivially.
  EXPECT_GT(covered, 10000);
  EXPECT_EQ(coveredOutside, 0);
}

// A `#` inside `keep=` belongs to the colour, while the one after the spaces starts a remark. Both
// colours come back in upper case with a leading `#`.
TEST(ReadPageSource, KeepTakesColoursWithOrWithoutHash) {
  const std::vector<Item> items =
      readSource("glyph 1F981 300 300 400 keep=#A57939,ffffff  # the lion\n");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].glyph.keepColours, (QStringList{"#A57939", "#FFFFFF"}));
}

}  // namespace
