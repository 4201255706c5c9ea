/*
 * Chooses the color that the canvas fills with, either from a swatch or by darkening and
 * lightening the current one with the D and L keys. Both ways write the circle's fill and
 * cSelectedColor together, so what the circle shows is what the next fill uses. Releasing the
 * mouse on the circle or on either label only opens a hint window and leaves the color alone.
 */
#include <algorithm>

#include "app/mGlobals.h"
#include "coloring/Swatches.h"
#include "coloring/wColoringPages.h"

namespace {

constexpr int kKeyStep = 5;
// Darkening stops short of pure black, which the canvas refuses as an outline.
constexpr int kDarkFloor = 10;
constexpr int kLightCeiling = 255;

void ShowHint(const char* className) {
  platform::ImplicitInstance(className).Show();
}

}  // namespace

bool wColoringPages::RectangleN_MouseDown(platform::Rectangle&, int, int) {
  return true;
}

void wColoringPages::RectangleN_MouseUp(platform::Rectangle& swatch, int n) {
  cSelectedColor = swatch.FillColor();
  ovlCurrentColor().SetFillColor(cSelectedColor);
  if (!mGlobals::bStaticToneForColor) {
    mGlobals::mRandomTone();
  } else {
    // Set also with sound off, so the next canvas click steps from this swatch's note.
    mGlobals::iTone = coloring::SwatchNote(n);
    mGlobals::mPlayTone();
  }
}

bool wColoringPages::ovlCurrentColor_MouseDown(platform::Oval&, int, int) {
  return true;
}
void wColoringPages::ovlCurrentColor_MouseUp(platform::Oval&, int, int) {
  ShowHint("wCurrentColorMsg.wCurrentColorMsg");
}

bool wColoringPages::StaticText1_MouseDown(platform::Label&, int, int) {
  return true;
}
void wColoringPages::StaticText1_MouseEnter(platform::Label&) {
  StaticText1().SetBold(true);
}
void wColoringPages::StaticText1_MouseExit(platform::Label&) {
  StaticText1().SetBold(false);
}
void wColoringPages::StaticText1_MouseUp(platform::Label&, int, int) {
  ShowHint("wDarkerMsg.wDarkerMsg");
}

bool wColoringPages::StaticText2_MouseDown(platform::Label&, int, int) {
  return true;
}
void wColoringPages::StaticText2_MouseEnter(platform::Label&) {
  StaticText2().SetBold(true);
}
void wColoringPages::StaticText2_MouseExit(platform::Label&) {
  StaticText2().SetBold(false);
}
void wColoringPages::StaticText2_MouseUp(platform::Label&, int, int) {
  ShowHint("wLighterMsg.wLighterMsg");
}

bool wColoringPages::Event_KeyDown(const std::string& key) {
  // Each step starts from the circle's present fill, so repeated keys add up.
  const platform::Color current = ovlCurrentColor().FillColor();
  const bool darken = key == "d" || key == "D";
  const bool lighten = key == "l" || key == "L";
  // Other keys leave before any tone or color change.
  if (!darken && !lighten) return true;

  int red = current.Red, green = current.Green, blue = current.Blue;
  // Channels are clamped one by one, so the hue can shift at the limits. Lightening (255, 100, 0)
  // gives (255, 105, 5); darkening 12 gives 7, raised to 10, and a channel at 0 is likewise lifted
  // to 10.
  auto step = [darken](int channel) {
    return darken ? std::max(channel - kKeyStep, kDarkFloor)
                  : std::min(channel + kKeyStep, kLightCeiling);
  };
  red = step(red);
  green = step(green);
  blue = step(blue);

  if (mGlobals::bSoundOn) mGlobals::mRandomTone();
  ovlCurrentColor().SetFillColor(platform::RGB(red, green, blue));
  cSelectedColor = platform::RGB(red, green, blue);
  return true;
}
