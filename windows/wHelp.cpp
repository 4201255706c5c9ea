/*
 * Runs the Help window: a read-only text area on the right, a column of topic links on the left
 * and a product-page link below the text. Two parallel tables describe the links, and
 * _CreateControls0 joins them, binding each label to its handlers. Releasing the mouse on a topic
 * link fetches that text from HelpTexts and passes it to ShowTopic. File > Print either shows the
 * print hint or is handed to the main window, and Event_Activate closes that hint when Help comes
 * to the front again.
 */
#include "windows/wHelp.h"

#include <iterator>

#include "app/MenuBar1.h"
#include "app/mGlobals.h"
#include "platform/System.h"
#include "windows/HelpTexts.h"
#include "windows/wPrintMsg.h"

using platform::Label;
using platform::RectControl;
using platform::TextArea;

namespace {

constexpr platform::Color kBlack{0, 0, 0};
// Red marks the link that leaves the program for the browser, blue the links that change the text
// in this window.
constexpr platform::Color kRed{255, 0, 0};
constexpr platform::Color kBlue{0, 0, 255};

// clang-format off
const platform::WindowDesign kWindow{
    .Width = 700, .Height = 500,
    .MinWidth = 700, .MinHeight = 500,
    .MaxWidth = 700, .MaxHeight = 500,
    .Frame = 0,
    .Placement = 0,
    .Title = "Help",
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

// In creation (and tab) order.
const TextArea::Design kEditField1{
    .Left = 201, .Top = 8, .Width = 493, .Height = 461, .Text = "", .TextColor = kBlack,
    .Alignment = 0, .TextFont = "Geneva", .TextSize = 12, .ReadOnly = true, .Styled = true,
    .Multiline = true, .ScrollbarVertical = true, .ScrollbarHorizontal = false, .Border = true,
    .UseFocusRing = false, .AcceptTabs = false, .LimitText = 0, .BackColor = {255, 255, 255},
    .TabIndex = 0};

// The name serves twice: _CreateControls0 creates the label under it and Event_Open finds the
// label by it.
struct LinkRow {
  const char* name;
  Label::Design design;
};
// Row i belongs to entry i of kHandlers, so both tables must be changed together and in the same
// order. The topic rows are 30 pixels apart, except that nothing stands at 152, where the
// numbering skips StaticText6.
const LinkRow kLinks[] = {
  {"StaticText1", {.Left = 201, .Top = 473, .Width = 493, .Height = 20, .Text = "-",                           .TextAlign = 1, .TextFont = "Geneva", .TextSize = 12, .TextColor = kRed,  .Underline = true, .TabIndex = 1}},
  {"StaticText2", {.Left = 20,  .Top = 32,  .Width = 175, .Height = 20, .Text = "General Information",         .TextAlign = 0, .TextFont = "Geneva", .TextSize = 12, .TextColor = kBlue, .Underline = true, .TabIndex = 2}},
  {"StaticText3", {.Left = 20,  .Top = 62,  .Width = 175, .Height = 20, .Text = "System Requirements",         .TextAlign = 0, .TextFont = "Geneva", .TextSize = 12, .TextColor = kBlue, .Underline = true, .TabIndex = 3}},
  {"StaticText4", {.Left = 20,  .Top = 92,  .Width = 175, .Height = 20, .Text = "What's new in this version?", .TextAlign = 0, .TextFont = "Geneva", .TextSize = 12, .TextColor = kBlue, .Underline = true, .TabIndex = 4}},
  {"StaticText5", {.Left = 20,  .Top = 122, .Width = 175, .Height = 20, .Text = "Frequently Asked Questions",  .TextAlign = 0, .TextFont = "Geneva", .TextSize = 12, .TextColor = kBlue, .Underline = true, .TabIndex = 5}},
  {"StaticText7", {.Left = 20,  .Top = 182, .Width = 175, .Height = 20, .Text = "Support",                     .TextAlign = 0, .TextFont = "Geneva", .TextSize = 12, .TextColor = kBlue, .Underline = true, .TabIndex = 6}},
  {"StaticText8", {.Left = 20,  .Top = 212, .Width = 175, .Height = 20, .Text = "Use and Distribution",        .TextAlign = 0, .TextFont = "Geneva", .TextSize = 12, .TextColor = kBlue, .Underline = true, .TabIndex = 7}},
  {"StaticText9", {.Left = 20,  .Top = 242, .Width = 175, .Height = 20, .Text = "Other Titles",                .TextAlign = 0, .TextFont = "Geneva", .TextSize = 12, .TextColor = kBlue, .Underline = true, .TabIndex = 8}},
};
// clang-format on

// The four mouse handlers of one link, bound to its label.
struct LinkHandlers {
  // Member pointers name the handlers without needing a window, so the table can be one constant;
  // the window is supplied when _CreateControls0 binds them.
  bool (wHelp::*down)(RectControl&, int, int);
  void (wHelp::*up)(RectControl&, int, int);
  void (wHelp::*enter)(RectControl&);
  void (wHelp::*exit)(RectControl&);
};
const LinkHandlers kHandlers[] = {
    {&wHelp::StaticText1_MouseDown, &wHelp::StaticText1_MouseUp, &wHelp::StaticText1_MouseEnter,
     &wHelp::StaticText1_MouseExit},
    {&wHelp::StaticText2_MouseDown, &wHelp::StaticText2_MouseUp, &wHelp::StaticText2_MouseEnter,
     &wHelp::StaticText2_MouseExit},
    {&wHelp::StaticText3_MouseDown, &wHelp::StaticText3_MouseUp, &wHelp::StaticText3_MouseEnter,
     &wHelp::StaticText3_MouseExit},
    {&wHelp::StaticText4_MouseDown, &wHelp::StaticText4_MouseUp, &wHelp::StaticText4_MouseEnter,
     &wHelp::StaticText4_MouseExit},
    {&wHelp::StaticText5_MouseDown, &wHelp::StaticText5_MouseUp, &wHelp::StaticText5_MouseEnter,
     &wHelp::StaticText5_MouseExit},
    {&wHelp::StaticText7_MouseDown, &wHelp::StaticText7_MouseUp, &wHelp::StaticText7_MouseEnter,
     &wHelp::StaticText7_MouseExit},
    {&wHelp::StaticText8_MouseDown, &wHelp::StaticText8_MouseUp, &wHelp::StaticText8_MouseEnter,
     &wHelp::StaticText8_MouseExit},
    {&wHelp::StaticText9_MouseDown, &wHelp::StaticText9_MouseUp, &wHelp::StaticText9_MouseEnter,
     &wHelp::StaticText9_MouseExit},
};
// Stops the build if a row is added to only one table. It compares counts alone, so two rows in
// the wrong order would still pass.
static_assert(std::size(kHandlers) == std::size(kLinks));

}  // namespace

void wHelp::Layout() {
  // Event_EnableMenuItems later enables the File > Print item of this menu bar.
  SetMenuBar(&app::MenuBar1());
  ApplyDesign(kWindow);
}

void wHelp::CreateControls() {
  _CreateControls0();
}

void wHelp::_CreateControls0() {
  auto& editField1 = _AddControl<TextArea>("EditField1");
  editField1.SetTextSize(12);
  editField1.ApplyDesign(kEditField1);

  // The text area already holds tab index 0, so the eight links follow with 1 to 8, as their
  // designs say.
  for (size_t i = 0; i < std::size(kLinks); ++i) {
    auto& label = _AddControl<Label>(kLinks[i].name);
    label.SetTextSize(12);
    label.ApplyDesign(kLinks[i].design);
    const LinkHandlers& h = kHandlers[i];
    // Copies the member pointer out of the table and calls it on this window, passing the
    // handler's answer back to the label. Like the three lambdas after it, it must not run once
    // the window is gone.
    label.MouseDown = [this, f = h.down](RectControl& c, int x, int y) {
      return (this->*f)(c, x, y);
    };
    label.MouseUp = [this, f = h.up](RectControl& c, int x, int y) { (this->*f)(c, x, y); };
    label.MouseEnter = [this, f = h.enter](RectControl& c) { (this->*f)(c); };
    label.MouseExit = [this, f = h.exit](RectControl& c) { (this->*f)(c); };
  }
}

TextArea& wHelp::EditField1() const {
  return _ControlByName<TextArea>("EditField1");
}
Label& wHelp::StaticText1() const {
  return _ControlByName<Label>("StaticText1");
}
Label& wHelp::StaticText2() const {
  return _ControlByName<Label>("StaticText2");
}
Label& wHelp::StaticText3() const {
  return _ControlByName<Label>("StaticText3");
}
Label& wHelp::StaticText4() const {
  return _ControlByName<Label>("StaticText4");
}
Label& wHelp::StaticText5() const {
  return _ControlByName<Label>("StaticText5");
}
Label& wHelp::StaticText7() const {
  return _ControlByName<Label>("StaticText7");
}
Label& wHelp::StaticText8() const {
  return _ControlByName<Label>("StaticText8");
}
Label& wHelp::StaticText9() const {
  return _ControlByName<Label>("StaticText9");
}

void wHelp::LinkEnter(RectControl& link) {
  link.SetMouseCursor(platform::Cursors::FingerPointer);
}
// Undoes LinkEnter; without it the pointing hand would stay after the mouse has left the link.
void wHelp::LinkExit(RectControl& link) {
  link.SetMouseCursor(platform::Cursors::StandardPointer);
}

// The red link: the product page in the browser, nothing else.
void wHelp::StaticText1_MouseUp(RectControl&, int, int) {
  platform::ShowURL(sProductPageURL);
}

// The topic links: the topic's text replaces the whole text area.
void wHelp::StaticText2_MouseUp(RectControl&, int, int) {
  // Text numbers run one behind the label numbers, because ReadMeFirstMac0 is the opening text:
  // StaticText2 shows text 1 and StaticText9 shows text 8.
  ShowTopic(ReadMeFirstMac1());
}
void wHelp::StaticText3_MouseUp(RectControl&, int, int) {
  ShowTopic(ReadMeFirstMac2());
}
void wHelp::StaticText4_MouseUp(RectControl&, int, int) {
  ShowTopic(ReadMeFirstMac3());
}
void wHelp::StaticText5_MouseUp(RectControl&, int, int) {
  ShowTopic(ReadMeFirstMac4());
}
void wHelp::StaticText7_MouseUp(RectControl&, int, int) {
  ShowTopic(ReadMeFirstMac6());
}
void wHelp::StaticText8_MouseUp(RectControl&, int, int) {
  ShowTopic(ReadMeFirstMac7());
}
void wHelp::StaticText9_MouseUp(RectControl&, int, int) {
  ShowTopic(ReadMeFirstMac8());
}

// A topic whose file could not be read arrives as an empty string, so the area is simply emptied,
// with no message.
void wHelp::ShowTopic(const std::string& text) {
  EditField1().SetText(text);
  EditField1().Refresh(true);
}

// The handler is added to w but runs on this wHelp, so this object must live as long as w can
// still call it.
void wHelp::AddMenuHandlers(platform::Window& w) {
  w._AddMenuHandler("FilePrint", [this] { return _FilePrint_Action(); });
}

// Replaces the designs' font and size with the current global ones. Going through kLinks covers a
// newly added link without a change here.
void wHelp::Event_Open() {
  EditField1().SetTextFont(mGlobals::sTheFont);
  EditField1().SetTextSize(mGlobals::iTheFontSize);
  for (const LinkRow& row : kLinks) {
    auto& label = _ControlByName<Label>(row.name);
    label.SetTextFont(mGlobals::sTheFont);
    label.SetTextSize(mGlobals::iTheFontSize);
  }
  // Takes the place of the "-" in the design; StaticText1_MouseUp opens this same string.
  StaticText1().SetText(sProductPageURL);
  EditField1().SetText(ReadMeFirstMac0());
}

// File > Print is offered whenever Help is in front; _FilePrint_Action decides what it does.
void wHelp::Event_EnableMenuItems() {
  FilePrint().SetEnabled(true);
}

void wHelp::Event_Activate() {
  if (mGlobals::bPrintWinOpen) {
    // The flag is set only while the hint is open; if it has gone some other way (a window
    // manager's close key), there is nothing to close and no new hint must be made for it.
    if (platform::Window* hint = platform::LiveWindow(wPrintMsg::kClassName)) hint->Close();
    // Cleared here because the hint's own code lowers its flag in the OK handler, which a direct
    // Close does not go through.
    mGlobals::bPrintWinOpen = false;
  }
}

// Has three outcomes. Without bPrintOK the print hint is shown; with it, the command goes to the
// main window if that is alive; with no main window, nothing happens.
bool wHelp::_FilePrint_Action() {
  if (!mGlobals::bPrintOK) {
    // Event_Activate closes this hint again the next time Help is activated while bPrintWinOpen is
    // set.
    platform::ImplicitInstance<wPrintMsg>().Show();
  } else if (platform::Window* main = platform::LiveWindow("wColoringPages.wColoringPages")) {
    // What a parent wants on paper is the child's page, not the help text: print it the
    // way the main window's own File > Print does.
    main->HandleMenuItem("FilePrint");
  }
  // The answer is false on every path, even when the main window has taken the command.
  return false;
}
