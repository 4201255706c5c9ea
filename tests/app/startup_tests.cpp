// Start-up order, App's defaults, the menu bar and App's menu handlers, with stand-in
// windows registered under the real windows' class names.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <memory>

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/Startup.h"
#include "app/mGlobals.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/BundleFixture.h"

namespace {

constexpr const char* kMain = "wColoringPages.wColoringPages";

// What the stand-in main window saw when its Open ran.
struct MainOpenSeen {
  // Taken inside Event_Open, because a look at the globals after start-up could not tell whether
  // they were set before or after the window opened. The initial values are all ones the test
  // rejects, so an Open that never ran shows up too.
  int opens = 0;
  std::string font;
  bool soundOn = false;
  bool startSoundLoaded = false;
  bool appRegistered = false;
};
// Global because the registered factory makes the window, which leaves the test no instance to
// hand a recorder to. SetUp resets it.
MainOpenSeen gSeen;

// Takes the main window's place by being registered under its class name, with a note player and a
// timer as its only controls.
class StandInMain : public platform::Window {
 public:
  void Layout() override { SetMenuBar(&app::MenuBar1()); }
  void CreateControls() override {
    _AddControl<platform::NotePlayer>("NotePlayer1");
    _AddControl<platform::Timer>("Timer2").ApplyDesign({.Mode = 0, .Period = 100});
  }
  void Event_Open() override {
    ++gSeen.opens;
    gSeen.font = mGlobals::sTheFont;
    gSeen.soundOn = mGlobals::bSoundOn;
    gSeen.startSoundLoaded = mGlobals::sndStartProg != nullptr;
    // The cast yields null for a missing application as well as for one of another type, so both
    // are recorded as false.
    gSeen.appRegistered = dynamic_cast<App*>(platform::TheApplication()) != nullptr;
  }
};

// Counts how many windows of its class were made.
template <int kTag>
class CountedWindow : public platform::Window {
 public:
  // Each tag makes a separate class with its own counter, which keeps the Help, About and
  // Preferences counts apart. It counts constructions, not live windows: closing one does not
  // lower it.
  static inline int made = 0;
  CountedWindow() { ++made; }
};
using StandInHelp = CountedWindow<1>;
using StandInAbout = CountedWindow<2>;
using StandInPrefs = CountedWindow<3>;

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::RegisterWindowClass(kMain, [] { return std::make_unique<StandInMain>(); });
    platform::RegisterWindowClass("wHelp.wHelp", [] { return std::make_unique<StandInHelp>(); });
    platform::RegisterWindowClass("wAbout.wAbout", [] { return std::make_unique<StandInAbout>(); });
    platform::RegisterWindowClass("wPreferences.wPreferences",
                                  [] { return std::make_unique<StandInPrefs>(); });
    gSeen = {};
    // With no version set the system check is skipped, so start-up in these tests does not depend
    // on the machine they run on.
    platform::testing::SetSystemVersion(std::nullopt);
  }
  // Windows are found through a program-wide registry and would outlive the test, so each one
  // still live is closed here. Classes without a live window are simply passed over.
  void TearDown() override {
    for (const char* c : {kMain, "wHelp.wHelp", "wAbout.wAbout", "wPreferences.wPreferences"})
      fixture::CloseLive(c);
    platform::testing::SetSystemVersion(std::nullopt);
  }
  // As a member it is constructed before SetUp and destroyed after TearDown, so a message box
  // raised in either is collected as well.
  fixture::MessageLog messages;
};

