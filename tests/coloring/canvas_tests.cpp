// The child's click: reading the pixel, the note that follows the height, and the fill.
#include <QTest>

#include "tests/coloring/ColoringTestSupport.h"

namespace {

using coloring_test::ColoringTest;
using platform::Color;

constexpr Color kRed{255, 0, 0};

Color At(const platform::PicturePtr& p, int x, int y) {
  return p->Graphics().Pixel(x, y);
}

// Presses and releases on the canvas's widget, as the mouse would.
void PressAndRelease(wColoringPages& w, QPoint press, QPoint release) {
  QWidget* canvas = w.Canvas1().Widget();
  QTest::mousePress(canvas, Qt::LeftButton, {}, press);
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, release);
  QCoreApplication::processEvents();
}

class FillTest : public ColoringTest {
 protected:
  void SetUp() override {
    ColoringTest::SetUp();
    mGlobals::bSoundOn = false;
    w->RectangleN_MouseUp(w->Rectangle(1), 1);  // red
    clean = coloring_test::PixelsOf(w->p);
  }
  bool Unchanged() const { return coloring_test::PixelsOf(w->p) == clean; }
  std::vector<uint32_t> clean;
};

TEST_F(FillTest, AClickInsideARoomFloodsExactlyThatRoomAndShowsIt) {
  PressAndRelease(*w, {fixture::kLeftRoomX, fixture::kLeftRoomY},
                  {fixture::kLeftRoomX, fixture::kLeftRoomY});
  EXPECT_EQ(w->cClickedColor, (Color{255, 255, 255}));
  EXPECT_EQ(At(w->p, fixture::kLeftRoomX, fixture::kLeftRoomY), kRed);
  EXPECT_EQ(At(w->p, 110, 110), kRed);  // the room's corner
  EXPECT_EQ(At(w->p, 397, 495), kRed);
  EXPECT_EQ(At(w->p, fixture::kRightRoomX, fixture::kRightRoomY), (Color{255, 255, 255}));
  EXPECT_EQ(At(w->p, fixture::kOutsideX, fixture::kOutsideY), (Color{255, 255, 255}));
  EXPECT_EQ(At(w->p, fixture::kOutlineX, fixture::kOutlineY), (Color{0, 0, 0}));
  // The canvas on screen shows the fill.
  const QImage shot = w->Canvas1().Widget()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(fixture::kLeftRoomX, fixture::kLeftRoomY), QColor(255, 0, 0));
  EXPECT_EQ(shot.pixelColor(fixture::kRightRoomX, fixture::kRightRoomY), QColor(Qt::white));
}

TEST_F(FillTest, OutlinesAndTheCurrentColorAreRefused) {
  w->Canvas1_MouseUp(w->Canvas1(), fixture::kOutlineX, fixture::kOutlineY);
  EXPECT_EQ(w->cClickedColor, (Color{0, 0, 0}));
  EXPECT_TRUE(Unchanged());

  // White is current at start: a white area stays as it is.
  w->RectangleN_MouseUp(w->Rectangle(16), 16);
  w->Canvas1_MouseUp(w->Canvas1(), fixture::kLeftRoomX, fixture::kLeftRoomY);
  EXPECT_TRUE(Unchanged());

  // Red on red changes nothing more than the first fill did.
  w->RectangleN_MouseUp(w->Rectangle(1), 1);
  w->Canvas1_MouseUp(w->Canvas1(), fixture::kLeftRoomX, fixture::kLeftRoomY);
  const auto once = coloring_test::PixelsOf(w->p);
  w->Canvas1_MouseUp(w->Canvas1(), fixture::kLeftRoomX, fixture::kLeftRoomY);
  EXPECT_EQ(w->cClickedColor, kRed);
  EXPECT_EQ(coloring_test::PixelsOf(w->p), once);
}

TEST_F(FillTest, TheNearBlackSwatchCanBePaintedOver) {
  w->RectangleN_MouseUp(w->Rectangle(15), 15);
  w->Canvas1_MouseUp(w->Canvas1(), fixture::kLeftRoomX, fixture::kLeftRoomY);
  EXPECT_EQ(At(w->p, fixture::kLeftRoomX, fixture::kLeftRoomY), (Color{10, 10, 10}));
  w->RectangleN_MouseUp(w->Rectangle(8), 8);
  w->Canvas1_MouseUp(w->Canvas1(), fixture::kLeftRoomX, fixture::kLeftRoomY);
  EXPECT_EQ(At(w->p, fixture::kLeftRoomX, fixture::kLeftRoomY), (Color{0, 255, 0}));
}

