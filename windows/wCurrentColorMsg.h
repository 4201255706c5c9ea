#pragma once

#include "windows/HintWindow.h"
#include "windows/MenuBar1Items.h"

// Explains the main window's current-color circle.
class wCurrentColorMsg : public HintWindow, public MenuBar1Items<wCurrentColorMsg> {
 public:
  static constexpr const char* kClassName = "wCurrentColorMsg.wCurrentColorMsg";
  wCurrentColorMsg();
  // Keeps File > Quit available while this hint is the front window.
  void Event_EnableMenuItems() override;
};
