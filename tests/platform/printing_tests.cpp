/*
 * Runs the print path end to end by scripting the answers to the dialogs, so that the job goes to
 * a PDF in a temporary folder. Where a page is expected, the outside tools pdftoppm and pdfinfo
 * read it back. The PDF is finished only when the last copy of the Graphics drawn on is gone, so
 * drawing happens in an inner block, or the last copy is released by hand, before anything is
 * read.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <QProcess>
#include <filesystem>

#include "platform/Picture.h"
#include "platform/Printing.h"
#include "platform/Testing.h"

namespace fs = std::filesystem;

namespace {

class PrintTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the real name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/tintamar-print-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    pdf_ = dir_ / "page.pdf";
    platform::testing::SetPrintAnswers(platform::testing::PrintAnswers{.pdf = pdf_});
  }
  void TearDown() override {
    // The answers are shared by the whole process; left set, they would point a later test at a
    // deleted folder.
    platform::testing::SetPrintAnswers(std::nullopt);
    fs::remove_all(dir_);
  }

  // The PDF's pages rendered at 72 dpi, so one pixel is one point.
  std::vector<QImage> Rendered() {
    QProcess p;
    p.start("pdftoppm", {"-r", "72", "-png", QString::fromStdString(pdf_.string()),
                         QString::fromStdString((dir_ / "page").string())});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    std::vector<QImage> pages;
    // Directory order is unspecified, so an index means something only for a single page; callers
    // check the count first.
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().extension() == ".png") pages.emplace_back(QString::fromStdString(e.path()));
    return pages;
  }

  static platform::PicturePtr RedPicture() {
    platform::PicturePtr pic = platform::Picture::New(800, 600, 32);
    pic->Image().fill(QColor(255, 0, 0));
    return pic;
  }

  fs::path dir_, pdf_;
};

bool IsRed(QRgb p) {
  return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
}

TEST_F(PrintTest, PictureLandsAtItsPlaceOnThePageInPoints) {
  {
    platform::PrinterSetup setup;
    ASSERT_TRUE(setup.PageSetupDialog());
    platform::Graphics g = platform::OpenPrinterDialog(setup);
    ASSERT_TRUE(g);
    EXPECT_GT(g.Width(), 500);  // a sheet of A4 or Letter, in points
    EXPECT_GT(g.Height(), 700);
    // The whole 800 x 600 picture is scaled to 480 x 360 at (35, 35), so its far edges fall at 35
    // + 480 = 515 and 35 + 360 = 395.
    g.DrawPicture(RedPicture(), 35, 35, 480, 360, 0, 0, 800, 600);
  }
  std::vector<QImage> pages = Rendered();
  ASSERT_EQ(pages.size(), 1u);
  const QImage& page = pages[0];
  // Starts inside out so that the first red pixel sets all four edges; with no red at all, right
  // and bottom stay -1 and the checks fail.
  int left = page.width(), top = page.height(), right = -1, bottom = -1;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (IsRed(page.pixel(x, y))) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  EXPECT_NEAR(left, 35, 1);
  EXPECT_NEAR(top, 35, 1);
  EXPECT_NEAR(right + 1, 515, 1);
  EXPECT_NEAR(bottom + 1, 395, 1);
}

// What `pdfinfo` reads as the printed file's title.
std::string PdfTitle(const fs::path& pdf) {
  QProcess p;
  p.start("pdfinfo", {QString::fromStdString(pdf.string())});
  if (!p.waitForFinished(60000)) return "(pdfinfo did not finish)";
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
    if (line.startsWith("Title:")) return line.mid(6).trimmed().toStdString();
  return {};
}

TEST_F(PrintTest, TheJobCarriesItsTitle) {
  for (const char* title : {"Tintamar - Page 5 of 100", ""}) {
    {
      platform::PrinterSetup setup;
      // The second round never calls SetJobTitle, so it covers a job left without a title.
      if (*title) setup.SetJobTitle(title);
      platform::Graphics g = platform::OpenPrinterDialog(setup);
      ASSERT_TRUE(g);
      g.DrawPicture(RedPicture(), 35, 35, 480, 360, 0, 0, 800, 600);
    }
    EXPECT_EQ(PdfTitle(pdf_), title);
  }
}

TEST_F(PrintTest, CancelledDialogsPrintNothing) {
  platform::testing::SetPrintAnswers(
      platform::testing::PrintAnswers{.pdf = pdf_, .acceptPageSetup = false});
  platform::PrinterSetup setup;
  EXPECT_FALSE(setup.PageSetupDialog());

  platform::testing::SetPrintAnswers(
      platform::testing::PrintAnswers{.pdf = pdf_, .acceptPrint = false});
  platform::Graphics g = platform::OpenPrinterDialog(setup);
  EXPECT_FALSE(g);
  // Drawing on the empty Graphics of a cancelled job must do nothing, and above all create no
  // file.
  g.DrawPicture(RedPicture(), 0, 0);
  EXPECT_FALSE(fs::exists(pdf_));
}

TEST_F(PrintTest, PageIsOutWhenTheLastGraphicsGoesEvenAfterItsSetup) {
  platform::Graphics kept;
  {
    auto setup = std::make_unique<platform::PrinterSetup>();
    platform::Graphics g = platform::OpenPrinterDialog(*setup);
    ASSERT_TRUE(g);
    kept = g;
    setup.reset();  // the setup goes first; the page must survive it
    g.DrawPicture(RedPicture(), 35, 35, 480, 360, 0, 0, 800, 600);
  }
  kept.DrawPicture(RedPicture(), 100, 500, 40, 30, 0, 0, 800, 600);
  // g went at the end of the block, so this drops the last copy and lets the page out.
  kept = platform::Graphics();
  std::vector<QImage> pages = Rendered();
  ASSERT_EQ(pages.size(), 1u);
  // The first point lies in the large picture, the second in the small one spanning 100 to 140
  // across and 500 to 530 down.
  EXPECT_TRUE(IsRed(pages[0].pixel(200, 200)));
  EXPECT_TRUE(IsRed(pages[0].pixel(120, 515)));
  EXPECT_FALSE(IsRed(pages[0].pixel(20, 20)));
}

TEST_F(PrintTest, UnwritableOutputGivesNoSurface) {
  platform::testing::SetPrintAnswers(
      platform::testing::PrintAnswers{.pdf = dir_ / "no-such-folder" / "page.pdf"});
  platform::PrinterSetup setup;
  EXPECT_FALSE(platform::OpenPrinterDialog(setup));
}

}  // namespace