TEST_F(StartupTest, AppOpenSetsTheDefaultsAndLoadsSoundsBeforeTheMainWindowOpens) {
  fixture::Bundle bundle;
  bundle.AddSounds();
  // Values a run never starts with, so each default is seen to be set.
  mGlobals::bSoundOn = false;
  mGlobals::bPrintOK = true;
  mGlobals::bSpeechAvailable = false;
  mGlobals::bStaticToneForColor = false;
  mGlobals::bPlay = true;
  mGlobals::iInstrument = 0;
  mGlobals::bCurrColorWinOpen = mGlobals::bDarkerWinOpen = mGlobals::bLighterCWinOpen = true;
  // These two keep the values they have from program start.
  mGlobals::bPrintWinOpen = true;
  mGlobals::iTone = 0;

  // The main window's Open must have run by the time this returns: the checks below read gSeen
  // without processing any events.
  app::_Startup();

  EXPECT_TRUE(messages.texts.empty());
  EXPECT_EQ(mGlobals::sTheFont, "Geneva");
  EXPECT_EQ(mGlobals::iTheFontSize, 12);
  EXPECT_TRUE(mGlobals::bSoundOn);
  EXPECT_FALSE(mGlobals::bPrintOK);
  EXPECT_TRUE(mGlobals::bSpeechAvailable);
  EXPECT_TRUE(mGlobals::bStaticToneForColor);
  EXPECT_FALSE(mGlobals::bPlay);
  EXPECT_EQ(mGlobals::iInstrument, 9);
  EXPECT_FALSE(mGlobals::bCurrColorWinOpen);
  EXPECT_FALSE(mGlobals::bDarkerWinOpen);
  EXPECT_FALSE(mGlobals::bLighterCWinOpen);
  // Still true, and the tone below still 0: start-up must leave these two alone, while it sets the
  // three other window flags to false.
  EXPECT_TRUE(mGlobals::bPrintWinOpen);
  EXPECT_EQ(mGlobals::iTone, 0);
  EXPECT_NE(mGlobals::sndStartProg, nullptr);
  EXPECT_NE(mGlobals::sndPageForward, nullptr);
  EXPECT_NE(mGlobals::sndRandom, nullptr);
  EXPECT_NE(mGlobals::sndPageBack, nullptr);

  // The main window opened once, as the first window, after App.Event_Open had finished.
  EXPECT_EQ(gSeen.opens, 1);
  EXPECT_TRUE(gSeen.appRegistered);
  EXPECT_EQ(gSeen.font, "Geneva");
  EXPECT_TRUE(gSeen.soundOn);
  EXPECT_TRUE(gSeen.startSoundLoaded);
  // Stops the test here if there is no window, since the next line dereferences it.
  ASSERT_NE(platform::LiveWindow(kMain), nullptr);
  EXPECT_EQ(platform::LiveWindow(kMain)->MenuBar(), &app::MenuBar1());
  EXPECT_EQ(app::TheApp().MenuBar(), &app::MenuBar1());
}

// The hexadecimal digits spell the version, so 0x1070 is 10.7.0 and 0x1095 is 10.9.5. The first is
// the lowest version accepted.
TEST_F(StartupTest, SystemVersionCheck) {
  struct Case {
    std::optional<int32_t> version;
    bool starts;
  };
  const Case cases[] = {
      {0x1070, true},        // 10.7.0 itself passes
      {0x1095, true},        // later systems pass
      {std::nullopt, true},  // no answer: no check
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version ? *c.version : -1);
    fixture::Bundle bundle;
    bundle.AddSounds();
    platform::testing::SetSystemVersion(c.version);
    app::_Startup();
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(platform::LiveWindow(kMain) != nullptr, c.starts);
    // Without this the next round would find the window of the previous one, and its check would
    // pass even if start-up had opened nothing.
    fixture::CloseLive(kMain);
  }
}

// 0x1068 is 10.6.8, just under the limit. The start-up runs in the child, so this process gets no
// main window from it. The expected text ends with the page address constant, which is itself
// compared with the build's definition first.
TEST_F(StartupTest, AnOlderSystemIsRefusedBeforeAnySoundIsLookedFor) {
  const std::string expected =
      "This program requires Mac OS X 10.7 or higher.  Find versions of this program for other "
      "or older systems at " +
      sProductPageURL;
  EXPECT_EQ(sProductPageURL, TINTAMAR_PRODUCT_PAGE_URL);
  // No sound files at all: were they looked for first, the message would be [103C.1].
  EXPECT_EXIT(
      {
        fixture::Bundle bundle;
        platform::testing::SetSystemVersion(0x1068);
        app::_Startup();
      },
      ::testing::ExitedWithCode(0), fixture::MsgBoxPattern(expected));
}

