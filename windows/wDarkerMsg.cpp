/*
 * Supplies the design of the D key hint to HintWindow. The button is created before the label
 * here, so OK takes tab index 1 and the label 2.
 */
#include "windows/wDarkerMsg.h"

#include "app/mGlobals.h"

namespace {
// clang-format off
const HintDesign kDesign{
    .label = {.Left = 124, .Top = 27, .Width = 337, .Height = 44,
              .Text = "Tap the D key on your keyboard to DARKEN the currently selected color.",
              .TextAlign = 0, .TextFont = "Geneva", .TextSize = 12, .TextColor = {0, 0, 0},
              .Multiline = true, .TabIndex = 2},
    .labelBeforeButton = false,
    .openFlag = &mGlobals::bDarkerWinOpen,
    .spokenText = "",
    .hasMenuBar = true,
};
// clang-format on
}  // namespace

// The base class stores a reference, not a copy.
wDarkerMsg::wDarkerMsg() : HintWindow(kDesign) {}

void wDarkerMsg::Event_EnableMenuItems() {
  FileQuit().SetEnabled(true);
}
