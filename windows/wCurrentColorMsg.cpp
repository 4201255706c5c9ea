/*
 * Supplies the design of the hint on the selected color; HintWindow does the rest.
 */
#include "windows/wCurrentColorMsg.h"

#include "app/mGlobals.h"

namespace {
// clang-format off
const HintDesign kDesign{
    .label = {.Left = 124, .Top = 36, .Width = 337, .Height = 22,
              .Text = "This circle displays the currently selected color.",
              .TextAlign = 1, .TextFont = "Geneva", .TextSize = 12, .TextColor = {0, 0, 0},
              .Multiline = true, .TabIndex = 1},
    .labelBeforeButton = true,
    .openFlag = &mGlobals::bCurrColorWinOpen,
    .spokenText = "",
    .hasMenuBar = true,
};
// clang-format on
}  // namespace

// HintWindow keeps only a reference to the design, so kDesign must outlive the window, as a
// namespace-scope constant does.
wCurrentColorMsg::wCurrentColorMsg() : HintWindow(kDesign) {}

void wCurrentColorMsg::Event_EnableMenuItems() {
  FileQuit().SetEnabled(true);
}
