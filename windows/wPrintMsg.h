#pragma once

#include "windows/HintWindow.h"

// Says that printing is off (File > Print while printing is not enabled). It has no menu
// bar of its own.
class wPrintMsg : public HintWindow {
 public:
  static constexpr const char* kClassName = "wPrintMsg.wPrintMsg";
  wPrintMsg();
  // Keeps File > Quit available, through the application's menu bar.
  void Event_EnableMenuItems() override;
};
