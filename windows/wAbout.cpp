/*
 * Shows the About window: the logo, the bear, a colored strip and four text lines, one of them a
 * link. Layout applies the fixed-size design, _CreateControls0 builds the controls, and Event_Open
 * then fills the labels, whose designs hold only "-" or nothing. The accessors look controls up by
 * the names given at creation, so both places must use the same strings, and none may be called
 * before the controls exist.
 */
#include "windows/wAbout.h"

#include "app/mGlobals.h"
#include "pages/PictureItems.h"
#include "platform/System.h"

using platform::Canvas;
using platform::Label;
using platform::RectControl;

namespace {

constexpr platform::Color kBlack{0, 0, 0};

// clang-format off
const platform::WindowDesign kWindow{
    .Width = 570, .Height = 280,
    .MinWidth = 570, .MinHeight = 280,
    .MaxWidth = 570, .MaxHeight = 280,
    .Frame = 0,
    .Placement = 2,
    .Title = "About",
    .HasBackColor = true, .BackColor = {255, 255, 255},
    .Composite = false,
    .Visible = true,
    .FullScreen = false,
    .MenuBarVisible = true,
    .CloseButton = true,
    .Resizeable = false, .LiveResize = false,
    .MaximizeButton = false,
    .MinimizeButton = true,
    .MacProcID = 0,
};

// In creation order. The version line sits on the logo's lower part: made after the logo,
// it lies above it.
const Canvas::Design kCanvas1{.Left = 60,  .Top = 2,   .Width = 484, .Height = 205, .EraseBackground = true, .DoubleBuffer = false, .AcceptFocus = false, .AcceptTabs = false, .UseFocusRing = true,  .TabIndex = 0};
// Spans 185 to 205 from the top, inside the logo's 2 to 207, which is why it must be created after
// Canvas1.
const Label::Design kStaticText2{.Left = 60, .Top = 185, .Width = 300, .Height = 20, .Text = "-", .TextAlign = 0, .TextFont = "Geneva", .TextSize = 10, .TextUnit = 0, .TextColor = kBlack, .Underline = false, .TabIndex = 0};
// Reaches 573 across and 283 down, so the last 3 pixels on each side fall outside the 570 by 280
// window.
const Canvas::Design kCanvas2{.Left = 460, .Top = 182, .Width = 113, .Height = 101, .EraseBackground = true, .DoubleBuffer = false, .AcceptFocus = false, .AcceptTabs = false, .UseFocusRing = false, .TabIndex = 1};
// Mostly a strip down the left side: it starts at -56 and is 101 wide, so only 45 pixels show. The
// top at -10 and the bottom at 310 put the other three borders outside the window, leaving just
// the right one visible.
const platform::Rectangle::Design kRectangle1{.Left = -56, .Top = -10, .Width = 101, .Height = 320, .FillColor = {255, 255, 102}, .BorderWidth = 3, .TopLeftColor = kBlack, .BottomRightColor = kBlack, .TabIndex = 2};
const Label::Design kStaticText3{.Left = 60, .Top = 235, .Width = 388, .Height = 20, .Text = "",  .TextAlign = 0, .TextFont = "Geneva", .TextSize = 10, .TextUnit = 0, .TextColor = kBlack,      .Underline = false, .TabIndex = 3};
const Label::Design kStaticText4{.Left = 60, .Top = 255, .Width = 394, .Height = 20, .Text = "-", .TextAlign = 0, .TextFont = "Geneva", .TextSize = 10, .TextUnit = 0, .TextColor = {255, 0, 0}, .Underline = true,  .TabIndex = 4};
const Label::Design kStaticText1{.Left = 60, .Top = 210, .Width = 388, .Height = 20, .Text = "",  .TextAlign = 0, .TextFont = "Geneva", .TextSize = 10, .TextUnit = 0, .TextColor = kBlack,      .Underline = false, .TabIndex = 5};
// clang-format on

Label& AddLabel(platform::Window& w, const char* name, const Label::Design& design) {
  auto& label = w._AddControl<Label>(name);
  label.SetTextSize(10);
  label.TextUnit = 0;
  label.ApplyDesign(design);
  return label;
}

}  // namespace

