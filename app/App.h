#pragma once

#include "platform/Application.h"
#include "platform/Menu.h"

// The application object: start-up defaults, the sounds, and the Help menu's handlers.
class App : public platform::Application {
 public:
  void Event_Open() override;
  void Event_EnableMenuItems() override;

  // Each shows its window (one instance per class) and returns false.
  bool _mHelpWith_Action();
  bool _HelpAbout_Action();
  bool _EditPreferences_Action();

  void Constructor() {}
};

namespace app {

// The registered application object.
::App& TheApp();

// Items of the application's menu bar, looked up by name.
platform::MenuItem& mHelpWith();
platform::PrefsMenuItem& EditPreferences();
platform::AppleMenuItem& HelpAbout();
platform::QuitMenuItem& FileQuit();

}  // namespace app
