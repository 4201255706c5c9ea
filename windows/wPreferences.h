#pragma once

#include "platform/Controls.h"
#include "platform/Window.h"

// Sound and printing, switched for this run only: nothing is saved.
class wPreferences : public platform::Window {
 public:
  static constexpr const char* kClassName = "wPreferences.wPreferences";

  void Layout() override;
  void CreateControls() override;
  void _CreateControls0();

  platform::Rectangle& Rectangle1() const;
  platform::CheckBox& CheckBox1() const;
  platform::CheckBox& CheckBox2() const;

  // Each box writes its flag; the readers of the flag see it at their next event.
  void CheckBox1_Action(platform::CheckBox& sender);
  void CheckBox2_Action(platform::CheckBox& sender);

  // Shows the flags as they are now.
  void Event_Open() override;

 private:
  // True while Open sets the boxes: a box set by the program must not write its flag.
  bool settingBoxes_ = false;
};
