#include "app/mGlobals.h"
#include "coloring/wColoringPages.h"

namespace {

constexpr int kNoteCeiling = 90;
constexpr int kNoteFloor = 50;
// Releases are taken from x 0..800 and y 0..600, both ends included; the picture itself is
// 800 x 600, so the last column and row of that range lie just outside it.
constexpr int kAcceptedRight = 800;
constexpr int kAcceptedBottom = 600;

}  // namespace

bool wColoringPages::Canvas1_MouseDown(platform::Canvas&, int, int) {
  return true;
}

void wColoringPages::Canvas1_MouseUp(platform::Canvas&, int x, int y) {
  // Outside the picture the read gives black, so a release there never fills.
  platform::PicturePtr backdrop = Canvas1().Backdrop();
  cClickedColor = backdrop ? backdrop->Graphics().Pixel(x, y) : platform::Color{};

  if (mGlobals::bSoundOn) {
    if (!mGlobals::bStaticToneForColor) {
      mGlobals::mRandomTone();
    } else {
      if (y < imyYPos) {
        mGlobals::iTone = mGlobals::iTone + 1;
        if (mGlobals::iTone > kNoteCeiling) mGlobals::iTone = kNoteCeiling;
        imyYPos = y;
      }
      if (imyYPos < y) {
        mGlobals::iTone = mGlobals::iTone - 1;
        if (mGlobals::iTone < kNoteFloor) mGlobals::iTone = kNoteFloor;
        imyYPos = y;
      }
      // Only the run's first note can lie below the range (iTone is 0 until a note is
      // chosen, and a release at or above the top edge does not step it down); the clock
      // silences 50..90 only, so such a note would ring on.
      if (mGlobals::iTone < kNoteFloor) mGlobals::iTone = kNoteFloor;
      mGlobals::mPlayTone();
    }
  }

  if (x < 0 || x > kAcceptedRight || y < 0 || y > kAcceptedBottom) return;
  if (cClickedColor == platform::Color{0, 0, 0} || cClickedColor == cSelectedColor) return;
  p->RGBSurface().FloodFill(x, y, cSelectedColor);
  Canvas1().Refresh(true);
}

void wColoringPages::Canvas1_Paint(platform::Canvas&, platform::Graphics&) {
  // Before the first page there is no working picture, and drawing none draws nothing.
  Canvas1().Graphics().DrawPicture(p, 0, 0);
}