TEST_F(FillTest, BoundsOfTheAcceptedArea) {
  // The page's open outside reaches every edge, so an accepted release on an edge fills it.
  struct Case {
    int x, y;
    bool fills;
  };
  const Case cases[] = {
      {-1, 300, false},  {0, 300, true},    {799, 300, true},  {800, 300, false},
      {801, 300, false}, {300, -1, false},  {300, 0, true},    {300, 599, true},
      {300, 600, false}, {300, 601, false}, {-40, -40, false}, {2000, 3000, false},
      {800, 600, false},
  };
  for (const Case& c : cases) {
    w->mLoadPicture();
    w->Canvas1_MouseUp(w->Canvas1(), c.x, c.y);
    EXPECT_EQ(At(w->p, fixture::kOutsideX, fixture::kOutsideY) == kRed, c.fills)
        << c.x << "," << c.y;
    if (!c.fills) EXPECT_TRUE(Unchanged()) << c.x << "," << c.y;
    // Outside the picture the read gives black.
    if (c.x < 0 || c.x >= 800 || c.y < 0 || c.y >= 600) EXPECT_EQ(w->cClickedColor, (Color{}));
  }
}

TEST_F(FillTest, AReleaseOutsideAfterAPressInsideNeverFillsButStillPlaysItsNote) {
  mGlobals::bSoundOn = true;
  // The clock runs on from one release's note to the next; it must not play a queued note
  // before the test has seen it queued.
  w->Timer2().SetPeriod(3'600'000);
  const QPoint inside(fixture::kOutsideX, fixture::kOutsideY);
  for (QPoint outside :
       {QPoint(-5, 300), QPoint(300, -5), QPoint(805, 300), QPoint(300, 640), QPoint(900, 700)}) {
    mGlobals::bPlay = false;
    PressAndRelease(*w, inside, outside);
    EXPECT_TRUE(Unchanged()) << outside.x() << "," << outside.y();
    EXPECT_TRUE(mGlobals::bPlay);
    EXPECT_EQ(w->imyYPos, outside.y());
  }
}

// ---- The note that follows the height ---------------------------------------------

class NoteTest : public ColoringTest {
 protected:
  void Release(int y) { w->Canvas1_MouseUp(w->Canvas1(), 300, y); }
};

TEST_F(NoteTest, ClimbsOneAReleaseHigherUpToNinetyAndFallsToFifty) {
  mGlobals::iTone = 86;
  w->imyYPos = 500;
  const int ups[] = {450, 400, 350, 300, 250, 200};
  const int tones[] = {87, 88, 89, 90, 90, 90};
  for (int i = 0; i < 6; ++i) {
    Release(ups[i]);
    EXPECT_EQ(mGlobals::iTone, tones[i]) << ups[i];
    EXPECT_EQ(w->imyYPos, ups[i]);
    EXPECT_TRUE(mGlobals::bPlay);
  }
  mGlobals::iTone = 53;
  const int downs[] = {210, 220, 230, 240, 250};
  const int falling[] = {52, 51, 50, 50, 50};
  for (int i = 0; i < 5; ++i) {
    Release(downs[i]);
    EXPECT_EQ(mGlobals::iTone, falling[i]) << downs[i];
  }
  // The same height again replays the same note.
  Release(250);
  EXPECT_EQ(mGlobals::iTone, 50);
}

TEST_F(NoteTest, TheFirstNoteOfTheRunIsFiftyFromAboveOrBelow) {
  for (int y : {-3, 0, 1, 300}) {
    mGlobals::iTone = 0;
    w->imyYPos = 0;
    Release(y);
    EXPECT_EQ(mGlobals::iTone, 50) << y;
    EXPECT_TRUE(mGlobals::bPlay);
  }
}

TEST_F(NoteTest, WithSoundOffNeitherNoteNorHeightMoves) {
  mGlobals::iTone = 70;
  w->imyYPos = 300;
  mGlobals::bSoundOn = false;
  Release(100);
  Release(500);
  EXPECT_EQ(mGlobals::iTone, 70);
  EXPECT_EQ(w->imyYPos, 300);
  EXPECT_FALSE(mGlobals::bPlay);
  mGlobals::bSoundOn = true;
  Release(200);  // compared with the last release made with sound on
  EXPECT_EQ(mGlobals::iTone, 71);
}

TEST_F(NoteTest, TheHeightIsKeptAcrossPages) {
  mGlobals::iTone = 70;
  Release(400);
  EXPECT_EQ(mGlobals::iTone, 69);
  w->bbNext_Action(w->bbNext());
  EXPECT_EQ(w->imyYPos, 400);
  Release(350);
  EXPECT_EQ(mGlobals::iTone, 70);
}

}  // namespace
