#pragma once

#include "windows/HintWindow.h"
#include "windows/MenuBar1Items.h"

// Explains the L key.
class wLighterMsg : public HintWindow, public MenuBar1Items<wLighterMsg> {
 public:
  static constexpr const char* kClassName = "wLighterMsg.wLighterMsg";
  wLighterMsg();
  // Keeps File > Quit available while this hint is the front window.
  void Event_EnableMenuItems() override;
};
