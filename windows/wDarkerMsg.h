#pragma once

#include "windows/HintWindow.h"
#include "windows/MenuBar1Items.h"

// Explains the D key.
class wDarkerMsg : public HintWindow, public MenuBar1Items<wDarkerMsg> {
 public:
  static constexpr const char* kClassName = "wDarkerMsg.wDarkerMsg";
  wDarkerMsg();
  // Keeps File > Quit available while this hint is the front window.
  void Event_EnableMenuItems() override;
};
