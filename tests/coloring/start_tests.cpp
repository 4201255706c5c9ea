// The main window's start on bundles of its own: the first page's probe and the splash.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>

#include "app/Startup.h"
#include "coloring/RegisterColoringWindows.h"
#include "coloring/wColoringPages.h"
#include "coloring/wSplash.h"
#include "pages/PictureItems.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/BundleFixture.h"

namespace {

// Records what the splash looked like in static members, because the window itself is gone by the
// time a test can look.
class CountedSplash : public wSplash {
 public:
  static inline int made = 0;
  static inline bool hadLogo = false;
  void CreateControls() override {
    wSplash::CreateControls();
    ++made;
    // Read only after the base class has made the controls, since the backdrop is looked up on one
    // of them.
    hadLogo = Canvas1().Backdrop() != nullptr;
  }
};

// EXPECT_EXIT runs the block in a child process, so the exit and the registered windows do not
// touch the other tests. An all-white page 1 fails its black probes.
TEST(Start, ADamagedFirstPageIsReportedAndEndsTheProgram) {
  EXPECT_EXIT(
      {
        fixture::MessageLog log;
        fixture::Bundle bundle;
        bundle.AddSounds();
        bundle.AddPages();
        QImage page = fixture::PageImage(1);
        page.fill(Qt::white);
        bundle.WritePage(1, page);
        RegisterColoringWindows();
        app::_Startup();
      },
      ::testing::ExitedWithCode(0), fixture::MsgBoxPattern("Program resources damaged.  [V100-1]"));
}

// AddPages is left out, so there is no first page to load; the message and exit code are the same
// as for a damaged one.
TEST(Start, AMissingFirstPageIsReportedToo) {
  EXPECT_EXIT(
      {
        fixture::MessageLog log;
        fixture::Bundle bundle;
        bundle.AddSounds();
        RegisterColoringWindows();
        app::_Startup();
      },
      ::testing::ExitedWithCode(0), fixture::MsgBoxPattern("Program resources damaged.  [V100-1]"));
}

TEST(Start, WithoutTheLogoFileTheStartGoesOnAsUsual) {
  fixture::MessageLog log;
  fixture::Bundle bundle;
  bundle.AddSounds();
  bundle.AddPages();
  RegisterColoringWindows();
  // Registered after RegisterColoringWindows, so that the counting class takes the place of the
  // usual splash.
  platform::RegisterWindowClass(wSplash::kClassName,
                                [] { return std::make_unique<CountedSplash>(); });
  CountedSplash::made = 0;
  // A logo already in memory would give the splash a backdrop even without the file, and hadLogo
  // would then prove nothing.
  if (pages::Logo()) GTEST_SKIP() << "the logo was cached by an earlier test";
  app::_Startup();
  EXPECT_TRUE(log.texts.empty());
  EXPECT_EQ(CountedSplash::made, 1);
  EXPECT_FALSE(CountedSplash::hadLogo);
  EXPECT_EQ(platform::LiveWindow(wSplash::kClassName), nullptr);
  EXPECT_NE(platform::LiveWindow(wColoringPages::kClassName), nullptr);
  fixture::CloseLive(wColoringPages::kClassName);
}

TEST(Start, TheSplashIsMadeWithTheLogoAndGoneOnceTheMainWindowIsOpen) {
  fixture::MessageLog log;
  fixture::Bundle bundle;
  bundle.AddSounds();
  bundle.AddPages();
  bundle.AddWindowPictures();
  RegisterColoringWindows();
  platform::RegisterWindowClass(wSplash::kClassName,
                                [] { return std::make_unique<CountedSplash>(); });
  CountedSplash::made = 0;
  app::_Startup();
  EXPECT_TRUE(log.texts.empty());
  EXPECT_NE(platform::LiveWindow(wColoringPages::kClassName), nullptr);
  EXPECT_EQ(platform::LiveWindow(wSplash::kClassName), nullptr);
  // Shows that the splash did exist; the null LiveWindow above would also hold if it had never
  // been made.
  EXPECT_EQ(CountedSplash::made, 1);
  // The expected value follows the bundle, so the test holds whether or not Logo.pict is there.
  EXPECT_EQ(CountedSplash::hadLogo, std::filesystem::exists(bundle.Resources() / "Logo.pict"));
  fixture::CloseLive(wColoringPages::kClassName);
}

}  // namespace
