#pragma once

#include <memory>
#include <string>

#include "platform/Picture.h"

class QPrinter;

namespace platform {

// Paper and printer settings for one print, starting from the desktop's defaults.
class PrinterSetup {
 public:
  PrinterSetup();
  ~PrinterSetup();
  // The modal page-setup dialog. True when the user confirms.
  bool PageSetupDialog();
  // The job's name, as printer queues list it and as the title of a PDF printed to file;
  // set it before the print dialog.
  void SetJobTitle(const std::string& title);
  QPrinter& Printer();

 private:
  std::unique_ptr<QPrinter> printer_;
};

// The modal print dialog. On confirm, the drawing surface of one page, in points
// (1/72 inch) from the paper's top-left corner; the page is sent to the printer
// when the last copy of the Graphics is dropped. A null Graphics when cancelled.
Graphics OpenPrinterDialog(PrinterSetup& setup);

}  // namespace platform
