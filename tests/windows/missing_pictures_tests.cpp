/*
 * Checks that the message windows and the about window still open and work when the bundle lacks
 * their pictures. A shared template opens one message window, looks at its picture area and closes
 * it with OK. The last test adds the bear file while the program runs, so the tests depend on
 * running in the order written.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/mGlobals.h"
#include "pages/PictureItems.h"
#include "tests/windows/WindowsTestSupport.h"
#include "windows/wAbout.h"
#include "windows/wCurrentColorMsg.h"
#include "windows/wDarkerMsg.h"
#include "windows/wLighterMsg.h"
#include "windows/wPrintMsg.h"

namespace {

using windows_test::Rgb;

// A bundle that ships neither "bear.pict" nor "Logo.pict".
class WithoutWindowPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    windows_test::CloseAllWindows();
    mGlobals::bSoundOn = false;
  }
  void TearDown() override { windows_test::CloseAllWindows(); }
  windows_test::Bundle& bundle = windows_test::StartProgram(false, false);
};

// Closes the window it opened, so calls for several classes can follow one another in one test.
template <class W>
void ExpectHintOpensWithAnEmptyPictureArea() {
  W& w = platform::ImplicitInstance<W>();
  EXPECT_EQ(w.Canvas1().Backdrop(), nullptr);
  EXPECT_FALSE(w.StaticText1().Text().empty());
  // This point lies within the canvas, which spans 2 to 120 across and 7 to 114 down, so white
  // here means that nothing is drawn in the picture's place.
  EXPECT_EQ(windows_test::Snapshot(w).At(60, 60), (Rgb{255, 255, 255}));
  windows_test::Click(w.PushButton1());
  windows_test::ProcessEvents();
  EXPECT_EQ(platform::LiveWindow(W::kClassName), nullptr);
}

TEST_F(WithoutWindowPictures, EveryHintOpensAsUsualWithAnEmptyPictureArea) {
  // Stops the test if a bear is already loaded, since the windows would then not be without a
  // picture.
  ASSERT_EQ(pages::bear(), nullptr);
  ExpectHintOpensWithAnEmptyPictureArea<wCurrentColorMsg>();
  ExpectHintOpensWithAnEmptyPictureArea<wDarkerMsg>();
  ExpectHintOpensWithAnEmptyPictureArea<wLighterMsg>();
  ExpectHintOpensWithAnEmptyPictureArea<wPrintMsg>();
}

TEST_F(WithoutWindowPictures, AboutStillShowsItsStripeLinesAndLink) {
  wAbout& w = platform::ImplicitInstance<wAbout>();
  EXPECT_EQ(w.Canvas1().Backdrop(), nullptr);
  EXPECT_EQ(w.Canvas2().Backdrop(), nullptr);
  EXPECT_EQ(w.StaticText2().Text(), "v1.8.1 for Linux");
  EXPECT_EQ(w.StaticText4().Text(), sProductPageURL);
  windows_test::Snapshot shot(w);
  EXPECT_EQ(shot.At(20, 140), (Rgb{255, 255, 102}));
  EXPECT_EQ(shot.At(300, 100), (Rgb{255, 255, 255}));
}

// Last: once the bear has loaded it stays for the run.
TEST_F(WithoutWindowPictures, ABearPutInPlaceLaterShowsInTheNextHint) {
  // TINTAMAR_SOURCE_DIR has to be set for the run. copy_file throws if the bundle already has the
  // file.
  std::filesystem::copy_file(
      std::filesystem::path(std::getenv("TINTAMAR_SOURCE_DIR")) / "resources/bear.pict",
      bundle.File("bear.pict"));
  wDarkerMsg& w = platform::ImplicitInstance<wDarkerMsg>();
  // Needed before the next line, where two null pictures would compare equal.
  EXPECT_NE(w.Canvas1().Backdrop(), nullptr);
  EXPECT_EQ(w.Canvas1().Backdrop(), pages::bear());
}

}  // namespace
