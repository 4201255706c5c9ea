/*
 * Builds a fixed-size window whose two check boxes mirror two global flags. Opening copies the
 * flags into the boxes while settingBoxes_ is raised; after that, each Action copies its box back
 * to its flag. Controls are looked up by name, so they must exist before Event_Open runs.
 */
#include "windows/wPreferences.h"

#include "app/mGlobals.h"

using platform::CheckBox;

namespace {

// clang-format off
const platform::WindowDesign kWindow{
    .Width = 320, .Height = 100,
    .MinWidth = 320, .MinHeight = 100,
    .MaxWidth = 320, .MaxHeight = 100,
    .Frame = 0,
    .Placement = 2,
    .Title = "Preferences",
    .HasBackColor = true, .BackColor = {255, 255, 255},
    .Composite = true,
    .Visible = true,
    .FullScreen = false,
    .MenuBarVisible = true,
    .CloseButton = true,
    .Resizeable = false, .LiveResize = false,
    .MaximizeButton = false,
    .MinimizeButton = true,
    .MacProcID = 0,
};

// In creation order.
const platform::Rectangle::Design kRectangle1{.Left = -56, .Top = -2, .Width = 100, .Height = 272, .FillColor = {255, 0, 0}, .BorderWidth = 1, .TopLeftColor = {255, 0, 0}, .BottomRightColor = {255, 0, 0}, .TabIndex = 0};
// The false here is just a starting value, as Event_Open replaces it with the flag.
const CheckBox::Design kCheckBox1{.Left = 122, .Top = 19, .Width = 100, .Height = 20, .Caption = "Sound",           .TextFont = "Geneva", .TextSize = 12, .Value = false, .Bold = false, .Italic = false, .Underline = false, .TabIndex = 1};
const CheckBox::Design kCheckBox2{.Left = 122, .Top = 55, .Width = 153, .Height = 20, .Caption = "Enable Printing", .TextFont = "Geneva", .TextSize = 12, .Value = false, .Bold = false, .Italic = false, .Underline = false, .TabIndex = 2};
// clang-format on

}  // namespace

void wPreferences::Layout() {
  ApplyDesign(kWindow);
}

void wPreferences::CreateControls() {
  _CreateControls0();
}

void wPreferences::_CreateControls0() {
  _AddControl<platform::Rectangle>("Rectangle1").ApplyDesign(kRectangle1);

  auto& checkBox1 = _AddControl<CheckBox>("CheckBox1");
  checkBox1.SetTextSize(12);
  checkBox1.ApplyDesign(kCheckBox1);
  // The lambda holds a plain this pointer, so it must not run after the window is gone.
  checkBox1.Action = [this](CheckBox& sender) { CheckBox1_Action(sender); };

  auto& checkBox2 = _AddControl<CheckBox>("CheckBox2");
  checkBox2.SetTextSize(12);
  checkBox2.ApplyDesign(kCheckBox2);
  checkBox2.Action = [this](CheckBox& sender) { CheckBox2_Action(sender); };
}

platform::Rectangle& wPreferences::Rectangle1() const {
  return _ControlByName<platform::Rectangle>("Rectangle1");
}
// Name and type must both match those given to _AddControl.
CheckBox& wPreferences::CheckBox1() const {
  return _ControlByName<CheckBox>("CheckBox1");
}
CheckBox& wPreferences::CheckBox2() const {
  return _ControlByName<CheckBox>("CheckBox2");
}

void wPreferences::CheckBox1_Action(CheckBox&) {
  // With bSoundOn true, SetValue(true) in Event_Open raises this Action, which returns here
  // without writing.
  if (settingBoxes_) return;
  mGlobals::bSoundOn = CheckBox1().Value();
}

void wPreferences::CheckBox2_Action(CheckBox&) {
  if (settingBoxes_) return;
  mGlobals::bPrintOK = CheckBox2().Value();
}

void wPreferences::Event_Open() {
  // Replaces the design's Geneva with the font chosen at run time.
  CheckBox1().SetTextFont(mGlobals::sTheFont);
  CheckBox2().SetTextFont(mGlobals::sTheFont);
  // The platform raises Action for these settings too.
  settingBoxes_ = true;
  CheckBox1().SetValue(mGlobals::bSoundOn);
  CheckBox2().SetValue(mGlobals::bPrintOK);
  // Lowered only after both boxes are set; left true, it would make both Actions ignore later
  // clicks.
  settingBoxes_ = false;
}
