/*
 * Builds the main window: its size and limits, its 35 controls and the binding of their events to
 * the window's member functions. Create adds a control under a name and applies its design values,
 * and later code finds the control again by that name, so a renamed control breaks every look-up
 * that spells the old one. On adapts handlers that take a specific control class to the general
 * mouse events. Controls are made in tab order across the two _CreateControls functions, so moving
 * one between them changes the sequence.
 */
#include "coloring/wColoringPages.h"

#include <array>
#include <functional>

#include "app/MenuBar1.h"
#include "coloring/Swatches.h"
#include "platform/System.h"

namespace {

using platform::Color;

constexpr Color kWhite{255, 255, 255};
constexpr Color kBlack{0, 0, 0};

// Swatch tops, Rectangle1..Rectangle20, all at Left 822; 32 high, so neighbours touch.
constexpr std::array<int, coloring::kSwatchCount> kSwatchTops = {
    7, 38, 69, 100, 130, 160, 191, 222, 253, 284, 315, 346, 377, 408, 439, 470, 501, 532, 563, 594};

// Creates a control under `name`, then gives it its text size (text controls only, before
// anything else), then its design values, as the window's design is applied.
template <class C>
C& Create(platform::Window& w, const std::string& name, const typename C::Design& d) {
  w._AddControl<C>(name);
  // Tests at compile time whether the class has SetTextSize and its design has a TextSize. For
  // other controls, such as the timer, the branch is discarded, so their designs need neither
  // TextSize nor TextUnit.
  if constexpr (requires(C c) { c.SetTextSize(d.TextSize); }) {
    w._ControlByName<C>(name).SetTextSize(d.TextSize);
    w._ControlByName<C>(name).TextUnit = d.TextUnit;
  }
  w._ControlByName<C>(name).ApplyDesign(d);
  return w._ControlByName<C>(name);
}

// Binds a mouse event of a control to a handler of the window, which gets the control as
// its own class.
template <class C, class R, class... A>
std::function<R(platform::RectControl&, A...)> On(wColoringPages* w,
                                                  R (wColoringPages::*handler)(C&, A...)) {
  // The cast is unchecked: C comes from the handler's signature, so a handler must be bound only
  // to a control of that class. The window is held as a plain pointer and must outlive the
  // binding.
  return [w, handler](platform::RectControl& c, A... a) {
    return (w->*handler)(static_cast<C&>(c), a...);
  };
}

}  // namespace

wColoringPages& TheColoringPages() {
  // The unchecked cast relies on RegisterColoringWindows having registered this class under
  // kClassName.
  return static_cast<wColoringPages&>(platform::ImplicitInstance(wColoringPages::kClassName));
}

platform::Rectangle& wColoringPages::Rectangle(int n) const {
  // Builds the control's name from the number: 1..20 give the swatches and 21..24 the frame bars.
  // No control exists for other numbers.
  return _ControlByName<platform::Rectangle>("Rectangle" + platform::Str(n));
}

// clang-format off
void wColoringPages::Layout() {
  // This is the same bar that the App holds, so the menu items found through the App are the ones
  // this window shows.
  SetMenuBar(&app::MenuBar1());
  // The controls fit inside 895 x 685: the rightmost, StaticText2, ends at 876 + 12 = 888, and the
  // lowest, ovlCurrentColor, at 632 + 49 = 681. Moving or enlarging either leaves little room.
  ApplyDesign({
      .Width = 895,    .Height = 685,
      .MinWidth = 895, .MinHeight = 685,
      .MaxWidth = 900, .MaxHeight = 685,
      .Frame = 9,
      .Placement = 2,
      .Title = "",
      .HasBackColor = false, .BackColor = {204, 204, 204},
      .Composite = true,
      .Visible = true,
      .FullScreen = false,
      .MenuBarVisible = true,
      .CloseButton = false,
      .Resizeable = false, .LiveResize = false,
      .MaximizeButton = false,
      .MinimizeButton = true,
      .MacProcID = 0,
  });
}
// clang-format on

void wColoringPages::CreateControls() {
  _CreateControls0();
  _CreateControls1();
}

// One control after the other in creation order (which is also the tab order): its design
// values, then its event bindings. Values not written are the common ones (visible, enabled,
// black text, plain style), which are the design structs' defaults.
// clang-format off

