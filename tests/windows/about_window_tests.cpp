/*
 * Checks the About window through the command that opens it: its text lines, pictures, painted
 * stripe, link and reuse of a single window. Each test gets the window from AboutCommand, on the
 * program that StartProgram keeps for the whole run. The fixture closes all windows on both sides
 * of a test, so each starts with a freshly filled one. Link tests put a UrlCatcher in place of the
 * browser before they click.
 */
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/mGlobals.h"
#include "pages/PictureItems.h"
#include "tests/windows/WindowsTestSupport.h"
#include "windows/wAbout.h"

namespace {

using windows_test::Bundle;
using windows_test::Rgb;

// Records https addresses in the order they are opened, in place of the desktop's browser, for as
// long as it lives. Qt calls the slot by its name, which is why the class needs Q_OBJECT and the
// moc include at the end.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  UrlCatcher() { QDesktopServices::setUrlHandler("https", this, "open"); }
  // Must be undone here, or Qt would keep a handler pointing at a destroyed object.
  ~UrlCatcher() override { QDesktopServices::unsetUrlHandler("https"); }
  std::vector<std::string> opened;
 public slots:
  void open(const QUrl& url) { opened.push_back(url.toString().toStdString()); }
};

// The line comes without its newline, and a file that cannot be opened gives an empty string.
std::string FirstLineOf(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

class AboutWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    windows_test::CloseAllWindows();
    // The labels are expected in this font, and another test may have left a different one in the
    // global.
    mGlobals::sTheFont = "Geneva";
  }
  void TearDown() override { windows_test::CloseAllWindows(); }
  wAbout& AboutCommand() {
    EXPECT_FALSE(app::TheApp()._HelpAbout_Action());
    windows_test::ProcessEvents();
    // The cast yields null when the live window is of another class, which the next check reports.
    auto* w = dynamic_cast<wAbout*>(platform::LiveWindow(wAbout::kClassName));
    EXPECT_NE(w, nullptr);
    return *w;
  }
  // Member initialisers run before SetUp, so the program is already started when the windows are
  // closed there.
  Bundle& bundle = windows_test::StartProgram();
};

TEST_F(AboutWindow, ShowsItsFourLinesInOrderDownTheLeft) {
  wAbout& w = AboutCommand();
  EXPECT_EQ(w.Title(), "About");
  EXPECT_EQ(w.ContentWidget()->width(), 570);
  EXPECT_EQ(w.ContentWidget()->height(), 280);
  EXPECT_EQ(w.MenuBar(), nullptr);

  struct Line {
    platform::Label& label;
    std::string text;
    int top;
  };
  const Line lines[] = {
      {w.StaticText2(), "v1.8.1 for Linux", 185},
      {w.StaticText1(), wAbout::kCreditLine, 210},
      {w.StaticText3(), wAbout::kCopyrightLine, 235},
      {w.StaticText4(), sProductPageURL, 255},
  };
  for (const Line& line : lines) {
    SCOPED_TRACE(line.text);
    EXPECT_EQ(line.label.Text(), line.text);
    EXPECT_EQ(line.label.Left(), 60);
    EXPECT_EQ(line.label.Top(), line.top);
    EXPECT_EQ(line.label.TextSize(), 10);
    EXPECT_EQ(line.label.TextFont(), "Geneva");
    // Only the last line, the address at top 255, is a link and so underlined.
    EXPECT_EQ(line.label.Widget()->font().underline(), line.top == 255);
  }
  EXPECT_EQ(w.StaticText4().TextColor(), (platform::Color{255, 0, 0}));
}

TEST_F(AboutWindow, TheCreditLineIsTheFirstLineOfTheShippedCredits) {
  const char* src = std::getenv("TINTAMAR_SOURCE_DIR");
  // Stops the test here, since a path cannot be built from a null pointer.
  ASSERT_NE(src, nullptr);
  EXPECT_EQ(FirstLineOf(std::filesystem::path(src) / "resources/CREDITS"), wAbout::kCreditLine);
}

TEST_F(AboutWindow, ShowsTheLogoAndTheBearFromThePictureItems) {
  wAbout& w = AboutCommand();
  EXPECT_EQ(w.Canvas1().Backdrop(), pages::Logo());
  EXPECT_EQ(w.Canvas2().Backdrop(), pages::bear());
  EXPECT_EQ(w.Canvas1().Left(), 60);
  EXPECT_EQ(w.Canvas2().Left(), 460);
  EXPECT_EQ(w.Canvas2().Top(), 182);
  // The bundle lacks the picture when the source folder does. Both sides of the comparison above
  // could then be null, so a real picture is demanded only when its file is there.
  if (std::filesystem::exists(bundle.File("bear.pict"))) {
    EXPECT_NE(w.Canvas2().Backdrop(), nullptr);
  }
}

TEST_F(AboutWindow, AYellowStripeWithABlackEdgeRunsDownTheLeft) {
  wAbout& w = AboutCommand();
  windows_test::Snapshot shot(w);
  // Near the top, the middle and near the bottom of the 280 pixel height, so a stripe that stops
  // short is noticed. Across, 20 is in the yellow, 43 on the black edge and 50 on the white
  // beyond.
  for (int y : {2, 140, 277}) {
    SCOPED_TRACE(y);
    EXPECT_EQ(shot.At(20, y), (Rgb{255, 255, 102}));
    EXPECT_EQ(shot.At(43, y), (Rgb{0, 0, 0}));
    EXPECT_EQ(shot.At(50, y), (Rgb{255, 255, 255}));
  }
}

TEST_F(AboutWindow, TheLinkOpensTheProductPageOnReleaseAndShowsTheHandOnHover) {
  UrlCatcher browser;
  wAbout& w = AboutCommand();
  platform::Label& link = w.StaticText4();
  windows_test::MoveOnto(link);
  EXPECT_EQ(link.Widget()->cursor().shape(), Qt::PointingHandCursor);
  windows_test::Press(link);
  // The press alone must open nothing.
  EXPECT_TRUE(browser.opened.empty());
  // The release opens the page wherever the pointer is by then.
  QTest::mouseRelease(link.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(-40, -100));
  EXPECT_EQ(browser.opened, std::vector<std::string>{sProductPageURL});
  windows_test::MoveOffAll(w);
  EXPECT_EQ(link.Widget()->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(link.TextColor(), (platform::Color{255, 0, 0}));
}

TEST_F(AboutWindow, ASecondAboutCommandBringsTheSameWindowForwardUnrefilled) {
  wAbout& w = AboutCommand();
  // The marker would be overwritten if the second command filled the window again.
  w.StaticText3().SetText("marked by the test");
  wAbout& again = AboutCommand();
  EXPECT_EQ(&w, &again);
  EXPECT_EQ(again.StaticText3().Text(), "marked by the test");
  EXPECT_EQ(platform::FrontWindow(), &again);
  again.Close();
  windows_test::ProcessEvents();
  // After a real close the next command makes a new window, with the marker gone.
  EXPECT_EQ(AboutCommand().StaticText3().Text(), wAbout::kCopyrightLine);
}

}  // namespace

#include "about_window_tests.moc"
