/*
 * Sets the program's starting state and answers three menu items. Start-up registers the App with
 * its menu bar, binds the menu handlers, and only then raises Event_Open, which fills mGlobals and
 * loads the sounds before the main window is made. The handlers reach their windows by class name,
 * so no window header is needed here. Menu items are found by name in the App's own menu bar,
 * which must therefore be set before any look-up.
 */
#include "app/App.h"

#include <cassert>
#include <cstdint>

#include "app/mGlobals.h"
#include "platform/System.h"
#include "platform/Window.h"

namespace {

// 10.7.0 in the packed form of the "sysv" answer.
constexpr int32_t kMinimumSystemVersion = 0x1070;

bool ShowWindow(const char* className) {
  platform::ImplicitInstance(className).Show();
  return false;
}

template <class Item>
Item& AppMenuItem(const char* name) {
  platform::MenuBar* bar = app::TheApp().MenuBar();
  assert(bar && "the application's menu bar is set at start-up, before any look-up");
  // Name and class must both match what MenuBar1 appended: "FileQuit" asked for as a PrefsMenuItem
  // gives null and trips the assert.
  Item* item = dynamic_cast<Item*>(bar->Child(name));
  assert(item && "MenuBar1 has no item of that name and class");
  return *item;
}

}  // namespace

void App::Event_Open() {
  mGlobals::sTheFont = "Geneva";
  mGlobals::iTheFontSize = 12;

  int32_t version = 0;
  // If Gestalt gives no answer, the check is skipped and start-up goes on. An answer of 0x1068 is
  // below 0x1070 and ends the program.
  if (platform::System::Gestalt("sysv", version) && version < kMinimumSystemVersion) {
    platform::MsgBox(
        "This program requires Mac OS X 10.7 or higher.  Find versions of this program for "
        "other or older systems at " +
        sProductPageURL);
    platform::Quit(0);
  }

  mGlobals::bCurrColorWinOpen = false;
  mGlobals::bDarkerWinOpen = false;
  mGlobals::bLighterCWinOpen = false;
  mGlobals::bStaticToneForColor = true;
  mGlobals::bSoundOn = true;
  mGlobals::bPrintOK = false;
  mGlobals::bPlay = false;
  // Sets iInstrument to 9, which mPlayTone later hands to the note player.
  mGlobals::mRandomInstrument();
  mGlobals::bSpeechAvailable = true;

  // A loader that can't find its file shows a coded message and quits, so the first missing sound
  // in this order decides the code.
  mGlobals::mLoadStartProgSound();
  mGlobals::mLoadPageForwardSound();
  mGlobals::mLoadRandomSound();
  mGlobals::mLoadPageBackSound();
}

void App::Event_EnableMenuItems() {
  app::mHelpWith().SetEnabled(true);
  app::HelpAbout().SetEnabled(true);
  app::EditPreferences().SetEnabled(true);
}

bool App::_mHelpWith_Action() {
  return ShowWindow("wHelp.wHelp");
}
bool App::_HelpAbout_Action() {
  return ShowWindow("wAbout.wAbout");
}
bool App::_EditPreferences_Action() {
  return ShowWindow("wPreferences.wPreferences");
}

namespace app {

::App& TheApp() {
  auto* theApp = dynamic_cast<::App*>(platform::TheApplication());
  assert(theApp && "no App registered: start-up (_NewAppInstance) makes it");
  return *theApp;
}

platform::MenuItem& mHelpWith() {
  return AppMenuItem<platform::MenuItem>("mHelpWith");
}
platform::PrefsMenuItem& EditPreferences() {
  return AppMenuItem<platform::PrefsMenuItem>("EditPreferences");
}
platform::AppleMenuItem& HelpAbout() {
  return AppMenuItem<platform::AppleMenuItem>("HelpAbout");
}
platform::QuitMenuItem& FileQuit() {
  return AppMenuItem<platform::QuitMenuItem>("FileQuit");
}

}  // namespace app
