/*
 * Opens a one-page drawing surface on a printer and keeps that printer alive until the page is
 * finished. OpenPrinterDialog configures the setup's QPrinter, starts a PrinterTarget on it and
 * wraps the target in a Graphics. Either the setup or the Graphics may go first: a static map from
 * printer to active target lets the setup's destructor find the target and hand over ownership.
 */
#include "platform/Printing.h"

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <map>

#include "platform/ControlWidget.h"
#include "platform/GraphicsTarget.h"
#include "platform/TestingState.h"

namespace platform {

namespace {

// One printed page. The painter works in points from the paper's top-left corner; the
// page goes to the printer when the last Graphics copy lets go of this target.
class PrinterTarget : public GraphicsTarget {
 public:
  explicit PrinterTarget(QPrinter* printer) : printer_(printer) {}
  ~PrinterTarget() override {
    // Ending the painter finishes the page, so it must happen while the printer, possibly held in
    // adopted_, still exists.
    if (painter_.isActive()) painter_.end();
    Registry().erase(printer_);
  }

  bool Begin() {
    // Must precede begin(): it puts the painter's origin at the paper's corner instead of inside
    // the margins.
    printer_->setFullPage(true);
    if (!painter_.begin(printer_)) return false;
    QRectF paper = printer_->pageLayout().fullRect(QPageLayout::Point);
    width_ = int(paper.width() + 0.5);
    height_ = int(paper.height() + 0.5);
    // Device dots per point: at 600 dpi the factor is 600 / 72, about 8.33, so a 72-point square
    // covers 600 dots each way.
    const double scaleX = printer_->logicalDpiX() / 72.0;
    const double scaleY = printer_->logicalDpiY() / 72.0;
    painter_.scale(scaleX, scaleY);
    // Set after the scale, so the clip is in points too.
    painter_.setClipRect(QRectF(0, 0, paper.width(), paper.height()));
    painter_.setRenderHint(QPainter::SmoothPixmapTransform);
    Registry()[printer_] = this;
    return true;
  }

  // The setup is going away first: the target keeps the printer alive until the page is
  // out.
  void Adopt(std::unique_ptr<QPrinter> printer) { adopted_ = std::move(printer); }

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void DrawImage(const QImage& image, const QRect& dest, const QRect& src) override {
    if (painter_.isActive()) painter_.drawImage(QRectF(dest), image, QRectF(src));
  }

  static std::map<QPrinter*, PrinterTarget*>& Registry() {
    static std::map<QPrinter*, PrinterTarget*> active;
    return active;
  }

 private:
  QPrinter* printer_;
  std::unique_ptr<QPrinter> adopted_;
  QPainter painter_;
  int width_ = 0, height_ = 0;
};

}  // namespace

PrinterSetup::PrinterSetup() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

PrinterSetup::~PrinterSetup() {
  auto& active = PrinterTarget::Registry();
  auto it = active.find(printer_.get());
  // Moving the unique_ptr leaves the QPrinter at the same address, so the target's raw pointer and
  // its painter stay valid.
  if (it != active.end()) it->second->Adopt(std::move(printer_));
}

QPrinter& PrinterSetup::Printer() {
  return *printer_;
}

void PrinterSetup::SetJobTitle(const std::string& title) {
  printer_->setDocName(ToQString(title));
}

bool PrinterSetup::PageSetupDialog() {
  if (const auto& answers = testing::state::PrintAnswersSetting()) return answers->acceptPageSetup;
  QPageSetupDialog dialog(printer_.get());
  return dialog.exec() == QDialog::Accepted;
}

Graphics OpenPrinterDialog(PrinterSetup& setup) {
  QPrinter& printer = setup.Printer();
  if (const auto& answers = testing::state::PrintAnswersSetting()) {
    if (!answers->acceptPrint) return {};
    // Preset answers replace the dialog, and the page goes to a PDF file.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(answers->pdf.string()));
  } else {
    QPrintDialog dialog(&printer);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted) return {};
  }
  auto target = std::make_shared<PrinterTarget>(&printer);
  if (!target->Begin()) return {};  // no printer, or the file cannot be written
  return Graphics(target);
}

}  // namespace platform
