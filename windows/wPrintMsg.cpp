#include "windows/wPrintMsg.h"

#include "app/App.h"
#include "app/mGlobals.h"

namespace {
// Help is Ctrl+H on this desktop; the spoken text says the shortcut in words.
// clang-format off
const HintDesign kDesign{
    .label = {.Left = 124, .Top = 27, .Width = 337, .Height = 44,
              .Text = "Printing has not been enabled.  Ctrl+H for more info.",
              .TextAlign = 1, .TextFont = "Geneva", .TextSize = 12, .TextColor = {0, 0, 0},
              .Multiline = true, .TabIndex = 1},
    .labelBeforeButton = true,
    .openFlag = &mGlobals::bPrintWinOpen,
    .spokenText = "Printing has not been enabled.  Press control plus H for more info.",
    .hasMenuBar = false,
};
// clang-format on
}  // namespace

wPrintMsg::wPrintMsg() : HintWindow(kDesign) {}

void wPrintMsg::Event_EnableMenuItems() {
  app::FileQuit().SetEnabled(true);
}
