/*
 * Opens the window on page 1 and moves it through the hundred pages. Each page button works out a
 * new number and hands it to GoToPage, which loads, captions and checks that page before any page
 * sound starts. The loading, caption and check steps all read iPageNumber, so it has to be set
 * before them. A page that fails its check ends the program.
 */
#include "app/mGlobals.h"
#include "coloring/Swatches.h"
#include "coloring/wColoringPages.h"
#include "platform/Application.h"
#include "platform/Speech.h"
#include "platform/System.h"

namespace {

constexpr int32_t kPageCount = 100;

std::string PageLabel(int32_t n) {
  return "Page " + platform::Str(n) + " of " + platform::Str(kPageCount);
}

// Quit leaves through _Exit, so this never returns and callers need no error path. Code "V102"
// with page 7 puts "[V102-7]" in the message.
[[noreturn]] void ReportDamagedPage(const char* code, int32_t n) {
  platform::MsgBox("Program resources damaged.  [" + std::string(code) + "-" + platform::Str(n) +
                   "]");
  platform::Quit(0);
}

void PlayAtFullVolume(const platform::SoundPtr& sound) {
  if (!sound) return;
  sound->SetVolume(100);
  sound->Play();
}

// A hint window is closed only while its flag says it is open.
void CloseHint(bool& flag, const char* className) {
  // The flag is cleared even when no live window is found, so a stale flag costs one lookup and is
  // then gone.
  if (!flag) return;
  if (platform::Window* hint = platform::LiveWindow(className)) hint->Close();
  flag = false;
}

}  // namespace

void wColoringPages::Event_Open() {
  stCaption().SetTextFont(mGlobals::sTheFont);
  stPage().SetTextFont(mGlobals::sTheFont);
  bbNext().SetTextFont(mGlobals::sTheFont);
  bbPrevious().SetTextFont(mGlobals::sTheFont);

  for (int n = 1; n <= coloring::kSwatchCount; ++n) {
    // Swatches are numbered from 1 and the color table from 0, hence n - 1.
    Rectangle(n).SetFillColor(coloring::kSwatchColors[n - 1]);
  }

  iPageNumber = 1;
  stPage().SetText(PageLabel(iPageNumber));
  TheColoringPages().SetTitle("Tintamar");

  cClickedColor = platform::RGB(0, 0, 0);
  // With white selected at the start, clicking a white area fills nothing until another color is
  // chosen, because the canvas skips a fill with the color already there.
  cSelectedColor = platform::RGB(255, 255, 255);
  ovlCurrentColor().SetFillColor(cSelectedColor);

  mLoadPicture();
  mSetCaption();
  // A damaged first page is reported like any other: a child should not be shown one.
  if (!mVerify()) ReportDamagedPage("V100", iPageNumber);

  if (mGlobals::bSoundOn && mGlobals::sndStartProg) {
    mGlobals::sndStartProg->SetVolume(90);
    mGlobals::sndStartProg->Play();
  }

  platform::ImplicitInstance("wSplash.wSplash").Close();
}

void wColoringPages::GoToPage(int32_t n, const char* code) {
  iPageNumber = n;
  stPage().SetText(PageLabel(n));
  sFileName = "Picture" + platform::Str(n);
  mLoadPicture();
  mSetCaption();
  if (!mVerify()) ReportDamagedPage(code, n);
  mGlobals::mRandomInstrument();
}

void wColoringPages::bbPrevious_Action(platform::BevelButton&) {
  // Stepping back from page 1 gives 0, which wraps to 100.
  int32_t n = iPageNumber - 1;
  if (n < 1) n = kPageCount;
  GoToPage(n, "V101");
  if (mGlobals::bSoundOn) PlayAtFullVolume(mGlobals::sndPageBack);
}

void wColoringPages::bbNext_Action(platform::BevelButton&) {
  // Stepping on from page 100 gives 101, which wraps to 1.
  int32_t n = iPageNumber + 1;
  if (n > kPageCount) n = 1;
  GoToPage(n, "V102");
  if (mGlobals::bSoundOn) PlayAtFullVolume(mGlobals::sndPageForward);
}

void wColoringPages::BevelButton1_Action(platform::BevelButton&) {
  const int32_t old = iPageNumber;
  platform::Random random;
  int32_t n = random.InRange(1, kPageCount);
  // Draws again until the number differs from the current page, so the button does not land on the
  // same one. Yield runs other events, which may change iPageNumber, so the loop compares with the
  // member and not with old.
  while (n == iPageNumber) {
    n = random.InRange(1, kPageCount);
    platform::Yield();
  }
  GoToPage(n, "V103");

  if (!mGlobals::bSoundOn) return;
  // The random sound plays to its end at the volume it was loaded with; only then the
  // direction sound starts.
  if (mGlobals::sndRandom) {
    mGlobals::sndRandom->Play();
    while (mGlobals::sndRandom->IsPlaying()) platform::Yield();
  }
  // Going from 40 to 12 plays the back sound, from 12 to 40 the forward one.
  PlayAtFullVolume(old < n ? mGlobals::sndPageForward : mGlobals::sndPageBack);
}

bool wColoringPages::stCaption_MouseDown(platform::Label&, int, int) {
  return true;
}

void wColoringPages::stCaption_MouseUp(platform::Label&, int, int) {
  if (mGlobals::bSpeechAvailable && mGlobals::bSoundOn) platform::Speak(stCaption().Text(), true);
}

void wColoringPages::Event_EnableMenuItems() {
  FilePrint().SetEnabled(true);
}

void wColoringPages::Event_Activate() {
  CloseHint(mGlobals::bCurrColorWinOpen, "wCurrentColorMsg.wCurrentColorMsg");
  CloseHint(mGlobals::bDarkerWinOpen, "wDarkerMsg.wDarkerMsg");
  CloseHint(mGlobals::bLighterCWinOpen, "wLighterMsg.wLighterMsg");
  CloseHint(mGlobals::bPrintWinOpen, "wPrintMsg.wPrintMsg");
}
