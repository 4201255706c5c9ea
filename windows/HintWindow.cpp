/*
 * Runs the small hint windows, each from a HintDesign supplied by its derived class. Layout
 * applies the shared frame, CreateControls makes the canvas, label and button, and Event_Open sets
 * the font, raises the design's open flag and may speak the sentence. The OK button lowers the
 * flag and closes the window. The accessors find controls by name, so they work only after
 * _CreateControls0 has run.
 */
#include "windows/HintWindow.h"

#include "app/MenuBar1.h"
#include "app/mGlobals.h"
#include "pages/PictureItems.h"
#include "platform/Speech.h"

namespace {

// The design all four share.
// clang-format off
const platform::WindowDesign kWindow{
    .Width = 470, .Height = 120,
    .MinWidth = 470, .MinHeight = 120,
    .MaxWidth = 470, .MaxHeight = 120,
    .Frame = 5,
    .Placement = 2,
    .Title = "",
    .HasBackColor = true, .BackColor = {255, 255, 255},
    .Composite = true,
    .Visible = true,
    .FullScreen = false,
    .MenuBarVisible = true,
    .CloseButton = false,
    .Resizeable = false, .LiveResize = false,
    .MaximizeButton = false,
    .MinimizeButton = true,
    .MacProcID = 0,
};

const platform::Canvas::Design kCanvas1{
    .Left = 2, .Top = 7, .Width = 118, .Height = 107,
    .EraseBackground = true, .AcceptFocus = false, .AcceptTabs = false, .UseFocusRing = true,
    .TabIndex = 0};
// clang-format on

platform::PushButton::Design PushButton1Design(int tabIndex) {
  // clang-format off
  return {.Left = 344, .Top = 84, .Width = 80, .Height = 20, .Caption = "OK",
          .Default = true, .Cancel = false, .TextFont = "Geneva", .TextSize = 12,
          .TabIndex = tabIndex};
  // clang-format on
}

}  // namespace

platform::Canvas& HintWindow::Canvas1() const {
  return _ControlByName<platform::Canvas>("Canvas1");
}
platform::Label& HintWindow::StaticText1() const {
  return _ControlByName<platform::Label>("StaticText1");
}
platform::PushButton& HintWindow::PushButton1() const {
  return _ControlByName<platform::PushButton>("PushButton1");
}

void HintWindow::Layout() {
  if (design_.hasMenuBar) SetMenuBar(&app::MenuBar1());
  ApplyDesign(kWindow);
}

void HintWindow::CreateControls() {
  _CreateControls0();
}

void HintWindow::_CreateControls0() {
  auto& canvas = _AddControl<platform::Canvas>("Canvas1");
  canvas.SetBackdrop(pages::bear());  // no picture: the canvas stays white
  canvas.ApplyDesign(kCanvas1);

  auto addLabel = [this] {
    auto& label = _AddControl<platform::Label>("StaticText1");
    label.SetTextSize(12);
    label.ApplyDesign(design_.label);
  };
  auto addButton = [this](int tabIndex) {
    auto& button = _AddControl<platform::PushButton>("PushButton1");
    button.SetTextSize(12);
    button.ApplyDesign(PushButton1Design(tabIndex));
    button.Action = [this](platform::PushButton& sender) { PushButton1_Action(sender); };
  };
  // The creation order has to agree with the tab indexes. With the label first, it carries index 1
  // from its own design and the button gets 2; with the button first, the button gets 1 and the
  // label's design must say 2.
  if (design_.labelBeforeButton) {
    addLabel();
    addButton(2);
  } else {
    addButton(1);
    addLabel();
  }
}

void HintWindow::Event_Open() {
  StaticText1().SetTextFont(mGlobals::sTheFont);
  *design_.openFlag = true;
  // Speech needs both an available voice and the sound switched on; otherwise the window opens
  // silently.
  if (mGlobals::bSpeechAvailable && mGlobals::bSoundOn) {
    platform::Speak(design_.spokenText.empty() ? StaticText1().Text() : design_.spokenText, true);
  }
}

// Lowers the flag by hand, because closing the window does not do it in this class.
void HintWindow::PushButton1_Action(platform::PushButton&) {
  *design_.openFlag = false;
  // This window is its class's implicit instance while it is open.
  Close();
}
