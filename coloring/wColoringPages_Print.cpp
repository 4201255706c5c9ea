#include "app/mGlobals.h"
#include "coloring/wColoringPages.h"
#include "platform/Printing.h"

bool wColoringPages::_FilePrint_Action() {
  if (!mGlobals::bPrintOK) {
    platform::ImplicitInstance("wPrintMsg.wPrintMsg").Show();
    return false;
  }
  // A fresh setup each time: choices made in one page setup are not kept for the next.
  platform::PrinterSetup setup;
  // Queues and printed files are named after the program and the page, as the window names it.
  setup.SetJobTitle("Tintamar - " + stPage().Text());
  if (!setup.PageSetupDialog()) return false;
  platform::Graphics page = platform::OpenPrinterDialog(setup);
  if (!page) return false;
  // The whole page at 60 %, keeping its 4 : 3 shape; the sheet prints when `page` goes.
  page.DrawPicture(Canvas1().Backdrop(), 35, 35, 480, 360, 0, 0, 800, 600);
  return false;
}