// Controls 1 to 28.
void wColoringPages::_CreateControls0() {
  auto& canvas = Create<platform::Canvas>(*this, "Canvas1", {
      .Left = 12, .Top = 10, .Width = 800, .Height = 600,
      .EraseBackground = true, .DoubleBuffer = false, .AcceptFocus = false, .AcceptTabs = false,
      .UseFocusRing = true, .TabIndex = 0});
  canvas.MouseDown = On(this, &wColoringPages::Canvas1_MouseDown);
  canvas.MouseUp   = On(this, &wColoringPages::Canvas1_MouseUp);
  // Paint already passes the control as a Canvas, so it needs no cast and is bound without On.
  canvas.Paint     = [this](platform::Canvas& c, platform::Graphics& g) { Canvas1_Paint(c, g); };

  auto& previous = Create<platform::BevelButton>(*this, "bbPrevious", {
      .Left = 12, .Top = 646, .Width = 50, .Height = 22,
      .Caption = "<", .TextFont = "Geneva", .TextSize = 18, .TabIndex = 1});
  previous.Action = [this](platform::BevelButton& b) { bbPrevious_Action(b); };

  auto& next = Create<platform::BevelButton>(*this, "bbNext", {
      .Left = 75, .Top = 646, .Width = 50, .Height = 22,
      .Caption = ">", .TextFont = "Geneva", .TextSize = 18, .TabIndex = 2});
  next.Action = [this](platform::BevelButton& b) { bbNext_Action(b); };

  Create<platform::Label>(*this, "stPage", {
      .Left = 12, .Top = 620, .Width = 250, .Height = 20,
      .Text = "Page x of ..", .TextAlign = 0, .TextFont = "Geneva", .TextSize = 18, .TabIndex = 3});

  auto& caption = Create<platform::Label>(*this, "stCaption", {
      .Left = 298, .Top = 620, .Width = 500, .Height = 20,
      .Text = "", .TextAlign = 2, .TextFont = "Geneva", .TextSize = 18, .TabIndex = 4});
  caption.MouseDown = On(this, &wColoringPages::stCaption_MouseDown);
  caption.MouseUp   = On(this, &wColoringPages::stCaption_MouseUp);

  // The swatches Rectangle1..Rectangle20: white until Open gives them their colors.
  for (int n = 1; n <= coloring::kSwatchCount; ++n) {
    // The array counts from 0 and the swatches from 1: swatch 1 takes top 7 and TabIndex 5, swatch
    // 20 takes top 594 and TabIndex 24, just before the oval's 25. Tops are 30 or 31 apart while
    // the height is 32, so neighbours share one or two rows and their borders overlap.
    auto& swatch = Create<platform::Rectangle>(*this, "Rectangle" + platform::Str(n), {
        .Left = 822, .Top = kSwatchTops[n - 1], .Width = 64, .Height = 32,
        .FillColor = kWhite, .BorderWidth = 1, .TopLeftColor = kBlack, .BottomRightColor = kBlack,
        .TabIndex = 4 + n});
    swatch.MouseDown = On(this, &wColoringPages::RectangleN_MouseDown);
    // `n` is captured by value, so each swatch keeps its own number after the loop has moved on.
    // The handler gets that number in place of the mouse position, which On could not supply.
    swatch.MouseUp   = [this, n](platform::RectControl& r, int, int) {
      RectangleN_MouseUp(static_cast<platform::Rectangle&>(r), n);
    };
  }

  auto& oval = Create<platform::Oval>(*this, "ovlCurrentColor", {
      .Left = 830, .Top = 632, .Width = 49, .Height = 49,
      .FillColor = kWhite, .BorderWidth = 2, .BorderColor = kBlack, .TabIndex = 25});
  oval.MouseDown = On(this, &wColoringPages::ovlCurrentColor_MouseDown);
  oval.MouseUp   = On(this, &wColoringPages::ovlCurrentColor_MouseUp);

  // The frame bars: black, 5 pixels wide around the canvas (12..811 x 10..609).
  Create<platform::Rectangle>(*this, "Rectangle21", {.Left = 812, .Top = 8, .Width = 5,   .Height = 605,  // right
      .FillColor = kBlack, .BorderWidth = 1, .TopLeftColor = kBlack, .BottomRightColor = kBlack, .TabIndex = 26});
  // Covers columns 7..816, the outer width of the frame, and so closes both lower corners. The
  // right bar's rows 8..612 run into this bar's 610..614.
  Create<platform::Rectangle>(*this, "Rectangle22", {.Left = 7,   .Top = 610, .Width = 810, .Height = 5,  // bottom
      .FillColor = kBlack, .BorderWidth = 1, .TopLeftColor = kBlack, .BottomRightColor = kBlack, .TabIndex = 27});
}

