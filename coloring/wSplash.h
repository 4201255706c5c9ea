#pragma once

#include "platform/Controls.h"
#include "platform/Window.h"

// The logo in a small box without title or close box; the main window closes it at the end
// of its start.
class wSplash : public platform::Window {
 public:
  static constexpr const char* kClassName = "wSplash.wSplash";

  void Layout() override;
  void CreateControls() override;
  void _CreateControls0();

  platform::Canvas& Canvas1() const { return _ControlByName<platform::Canvas>("Canvas1"); }
};
