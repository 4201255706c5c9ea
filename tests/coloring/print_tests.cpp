// File > Print: the hint while printing is off, else the page at 35, 35 in 480 x 360.
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/coloring/ColoringTestSupport.h"

namespace fs = std::filesystem;

namespace {

using coloring_test::ColoringTest;

// A folder of its own for the printed file.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "tintamar-print-XXXXXX").string();
    root_ = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  fs::path Root() const { return root_; }

 private:
  fs::path root_;
};

class PrintTest : public ColoringTest {
 protected:
  void TearDown() override {
    platform::testing::SetPrintAnswers(std::nullopt);
    ColoringTest::TearDown();
  }
  fs::path PdfFile() const { return out.Root() / "page.pdf"; }
  // The printed sheet at 72 dots an inch: one pixel a point.
  QImage Sheet() const {
    const fs::path png = out.Root() / "sheet";
    const std::string command =
        "pdftoppm -r 72 -png -singlefile '" + PdfFile().string() + "' '" + png.string() + "'";
    if (std::system(command.c_str()) != 0) return {};
    return QImage(QString::fromStdString(png.string() + ".png"));
  }
  // The printed file's title, as pdfinfo reads it.
  std::string PdfTitle() const {
    const fs::path info = out.Root() / "info.txt";
    const std::string command = "pdfinfo '" + PdfFile().string() + "' > '" + info.string() + "'";
    if (std::system(command.c_str()) != 0) return "(no pdfinfo)";
    std::ifstream in(info);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("Title:", 0) != 0) continue;
      const size_t start = line.find_first_not_of(' ', 6);
      return start == std::string::npos ? std::string() : line.substr(start);
    }
    return {};
  }
  TempDir out;
};

// The bounding box of the pixels that are not white.
QRect InkBox(const QImage& sheet) {
  QRect box;
  for (int y = 0; y < sheet.height(); ++y)
    for (int x = 0; x < sheet.width(); ++x)
      if (sheet.pixelColor(x, y).lightness() < 250) box = box.united(QRect(x, y, 1, 1));
  return box;
}

TEST_F(PrintTest, WithPrintingOffTheHintShowsAndNothingPrints) {
  platform::testing::SetPrintAnswers(platform::testing::PrintAnswers{.pdf = PdfFile()});
  mGlobals::bPrintOK = false;
  EXPECT_FALSE(w->HandleMenuItem("FilePrint"));
  EXPECT_NE(platform::LiveWindow("wPrintMsg.wPrintMsg"), nullptr);
  EXPECT_TRUE(mGlobals::bPrintWinOpen);
  EXPECT_FALSE(fs::exists(PdfFile()));
}

TEST_F(PrintTest, PrintsTheColoredPageAt35By35In480By360Points) {
  // Color the page's open outside, so the whole picture shows as ink on the sheet.
  w->RectangleN_MouseUp(w->Rectangle(11), 11);  // blue
  w->Canvas1_MouseUp(w->Canvas1(), fixture::kOutsideX, fixture::kOutsideY);
  w->RectangleN_MouseUp(w->Rectangle(1), 1);  // red
  w->Canvas1_MouseUp(w->Canvas1(), fixture::kLeftRoomX, fixture::kLeftRoomY);
  const auto before = coloring_test::PixelsOf(w->p);

  platform::testing::SetPrintAnswers(platform::testing::PrintAnswers{.pdf = PdfFile()});
  mGlobals::bPrintOK = true;
  EXPECT_FALSE(w->_FilePrint_Action());
  ASSERT_TRUE(fs::exists(PdfFile()));
  const QImage sheet = Sheet();
  ASSERT_FALSE(sheet.isNull());

  const QRect ink = InkBox(sheet);
  EXPECT_NEAR(ink.left(), 35, 1);
  EXPECT_NEAR(ink.top(), 35, 1);
  EXPECT_NEAR(ink.width(), 480, 1);
  EXPECT_NEAR(ink.height(), 360, 1);
  // The red left room lands scaled by 0.6: its middle at 35 + 0.6 * (250, 300).
  const QColor room = sheet.pixelColor(35 + 150, 35 + 180);
  EXPECT_GT(room.red(), 200);
  EXPECT_LT(room.green(), 60);
  const QColor outside = sheet.pixelColor(35 + 20, 35 + 20);
  EXPECT_GT(outside.blue(), 200);
  EXPECT_LT(outside.red(), 60);
  // Printing leaves the page as it was.
  EXPECT_EQ(coloring_test::PixelsOf(w->p), before);
}

TEST_F(PrintTest, RightAfterAPageChangeTheNewUncoloredPagePrints) {
  w->RectangleN_MouseUp(w->Rectangle(1), 1);
  w->Canvas1_MouseUp(w->Canvas1(), fixture::kLeftRoomX, fixture::kLeftRoomY);
  mGlobals::bSoundOn = false;
  w->bbNext_Action(w->bbNext());
  platform::testing::SetPrintAnswers(platform::testing::PrintAnswers{.pdf = PdfFile()});
  mGlobals::bPrintOK = true;
  w->_FilePrint_Action();
  const QImage sheet = Sheet();
  ASSERT_FALSE(sheet.isNull());
  const QColor room = sheet.pixelColor(35 + 150, 35 + 180);
  EXPECT_GT(room.green(), 240);  // white, not red
  // The box's outline, scaled: its left line at x 35 + 0.6 * 101.
  EXPECT_LT(sheet.pixelColor(35 + 61, 35 + 180).lightness(), 100);
}

// Queues list the job, and a PDF printer names its file, by the program and the page.
TEST_F(PrintTest, TheJobIsTitledWithTheProgramAndThePage) {
  mGlobals::bSoundOn = false;
  mGlobals::bPrintOK = true;
  auto printedTitle = [this] {
    platform::testing::SetPrintAnswers(platform::testing::PrintAnswers{.pdf = PdfFile()});
    w->_FilePrint_Action();
    return PdfTitle();
  };
  EXPECT_EQ(printedTitle(), "Tintamar - Page 1 of 100");
  w->bbNext_Action(w->bbNext());
  EXPECT_EQ(printedTitle(), "Tintamar - Page 2 of 100");
  w->bbPrevious_Action(w->bbPrevious());
  w->bbPrevious_Action(w->bbPrevious());
  EXPECT_EQ(printedTitle(), "Tintamar - Page 100 of 100");
}

TEST_F(PrintTest, CancellingEitherDialogPrintsNothing) {
  mGlobals::bPrintOK = true;
  for (bool acceptSetup : {false, true}) {
    platform::testing::SetPrintAnswers(platform::testing::PrintAnswers{
        .pdf = PdfFile(), .acceptPageSetup = acceptSetup, .acceptPrint = false});
    EXPECT_FALSE(w->_FilePrint_Action());
    EXPECT_FALSE(fs::exists(PdfFile()));
  }
  EXPECT_EQ(platform::LiveWindow("wPrintMsg.wPrintMsg"), nullptr);
}

}  // namespace