// The choice is made at compile time, and a system that matches none of the tests is called
// "Unix". The result is a string literal, so the pointer stays valid for the whole run.
const char* BuildPlatformName() {
#if defined(__linux__)
  return "Linux";
#elif defined(__APPLE__)
  return "Mac OS X";
#elif defined(_WIN32)
  return "Windows";
#else
  return "Unix";
#endif
}

void wAbout::Layout() {
  ApplyDesign(kWindow);
}

void wAbout::CreateControls() {
  _CreateControls0();
}

// The order here is the creation order, not the order of the numbers: StaticText1 comes last, with
// tab index 5.
void wAbout::_CreateControls0() {
  auto& canvas1 = _AddControl<Canvas>("Canvas1");
  canvas1.SetBackdrop(pages::Logo());  // no picture: that part stays white
  canvas1.ApplyDesign(kCanvas1);

  AddLabel(*this, "StaticText2", kStaticText2);

  auto& canvas2 = _AddControl<Canvas>("Canvas2");
  canvas2.SetBackdrop(pages::bear());
  canvas2.ApplyDesign(kCanvas2);

  _AddControl<platform::Rectangle>("Rectangle1").ApplyDesign(kRectangle1);

  AddLabel(*this, "StaticText3", kStaticText3);

  auto& link = AddLabel(*this, "StaticText4", kStaticText4);
  // The handlers capture this, so they must not be called once the window is gone.
  link.MouseEnter = [this](RectControl& c) { StaticText4_MouseEnter(c); };
  link.MouseExit = [this](RectControl& c) { StaticText4_MouseExit(c); };
  link.MouseDown = [this](RectControl& c, int x, int y) { return StaticText4_MouseDown(c, x, y); };
  link.MouseUp = [this](RectControl& c, int x, int y) { StaticText4_MouseUp(c, x, y); };

  AddLabel(*this, "StaticText1", kStaticText1);
}

Canvas& wAbout::Canvas1() const {
  return _ControlByName<Canvas>("Canvas1");
}
Label& wAbout::StaticText2() const {
  return _ControlByName<Label>("StaticText2");
}
Canvas& wAbout::Canvas2() const {
  return _ControlByName<Canvas>("Canvas2");
}
platform::Rectangle& wAbout::Rectangle1() const {
  return _ControlByName<platform::Rectangle>("Rectangle1");
}
Label& wAbout::StaticText3() const {
  return _ControlByName<Label>("StaticText3");
}
Label& wAbout::StaticText4() const {
  return _ControlByName<Label>("StaticText4");
}
Label& wAbout::StaticText1() const {
  return _ControlByName<Label>("StaticText1");
}

void wAbout::StaticText4_MouseEnter(RectControl& c) {
  c.SetMouseCursor(platform::Cursors::FingerPointer);
}
void wAbout::StaticText4_MouseExit(RectControl& c) {
  c.SetMouseCursor(platform::Cursors::StandardPointer);
}
// The press itself opens nothing; the page is opened by StaticText4_MouseUp.
bool wAbout::StaticText4_MouseDown(RectControl&, int, int) {
  return true;
}
void wAbout::StaticText4_MouseUp(RectControl&, int, int) {
  platform::ShowURL(sProductPageURL);
}

void wAbout::Event_Open() {
  StaticText2().SetTextFont(mGlobals::sTheFont);
  StaticText2().SetText(kVersionText);
  // Appends the system name to the text just set: a Linux build shows "v1.8.1 for Linux". The
  // space between the words comes from the end of kVersionText.
  StaticText2().SetText(StaticText2().Text() + BuildPlatformName());

  StaticText1().SetTextFont(mGlobals::sTheFont);
  StaticText1().SetText(kCreditLine);

  StaticText3().SetTextFont(mGlobals::sTheFont);
  StaticText3().SetText(kCopyrightLine);

  StaticText4().SetTextFont(mGlobals::sTheFont);
  // The label shows the same string that StaticText4_MouseUp opens, so the visible address and the
  // target cannot differ.
  StaticText4().SetText(sProductPageURL);
}
