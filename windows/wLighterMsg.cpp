/*
 * Describes the L key hint in one constant record, which the HintWindow base receives at
 * construction; the class itself adds just the menu step.
 */
#include "windows/wLighterMsg.h"

#include "app/mGlobals.h"

namespace {
// clang-format off
const HintDesign kDesign{
    .label = {.Left = 124, .Top = 27, .Width = 337, .Height = 44,
              .Text = "Tap the L key on your keyboard to LIGHTEN the currently selected color.",
              .TextAlign = 0, .TextFont = "Geneva", .TextSize = 12, .TextColor = {0, 0, 0},
              .Multiline = true, .TabIndex = 2},
    .labelBeforeButton = false,
    .openFlag = &mGlobals::bLighterCWinOpen,
    .spokenText = "",
    .hasMenuBar = true,
};
// clang-format on
}  // namespace

// The record has static storage, so it is not tied to the life of one window.
wLighterMsg::wLighterMsg() : HintWindow(kDesign) {}

void wLighterMsg::Event_EnableMenuItems() {
  FileQuit().SetEnabled(true);
}
