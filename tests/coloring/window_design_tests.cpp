// The main window as it opens: its design, its controls' design values, and what Open set.
#include <QImage>
#include <QRect>
#include <QWidget>

#include "coloring/Swatches.h"
#include "tests/coloring/ColoringTestSupport.h"

namespace {

using coloring_test::ColoringTest;
using platform::Color;

QRect RectOf(const platform::RectControl& c) {
  return QRect(c.Left(), c.Top(), c.Width(), c.Height());
}

TEST_F(ColoringTest, OpensOnPageOneWithTitleLabelsAndWhiteAsCurrentColor) {
  EXPECT_EQ(w->Title(), "Tintamar");
  EXPECT_EQ(w->iPageNumber, 1);
  EXPECT_EQ(w->stPage().Text(), "Page 1 of 100");
  EXPECT_EQ(w->stCaption().Text(), "A is for airplane.");
  EXPECT_EQ(w->sFileName, "Picture1");
  EXPECT_EQ(w->cClickedColor, (Color{0, 0, 0}));
  EXPECT_EQ(w->cSelectedColor, (Color{255, 255, 255}));
  EXPECT_EQ(w->ovlCurrentColor().FillColor(), (Color{255, 255, 255}));
  ASSERT_NE(w->p, nullptr);
  // Compares pointers: the canvas shows the working picture itself, not a copy of it.
  EXPECT_EQ(w->Canvas1().Backdrop(), w->p);
  EXPECT_EQ(w->p->Width(), 800);
  EXPECT_EQ(w->p->Height(), 600);
  // The splash window was closed at the end of Open.
  EXPECT_EQ(platform::LiveWindow("wSplash.wSplash"), nullptr);
  EXPECT_EQ(platform::FrontWindow(), w);
}

TEST_F(ColoringTest, SwatchesShowTheirWorkingColors) {
  for (int n = 1; n <= coloring::kSwatchCount; ++n)
    EXPECT_EQ(w->Rectangle(n).FillColor(), coloring::kSwatchColors[n - 1]) << "swatch " << n;
  // Swatch 15 is near black, not 0, 0, 0. It is pinned by value because the loop only compares
  // with the table and would follow a change made there.
  EXPECT_EQ(w->Rectangle(15).FillColor(), (Color{10, 10, 10}));
}

TEST_F(ColoringTest, ContentIsFixedAt895By685WithMinimizeButtonOnly) {
  QWidget* content = w->ContentWidget();
  EXPECT_EQ(content->size(), QSize(895, 685));
  QWidget* host = w->HostWidget();
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  EXPECT_EQ(host->minimumSize(), host->maximumSize());
  const Qt::WindowFlags flags = host->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(flags & Qt::WindowTitleHint);
}

TEST_F(ColoringTest, ControlsSitWhereTheDesignPutsThem) {
  struct Case {
    const platform::RectControl& control;
    QRect rect;
  };
  const Case cases[] = {
      {w->Canvas1(), {12, 10, 800, 600}},      {w->bbPrevious(), {12, 646, 50, 22}},
      {w->bbNext(), {75, 646, 50, 22}},        {w->stPage(), {12, 620, 250, 20}},
      {w->stCaption(), {298, 620, 500, 20}},   {w->ovlCurrentColor(), {830, 632, 49, 49}},
      {w->Rectangle(21), {812, 8, 5, 605}},    {w->Rectangle(22), {7, 610, 810, 5}},
      {w->Rectangle(23), {7, 5, 5, 610}},      {w->Rectangle(24), {7, 5, 810, 5}},
      {w->StaticText1(), {820, 631, 12, 12}},  {w->StaticText2(), {876, 631, 12, 12}},
      {w->BevelButton1(), {136, 646, 75, 22}},
  };
  for (const Case& c : cases) EXPECT_EQ(RectOf(c.control), c.rect) << c.control.Name();
  // The steps are 31 except for two of 30, from 100 to 130 and from 130 to 160, so the tops are
  // listed rather than computed. Swatches are 32 high, so neighbors overlap by one or two pixels.
  const int tops[] = {7,   38,  69,  100, 130, 160, 191, 222, 253, 284,
                      315, 346, 377, 408, 439, 470, 501, 532, 563, 594};
  for (int n = 1; n <= 20; ++n) EXPECT_EQ(RectOf(w->Rectangle(n)), QRect(822, tops[n - 1], 64, 32));
}

// The four bars together must span exactly the canvas grown by 5 on each side: 12, 10, 800 x 600
// becomes 7, 5, 810 x 610. The bars may overlap each other at the corners, but none may cover the
// canvas.
TEST_F(ColoringTest, FrameBarsEncloseTheCanvasFiveWide) {
  const QRect canvas = RectOf(w->Canvas1());
  QRect frame;
  for (int n = 21; n <= 24; ++n) {
    const QRect bar = RectOf(w->Rectangle(n));
    EXPECT_FALSE(bar.intersects(canvas)) << n;
    // The smaller side is the thickness, whether the bar stands or lies.
    EXPECT_EQ(std::min(bar.width(), bar.height()), 5) << n;
    frame = frame.united(bar);
  }
  EXPECT_EQ(frame, canvas.adjusted(-5, -5, 5, 5));

  // On screen: black all around the page, the page's white just inside.
  const QImage shot = w->ContentWidget()->grab().toImage();
  // Each point is the middle of a bar's thickness: x 9 lies in 7 to 11, x 814 in 812 to 816, y 7
  // in 5 to 9 and y 612 in 610 to 614.
  for (QPoint at : {QPoint(9, 300), QPoint(814, 300), QPoint(400, 7), QPoint(400, 612)})
    EXPECT_EQ(shot.pixelColor(at), QColor(Qt::black)) << at.x() << "," << at.y();
  // The fixture's points are in canvas coordinates, so the canvas's own position, 12, 10, is added
  // to find them in the content.
  EXPECT_EQ(shot.pixelColor(12 + fixture::kOutsideX, 10 + fixture::kOutsideY), QColor(Qt::white));
  EXPECT_EQ(shot.pixelColor(12 + fixture::kOutlineX, 10 + fixture::kOutlineY), QColor(Qt::black));
}

TEST_F(ColoringTest, FontsFollowTheProgramFontExceptRandomAndTheKeyLabels) {
  EXPECT_EQ(w->stCaption().TextFont(), "Geneva");
  EXPECT_EQ(w->stPage().TextFont(), "Geneva");
  EXPECT_EQ(w->bbNext().TextFont(), "Geneva");
  EXPECT_EQ(w->bbPrevious().TextFont(), "Geneva");
  EXPECT_EQ(w->stPage().TextSize(), 18);
  EXPECT_EQ(w->bbNext().TextSize(), 18);
  EXPECT_EQ(w->BevelButton1().TextFont(), "System");
  EXPECT_EQ(w->BevelButton1().TextSize(), 12);
  EXPECT_EQ(w->StaticText1().TextSize(), 10);
  EXPECT_EQ(w->StaticText2().TextSize(), 10);
  EXPECT_EQ(w->BevelButton1().Caption(), "RANDOM");
  EXPECT_EQ(w->bbPrevious().Caption(), "<");
  EXPECT_EQ(w->bbNext().Caption(), ">");
  EXPECT_EQ(w->StaticText1().Text(), "D");
  EXPECT_EQ(w->StaticText2().Text(), "L");
}

TEST_F(ColoringTest, NoteClockStartsOffAndThePlayerIsThere) {
  // Mode 0 means the timer is not running, although its period is already set.
  EXPECT_EQ(w->Timer2().Mode(), 0);
  EXPECT_EQ(w->Timer2().Period(), 100);
  EXPECT_EQ(w->NotePlayer1().Instrument, 12);
}

TEST_F(ColoringTest, FilePrintIsEnabledWhileTheMainWindowIsInFront) {
  // Disabled first, so that the enabled state can only come from Event_EnableMenuItems.
  w->FilePrint().SetEnabled(false);
  w->Event_EnableMenuItems();
  EXPECT_TRUE(w->FilePrint().Enabled());
  // Compares addresses: the window uses the program's one shared menu bar.
  EXPECT_EQ(w->MenuBar(), &app::MenuBar1());
}

TEST_F(ColoringTest, PaintWithoutAWorkingPictureDrawsNothingAndDoesNotFail) {
  // Clears only the window's own pointer; the canvas still has the picture as its backdrop, so a
  // black outline pixel is expected below. The grab is of the canvas alone, so the point needs no
  // 12, 10 offset.
  w->p = nullptr;
  w->Canvas1().Refresh(true);
  const QImage shot = w->Canvas1().Widget()->grab().toImage();
  // The backdrop, the page as it was loaded, still shows; Paint added nothing to it.
  EXPECT_EQ(shot.pixelColor(fixture::kOutlineX, fixture::kOutlineY), QColor(Qt::black));
}

}  // namespace
