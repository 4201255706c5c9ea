#include "app/mGlobals.h"

#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Timer.h"
#include "platform/Window.h"

namespace mGlobals {

std::string sTheFont;
int32_t iTheFontSize = 0;

bool bSoundOn = false;
bool bPrintOK = false;
bool bSpeechAvailable = false;
bool bStaticToneForColor = false;
bool bPlay = false;
int32_t iTone = 0;
int32_t iInstrument = 0;

bool bCurrColorWinOpen = false;
bool bDarkerWinOpen = false;
bool bLighterCWinOpen = false;
bool bPrintWinOpen = false;

platform::SoundPtr sndStartProg;
platform::SoundPtr sndPageForward;
platform::SoundPtr sndPageBack;
platform::SoundPtr sndRandom;

namespace {

constexpr int kFurtherLookUps = 500;

[[noreturn]] void Damaged(const std::string& code) {
  platform::MsgBox("Program resources damaged. [" + code + "]");
  platform::Quit(0);
}

// The four loaders differ only in the global, the file and the letter of their codes.
void LoadSound(platform::SoundPtr& sound, const std::string& fileName, char letter) {
  const std::string c(1, letter);
  sound = nullptr;
  // The bundle may not be reachable at once; look again, letting the desktop run between.
  std::optional<platform::FolderItem> app = platform::GetFolderItem("Tintamar.app", 0);
  for (int lookUps = 0; !app && lookUps < kFurtherLookUps; ++lookUps) {
    app = platform::GetFolderItem("Tintamar.app", 0);
    platform::Yield();
  }
  if (!app) Damaged("100" + c);
  std::optional<platform::FolderItem> contents = app->Child("Contents");
  if (!contents) Damaged("101" + c);
  std::optional<platform::FolderItem> resources = contents->Child("Resources");
  if (!resources) Damaged("102" + c);
  std::optional<platform::FolderItem> file = resources->Child(fileName);
  if (!file) Damaged("103" + c + ".1");
  if (!file->Exists()) Damaged("103" + c + ".2");
  // A file that is no playable sound leaves the global empty: that sound is never played.
  sound = file->OpenAsSound();
}

}  // namespace

void mLoadStartProgSound() {
  LoadSound(sndStartProg, "dSound.wav", 'C');
}
void mLoadPageForwardSound() {
  LoadSound(sndPageForward, "cSound.wav", 'F');
}
void mLoadRandomSound() {
  LoadSound(sndRandom, "eSound.wav", 'E');
}
void mLoadPageBackSound() {
  LoadSound(sndPageBack, "bSound.wav", 'D');
}

void mRandomTone() {
  if (iTone >= 50 && iTone <= 90) iTone = iTone + 1;
  if (iTone < 50) iTone = 50;
  if (iTone > 90) iTone = 50;
  mPlayTone();
}

void mRandomInstrument() {
  iInstrument = 9;
}

void mPlayTone() {
  if (!bSoundOn) return;
  bPlay = true;
  // The note player and its clock belong to the main window, reached by its class name so
  // that this layer does not depend on the window's code.
  platform::Window& main = platform::ImplicitInstance("wColoringPages.wColoringPages");
  main._ControlByName<platform::NotePlayer>("NotePlayer1").Instrument = iInstrument;
  main._ControlByName<platform::Timer>("Timer2").SetMode(2);
}

}  // namespace mGlobals

const std::string sProductPageURL = TINTAMAR_PRODUCT_PAGE_URL;