// Controls 29 to 35.
void wColoringPages::_CreateControls1() {
  // Rows 5..614 are the full outer height of the frame, so this bar meets the top and bottom bars
  // at the left corners.
  Create<platform::Rectangle>(*this, "Rectangle23", {.Left = 7,   .Top = 5,   .Width = 5,   .Height = 610,  // left
      .FillColor = kBlack, .BorderWidth = 1, .TopLeftColor = kBlack, .BottomRightColor = kBlack, .TabIndex = 28});
  Create<platform::Rectangle>(*this, "Rectangle24", {.Left = 7,   .Top = 5,   .Width = 810, .Height = 5,  // top
      .FillColor = kBlack, .BorderWidth = 1, .TopLeftColor = kBlack, .BottomRightColor = kBlack, .TabIndex = 29});

  // The boxes of this label and the next overlap the upper corners of the oval's box: this one
  // ends at column 831 and the oval's starts at 830. Those corners lie outside the round shape
  // itself.
  auto& darker = Create<platform::Label>(*this, "StaticText1", {
      .Left = 820, .Top = 631, .Width = 12, .Height = 12,
      .Text = "D", .TextAlign = 1, .TextFont = "Geneva", .TextSize = 10, .TabIndex = 30});
  darker.MouseDown  = On(this, &wColoringPages::StaticText1_MouseDown);
  // Only the two small labels bind enter and exit events as well as mouse down and up.
  darker.MouseEnter = On(this, &wColoringPages::StaticText1_MouseEnter);
  darker.MouseExit  = On(this, &wColoringPages::StaticText1_MouseExit);
  darker.MouseUp    = On(this, &wColoringPages::StaticText1_MouseUp);

  auto& lighter = Create<platform::Label>(*this, "StaticText2", {
      .Left = 876, .Top = 631, .Width = 12, .Height = 12,
      .Text = "L", .TextAlign = 1, .TextFont = "Geneva", .TextSize = 10, .TabIndex = 31});
  lighter.MouseDown  = On(this, &wColoringPages::StaticText2_MouseDown);
  lighter.MouseEnter = On(this, &wColoringPages::StaticText2_MouseEnter);
  lighter.MouseExit  = On(this, &wColoringPages::StaticText2_MouseExit);
  lighter.MouseUp    = On(this, &wColoringPages::StaticText2_MouseUp);

  auto& random = Create<platform::BevelButton>(*this, "BevelButton1", {
      .Left = 136, .Top = 646, .Width = 75, .Height = 22,
      .Caption = "RANDOM", .TextFont = "System", .TextSize = 12, .TabIndex = 32});
  random.Action = [this](platform::BevelButton& b) { BevelButton1_Action(b); };

  // mPlayTone finds this control and Timer2 by these exact names, so renaming either here means
  // changing it there too.
  _AddControl<platform::NotePlayer>("NotePlayer1");
  // Holds only until the first note: mPlayTone replaces it with iInstrument, which Event_Open has
  // set to 9.
  _ControlByName<platform::NotePlayer>("NotePlayer1").Instrument = 12;

  // The timer starts in mode 0, and mPlayTone switches it to mode 2 once it has set bPlay. With
  // sound off, mPlayTone returns before either step.
  auto& clock = Create<platform::Timer>(*this, "Timer2", {.Mode = 0, .Period = 100});
  clock.Action = [this](platform::Timer& t) { Timer2_Action(t); };
}
// clang-format on

void wColoringPages::AddMenuHandlers(platform::Window& window) {
  // The cast is unchecked, so `window` must be a wColoringPages. The handler keeps a reference to
  // that window, not a copy, and must not run after the window is gone.
  auto& self = static_cast<wColoringPages&>(window);
  // FilePrint is handled by this window, while the Help menu's items are bound on the App at
  // start-up.
  _AddMenuHandler("FilePrint", [&self] { return self._FilePrint_Action(); });
}
