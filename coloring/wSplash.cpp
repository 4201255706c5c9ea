/*
 * Builds a fixed white window whose single canvas shows the logo as its backdrop.
 */
#include "coloring/wSplash.h"

#include "pages/PictureItems.h"

// clang-format off
void wSplash::Layout() {
  ApplyDesign({
      .Width = 479,    .Height = 191,
      .MinWidth = 361, .MinHeight = 100,
      .MaxWidth = 361, .MaxHeight = 100,
      .Frame = 4,
      .Placement = 2,
      .Title = "",
      .HasBackColor = true, .BackColor = {255, 255, 255},
      .Composite = false,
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

void wSplash::CreateControls() {
  _CreateControls0();
}

void wSplash::_CreateControls0() {
  // The canvas must be added before the Canvas1 accessor is used, since that finds it by name.
  // Starting at top 1 with height 190, it ends at 191, the window's design height, and its width
  // of 479 matches the window's.
  _AddControl<platform::Canvas>("Canvas1");
  // No logo file: no backdrop, and the white window shows through.
  Canvas1().SetBackdrop(pages::Logo());
  // clang-format off
  Canvas1().ApplyDesign({
      .Left = 0, .Top = 1, .Width = 479, .Height = 190,
      .EraseBackground = true, .AcceptFocus = false, .AcceptTabs = false, .UseFocusRing = true,
      .Visible = true, .Enabled = true, .TabIndex = 0});
  // clang-format on
}