// The seven items are two top-level menus with two and three entries. Names, texts, shortcuts and
// order are all compared, so a change to the bar has to be repeated in these tables.
TEST_F(StartupTest, MenuBarHasItsSevenItemsInOrder) {
  struct Item {
    const char* name;
    const char* text;
    const char* shortcut;
  };
  const Item file[] = {{"FilePrint", "Print", "Cmd+P"}, {"FileQuit", "Quit", "Cmd+Q"}};
  const Item help[] = {{"HelpAbout", "About Tintamar", ""},
                       {"EditPreferences", "Preferences...", ""},
                       {"mHelpWith", "Tintamar Help", "Cmd+H"}};

  MenuBar1& bar = app::MenuBar1();
  ASSERT_EQ(bar.Children().size(), 2u);
  const platform::MenuItem& fileMenu = *bar.Children()[0];
  const platform::MenuItem& helpMenu = *bar.Children()[1];
  EXPECT_EQ(fileMenu.Name(), "FileMenu");
  EXPECT_EQ(fileMenu.Text(), "&File");
  EXPECT_EQ(helpMenu.Name(), "mHelp");
  EXPECT_EQ(helpMenu.Text(), "Help");
  // The items are taken by reference to keep their array type, which std::size needs. A failed
  // ASSERT_EQ leaves only this lambda: the loop cannot run past the shorter list, and the other
  // menu is still checked.
  auto check = [](const platform::MenuItem& menu, const auto& items) {
    ASSERT_EQ(menu.Children().size(), std::size(items));
    for (size_t i = 0; i < std::size(items); ++i) {
      const platform::MenuItem& item = *menu.Children()[i];
      EXPECT_EQ(item.Name(), items[i].name);
      EXPECT_EQ(item.Text(), items[i].text);
      EXPECT_EQ(item.KeyboardShortcut(), items[i].shortcut);
      EXPECT_TRUE(item.AutoEnable);
    }
  };
  check(fileMenu, file);
  check(helpMenu, help);
  // The cast also gives null when the bar has no child of that name, so each line checks the
  // presence and the special type together.
  EXPECT_NE(dynamic_cast<platform::QuitMenuItem*>(bar.Child("FileQuit")), nullptr);
  EXPECT_NE(dynamic_cast<platform::AppleMenuItem*>(bar.Child("HelpAbout")), nullptr);
  EXPECT_NE(dynamic_cast<platform::PrefsMenuItem*>(bar.Child("EditPreferences")), nullptr);

  // One and the same instance, however often it is asked for.
  EXPECT_EQ(&app::MenuBar1(), &bar);
  EXPECT_EQ(&app::MenuBar1(), &app::MenuBar1());
}

TEST_F(StartupTest, HelpMenuItemsOpenOneWindowEachAndReturnFalse) {
  fixture::Bundle bundle;
  bundle.AddSounds();
  app::_Startup();

  struct Case {
    const char* item;
    const char* className;
    // A reference to the class's counter, so a read after the calls gives the current number.
    int& made;
    bool (App::*handler)();
  };
  // The counters are static and keep their values between tests, so they start over here.
  StandInHelp::made = StandInAbout::made = StandInPrefs::made = 0;
  const Case cases[] = {
      {"mHelpWith", "wHelp.wHelp", StandInHelp::made, &App::_mHelpWith_Action},
      {"HelpAbout", "wAbout.wAbout", StandInAbout::made, &App::_HelpAbout_Action},
      {"EditPreferences", "wPreferences.wPreferences", StandInPrefs::made,
       &App::_EditPreferences_Action},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    // The first opening calls the App handler directly, which gives access to its return value;
    // the second goes through the menu item's action, as a click would.
    EXPECT_FALSE((app::TheApp().*c.handler)());
    platform::Window* first = platform::LiveWindow(c.className);
    ASSERT_NE(first, nullptr);
    // Chosen again, through the item itself: the same window comes forward.
    app::TheApp().MenuBar()->Child(c.item)->Action()->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(platform::LiveWindow(c.className), first);
    // The count backs up the pointer comparison: a window closed and made anew could land at the
    // same address, but would raise the count to 2.
    EXPECT_EQ(c.made, 1);
  }
}

// The items are disabled first, so finding them enabled proves that the handler did it. Disabling
// goes by name and checking by accessor function, which also shows that both reach the same items.
TEST_F(StartupTest, AppEnablesItsThreeItems) {
  fixture::Bundle bundle;
  bundle.AddSounds();
  app::_Startup();
  for (const char* name : {"mHelpWith", "HelpAbout", "EditPreferences"})
    app::MenuBar1().Child(name)->SetEnabled(false);
  app::TheApp().Event_EnableMenuItems();
  EXPECT_TRUE(app::mHelpWith().Enabled());
  EXPECT_TRUE(app::HelpAbout().Enabled());
  EXPECT_TRUE(app::EditPreferences().Enabled());
  EXPECT_EQ(&app::FileQuit(), app::MenuBar1().Child("FileQuit"));
}

}  // namespace
