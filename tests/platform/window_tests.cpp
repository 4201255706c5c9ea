/*
 * Opens real windows through the platform layer and checks both what the layer reports and what
 * the Qt widgets underneath show: event order, closing, sizes, flags, placement, activation and
 * keys. Tests register a scripted window class with hooks, open it by asking for its implicit
 * instance, and then read the window, its host widget or the shared event log. The log and the
 * registered application outlive a single test, so the fixture sets them up before the body and
 * unregisters the application afterwards. Closing takes effect in two stages, so the order of
 * Close, checks and Settle matters: a closed window may be read only until Settle runs.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include "platform/Controls.h"
#include "platform/Menu.h"
#include "platform/Testing.h"
#include "tests/platform/UiTestSupport.h"

using platform::Window;
using platform::WindowDesign;
using testing::ElementsAre;
using ui_test::Log;

namespace {

// The main window's design values that matter to the window service.
WindowDesign MainDesign() {
  // MaxWidth leaves five pixels above Width, but Resizeable is false. The size test therefore
  // expects content of exactly 895 by 685 and a host whose minimum and maximum sizes are equal.
  return WindowDesign{.Width = 895,
                      .Height = 685,
                      .MinWidth = 895,
                      .MinHeight = 685,
                      .MaxWidth = 900,
                      .MaxHeight = 685,
                      .Frame = 9,
                      .Placement = 2,
                      .HasBackColor = false,
                      .BackColor = {204, 204, 204},
                      .Composite = true,
                      .CloseButton = false,
                      .Resizeable = false,
                      .LiveResize = false,
                      .MaximizeButton = false,
                      .MinimizeButton = true};
}

// The counterpart to the main design: with Frame 5 the tests expect a frameless host and no
// visible menu strip, yet content that still measures 470 by 120.
WindowDesign HintDesign() {
  return WindowDesign{.Width = 470,
                      .Height = 120,
                      .MinWidth = 470,
                      .MinHeight = 120,
                      .MaxWidth = 470,
                      .MaxHeight = 120,
                      .Frame = 5,
                      .Placement = 2,
                      .HasBackColor = true,
                      .BackColor = {255, 255, 255},
                      .CloseButton = false,
                      .Resizeable = false,
                      .MaximizeButton = false,
                      .MinimizeButton = true};
}

// Builds a bar of two menus with one item each, using the name as the menu's text too; the items
// become "FileMenuItem" and "mHelpItem". The caller owns the result, and the tests hand the window
// only a raw pointer to it.
std::unique_ptr<platform::MenuBar> TwoMenuBar() {
  auto bar = std::make_unique<platform::MenuBar>();
  for (const char* name : {"FileMenu", "mHelp"}) {
    auto menu = std::make_unique<platform::MenuItem>();
    menu->SetName(name);
    menu->SetText(name);
    auto item = std::make_unique<platform::MenuItem>();
    item->SetName(std::string(name) + "Item");
    item->SetText("Item");
    // Children go in before their parent is moved: once menu has been moved into the bar, the
    // local pointer is null and can't take an item.
    menu->Append(std::move(item));
    bar->Append(std::move(menu));
  }
  return bar;
}

// GoogleTest makes a new fixture object for each test, so app_ and used_ start fresh. State
// outside the object, such as the log, has to be reset by hand.
class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    // Entries left by an earlier test would break the exact list comparisons and the counts of
    // Open.
    Log().clear();
    platform::RegisterApplication(&app_);
  }
  void TearDown() override {
    // The test body's locals are already gone here, so a hook that captured them by reference must
    // not run from this point on. The application is still registered while the leftovers close.
    ui_test::CloseLeftovers(used_);
    // app_ dies with the fixture, so the registration is dropped first; otherwise it would keep a
    // dangling pointer.
    platform::RegisterApplication(nullptr);
  }
  // Registers a scripted class and remembers its name for TearDown. Lookups such as
  // ImplicitInstance and LiveWindow take the returned name, while log entries start with the tag.
  std::string Use(const std::string& tag, ui_test::Script s = {}) {
    used_.push_back(ui_test::RegisterScripted(tag, std::move(s)));
    return used_.back();
  }

  ui_test::ScriptedApp app_;
  std::vector<std::string> used_;
};

TEST_F(WindowTest, ConstructionRaisesAppOpenOnceThenTheWindowEventsThenShows) {
  // Starts as true so that the later check for false passes only if the open hook really ran and
  // found the window hidden.
  bool visibleDuringOpen = true;
  std::string a =
      Use("wA", {.open = [&](Window& w) { visibleDuringOpen = w.HostWidget()->isVisible(); }});
  std::string b = Use("wB");
  Window& first = platform::ImplicitInstance(a);
  platform::ImplicitInstance(b);
  // The list is exact: App.Open comes before anything of the first window, and nothing but wB's
  // own four events follows for the second.
  EXPECT_THAT(Log(), ElementsAre("App.Open", "wA.Layout", "wA.CreateControls", "wA.AddMenuHandlers",
                                 "wA.Open", "wB.Layout", "wB.CreateControls", "wB.AddMenuHandlers",
                                 "wB.Open"));
  EXPECT_FALSE(visibleDuringOpen);
  EXPECT_TRUE(first.HostWidget()->isVisible());
}

TEST_F(WindowTest, ImplicitInstanceIsTheSameWindowUntilClosedThenANewOneOpens) {
  int destroyed = 0;
  std::string a = Use("wA", {.destroyed = &destroyed});
  Window& w1 = platform::ImplicitInstance(a);
  EXPECT_EQ(&platform::ImplicitInstance(a), &w1);
  EXPECT_EQ(platform::LiveWindow(a), &w1);

  // Close marks the window closed, hides it and removes it from the live lookup at once, but the
  // object survives until events are processed. That is why w1 can still be read below.
  w1.Close();
  EXPECT_TRUE(w1.IsClosed());
  EXPECT_EQ(platform::LiveWindow(a), nullptr);
  EXPECT_FALSE(w1.HostWidget()->isVisible());

  Window& w2 = platform::ImplicitInstance(a);
  EXPECT_NE(&w2, &w1);  // the old one is not destroyed yet, so addresses differ
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "wA.Open"), 2);
  // Runs the pending destruction. From here on w1 is a dangling reference; a count of 1 also shows
  // that w2 was left alone.
  ui_test::Settle();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(platform::LiveWindow(a), &w2);
}

TEST_F(WindowTest, OpenFindsItsOwnWindowThroughTheAccessor) {
  std::string cls;
  Window* seen = nullptr;
  // The hook captures cls by reference because the name is assigned only after the lambda has been
  // made. A copy would hold the string as it was before registration.
  cls = Use("wSelf", {.open = [&](Window&) { seen = &platform::ImplicitInstance(cls); }});
  Window& w = platform::ImplicitInstance(cls);
  EXPECT_EQ(seen, &w);
  // Had the lookup inside Open missed the window still being opened, it would have built another
  // one and logged a second Open.
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "wSelf.Open"), 1);
}

TEST_F(WindowTest, WindowClosedDuringItsOwnOpenIsNeverShown) {
  std::string cls = Use("wSplash", {.open = [](Window& w) { w.Close(); }});
  // A reference comes back even though the window closed itself while opening. There is no Settle
  // before the checks, since the object must still exist for them.
  Window& w = platform::ImplicitInstance(cls);
  EXPECT_TRUE(w.IsClosed());
  EXPECT_FALSE(w.HostWidget()->isVisible());
  EXPECT_EQ(platform::LiveWindow(cls), nullptr);
}

TEST_F(WindowTest, CloseFromTheWindowsOwnButtonHandlerKeepsItAliveUntilTheHandlerEnds) {
  int destroyed = 0;
  std::string titleAfterClose;
  std::string cls =
      Use("wOk",
          {.createControls =
               [&](Window& w) {
                 auto& b = w._AddControl<platform::PushButton>("PushButton1");
                 b.ApplyDesign({.Left = 10, .Top = 10, .Width = 80, .Height = 20, .Caption = "OK"});
                 b.Action = [&](platform::PushButton& sender) {
                   sender.Window().Close();
                   // Still valid: destruction waits for the event to end.
                   titleAfterClose = sender.Window().Title() + sender.Caption();
                 };
               },
           .destroyed = &destroyed});
  Window& w = platform::ImplicitInstance(cls);
  w.SetTitle("T");
  // The click is delivered synchronously, so the handler has finished when this returns: title "T"
  // plus caption "OK" gives "TOK". Destruction is still pending until Settle.
  QTest::mouseClick(w._ControlByName<platform::PushButton>("PushButton1").Widget(), Qt::LeftButton);
  EXPECT_EQ(titleAfterClose, "TOK");
  EXPECT_EQ(platform::LiveWindow(cls), nullptr);
  ui_test::Settle();
  EXPECT_EQ(destroyed, 1);
}

TEST_F(WindowTest, CloseBoxClosesOnlyWindowsThatHaveOne) {
  std::string withBox =
      Use("wHelp",
          {.layout = [](Window& w) { w.ApplyDesign({.Title = "Help", .CloseButton = true}); }});
  std::string without = Use("wMain", {.layout = [](Window& w) { w.ApplyDesign(MainDesign()); }});
  Window& help = platform::ImplicitInstance(withBox);
  Window& main = platform::ImplicitInstance(without);
  // This is Qt's own close request, not Window::Close, so the window can turn it down. The main
  // design has no close button and has to stay open and visible.
  help.HostWidget()->close();
  main.HostWidget()->close();
  EXPECT_TRUE(help.IsClosed());
  EXPECT_FALSE(main.IsClosed());
  EXPECT_TRUE(main.HostWidget()->isVisible());
}

TEST_F(WindowTest, MainWindowContentIsExactlyItsDesignSizeBelowTheMenuBar) {
  auto bar = TwoMenuBar();
  std::string cls = Use("wMain", {.layout = [&](Window& w) {
                          w.SetMenuBar(bar.get());
                          w.ApplyDesign(MainDesign());
                        }});
  Window& w = platform::ImplicitInstance(cls);
  ui_test::Settle();
  QWidget* host = w.HostWidget();
  QWidget* content = w.ContentWidget();
  auto* nativeBar = host->findChild<QMenuBar*>();
  ASSERT_NE(nativeBar, nullptr);
  EXPECT_TRUE(nativeBar->isVisible());
  EXPECT_EQ(content->size(), QSize(895, 685));
  EXPECT_GE(content->y(), nativeBar->geometry().bottom());
  // The bar's strip is added to the design height rather than taken from it. If the content starts
  // at y 22, for example, the host must be 895 by 707.
  EXPECT_EQ(host->size(), QSize(895, 685 + content->y()));
  // Not resizeable: the window's size is fixed, and it has no maximize or close button.
  EXPECT_EQ(host->minimumSize(), host->maximumSize());
  Qt::WindowFlags f = host->windowFlags();
  EXPECT_TRUE(f & Qt::WindowTitleHint);
  EXPECT_TRUE(f & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(f & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(f & Qt::FramelessWindowHint);
  // Destroys the bar while the window is still open; the window must then report no bar instead of
  // keeping the old pointer.
  bar.reset();  // the bar may go before the window
  EXPECT_EQ(w.MenuBar(), nullptr);
}

// What a desktop may ask of a fixed window (a Wayland compositor asks whatever the size
// hints say): the window goes back to its normal state at its design size.
TEST_F(WindowTest, FixedWindowRefusesToBeMaximisedOrMadeFullScreen) {
  std::string cls = Use("wMain", {.layout = [](Window& w) { w.ApplyDesign(MainDesign()); }});
  Window& w = platform::ImplicitInstance(cls);
  ui_test::Settle();
  QWidget* host = w.HostWidget();
  // Taken after Settle, so both rounds compare against the final size and not one from before
  // layout.
  const QSize designed = host->size();
  for (Qt::WindowState asked : {Qt::WindowMaximized, Qt::WindowFullScreen}) {
    host->setWindowState(asked);
    ui_test::Settle();
    // The window state is a set of bits, so both are tested whichever was asked for. The next
    // round relies on this one having returned to normal.
    EXPECT_FALSE(host->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        << "asked for state " << asked;
    EXPECT_EQ(host->size(), designed) << "asked for state " << asked;
    EXPECT_TRUE(host->isVisible());
  }
}

TEST_F(WindowTest, ResizeableWindowMayBeMaximised) {
  std::string cls = Use("wFree", {.layout = [](Window& w) {
                          w.ApplyDesign({.Width = 300, .Height = 200, .Resizeable = true});
                        }});
  Window& w = platform::ImplicitInstance(cls);
  ui_test::Settle();
  // Guards the other side of the refusal: only fixed windows may turn down maximising.
  w.HostWidget()->setWindowState(Qt::WindowMaximized);
  ui_test::Settle();
  EXPECT_TRUE(w.HostWidget()->windowState() & Qt::WindowMaximized);
}

TEST_F(WindowTest, PlainBoxHasNoTitleBarAndNoMenuBarStripButKeepsItsContentSize) {
  auto bar = TwoMenuBar();
  std::string cls = Use("wHint", {.layout = [&](Window& w) {
                          w.SetMenuBar(bar.get());
                          w.ApplyDesign(HintDesign());
                        }});
  Window& w = platform::ImplicitInstance(cls);
  ui_test::Settle();
  EXPECT_TRUE(w.HostWidget()->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(w.ContentWidget()->size(), QSize(470, 120));
  auto* nativeBar = w.HostWidget()->findChild<QMenuBar*>();
  // Having no native bar and having a hidden one are both accepted. The window must still return
  // the bar it was given, as the next check shows.
  EXPECT_TRUE(nativeBar == nullptr || !nativeBar->isVisible());
  EXPECT_EQ(w.MenuBar(), bar.get());
  // The bar is a local that goes away before TearDown, so the window is closed and destroyed here
  // while the bar still exists.
  w.Close();
  ui_test::Settle();
}

TEST_F(WindowTest, ResizeableWindowOpensAtItsSizeWithinItsLimits) {
  std::string cls = Use("wFree", {.layout = [](Window& w) {
                          w.ApplyDesign({.Width = 300,
                                         .Height = 200,
                                         .MinWidth = 100,
                                         .MinHeight = 90,
                                         .MaxWidth = 400,
                                         .MaxHeight = 380,
                                         .Resizeable = true});
                        }});
  Window& w = platform::ImplicitInstance(cls);
  ui_test::Settle();
  // The limits apply to the content area, not to the host. The design size of 300 by 200 lies
  // between them, so it is used unchanged.
  EXPECT_EQ(w.ContentWidget()->size(), QSize(300, 200));
  EXPECT_EQ(w.ContentWidget()->minimumSize(), QSize(100, 90));
  EXPECT_EQ(w.ContentWidget()->maximumSize(), QSize(400, 380));
}

TEST_F(WindowTest, BackColorFillsTheContentAreaOnlyWhenAsked) {
  std::string colored =
      Use("wYellow", {.layout = [](Window& w) {
            w.ApplyDesign(
                {.Width = 120, .Height = 80, .HasBackColor = true, .BackColor = {255, 255, 0}});
          }});
  std::string plain =
      Use("wPlain", {.layout = [](Window& w) {
            w.ApplyDesign(
                {.Width = 120, .Height = 80, .HasBackColor = false, .BackColor = {255, 255, 0}});
          }});
  QImage yellow = ui_test::Grab(platform::ImplicitInstance(colored));
  QImage usual = ui_test::Grab(platform::ImplicitInstance(plain));
  // Both designs name the same yellow and differ only in HasBackColor. The point (60, 40) is the
  // middle of the 120 by 80 content, well away from any edge.
  EXPECT_EQ(ui_test::At(yellow, 60, 40), platform::RGB(255, 255, 0));
  EXPECT_NE(ui_test::At(usual, 60, 40), platform::RGB(255, 255, 0));
}

TEST_F(WindowTest, PlacementTwoCentresTheWindowOnTheMainScreen) {
  std::string cls =
      Use("wCentred", {.layout = [](Window& w) {
            w.ApplyDesign(
                {.Width = 200, .Height = 100, .Frame = 4, .Placement = 2, .Resizeable = false});
          }});
  Window& w = platform::ImplicitInstance(cls);
  ui_test::Settle();
  QPoint centre = w.HostWidget()->frameGeometry().center();
  QPoint screen = QGuiApplication::primaryScreen()->availableGeometry().center();
  // The Manhattan length adds both offsets, so 2 across and 2 down passes while 3 and 2 fails.
  // This leaves room for rounding when halving odd sizes.
  EXPECT_LE((centre - screen).manhattanLength(), 4);
}

TEST_F(WindowTest, TitleIsReadBackAsSet) {
  std::string cls = Use("wT");
  Window& w = platform::ImplicitInstance(cls);
  w.SetTitle("Tintamar");
  EXPECT_EQ(w.Title(), "Tintamar");
  EXPECT_EQ(w.HostWidget()->windowTitle(), QString("Tintamar"));
}

TEST_F(WindowTest, ActivationRaisesActivateEachTimeTheWindowComesToTheFront) {
  std::string a = Use("wA");
  std::string b = Use("wB");
  Window& wa = platform::ImplicitInstance(a);
  Window& wb = platform::ImplicitInstance(b);
  platform::testing::Activate(wa);
  platform::testing::Activate(wb);
  EXPECT_EQ(platform::FrontWindow(), &wb);
  // The first two activations only establish a known start with wB in front. Clearing here leaves
  // three real changes of front window, hence three entries.
  Log().clear();
  platform::testing::Activate(wa);
  EXPECT_EQ(platform::FrontWindow(), &wa);
  platform::testing::Activate(wb);
  platform::testing::Activate(wa);
  EXPECT_THAT(Log(), ElementsAre("wA.Activate", "wB.Activate", "wA.Activate"));
}

TEST_F(WindowTest, ShowBringsAnOpenWindowForwardWithoutOpeningItAgain) {
  std::string a = Use("wA");
  std::string b = Use("wB");
  Window& wa = platform::ImplicitInstance(a);
  platform::ImplicitInstance(b);
  // Puts wB in front first, so that Show has to bring wA forward for the check to pass.
  platform::testing::Activate(*platform::LiveWindow(b));
  wa.Show();
  ui_test::Settle();
  EXPECT_EQ(QApplication::activeWindow(), wa.HostWidget());
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "wA.Open"), 1);
}

// The user minimised the window; its command shows it again, else it seems to do nothing.
TEST_F(WindowTest, ShowRestoresAMinimisedWindowOfEitherKind) {
  for (const WindowDesign& design : {MainDesign(), HintDesign()}) {
    // The frame number keeps the tags apart, "wMinimised9" and "wMinimised5", so each round counts
    // only its own Open entries.
    const std::string tag = "wMinimised" + std::to_string(design.Frame);
    // The design is captured by value because the script is stored in the registration, while the
    // list being looped over ends with the loop.
    std::string cls = Use(tag, {.layout = [design](Window& w) { w.ApplyDesign(design); }});
    Window& w = platform::ImplicitInstance(cls);
    QWidget* host = w.HostWidget();
    host->showMinimized();
    ui_test::Settle();
    // Stops the test if minimising did not take effect; otherwise the later check that the window
    // is restored would prove nothing.
    ASSERT_TRUE(host->isMinimized()) << "frame " << design.Frame;
    w.Show();
    ui_test::Settle();
    EXPECT_FALSE(host->isMinimized()) << "frame " << design.Frame;
    EXPECT_TRUE(host->isVisible()) << "frame " << design.Frame;
    EXPECT_EQ(QApplication::activeWindow(), host) << "frame " << design.Frame;
    EXPECT_EQ(std::count(Log().begin(), Log().end(), tag + ".Open"), 1);
    w.Close();
  }
}

TEST_F(WindowTest, KeyPressesReachKeyDownWithTheTypedText) {
  std::string cls =
      Use("wKeys", {.createControls =
                        [](Window& w) {
                          auto& b = w._AddControl<platform::BevelButton>("bb");
                          b.ApplyDesign({.Left = 0, .Top = 0, .Caption = "<"});
                        },
                    .keyDown = [](Window&, const std::string& k) { return k == "d"; }});
  Window& w = platform::ImplicitInstance(cls);
  platform::testing::Activate(w);
  // A click on a bevel button leaves the keys with the window.
  QTest::mouseClick(w._ControlByName<platform::BevelButton>("bb").Widget(), Qt::LeftButton);
  // Drops the entries from opening, activating and clicking, so the list below holds key events
  // alone.
  Log().clear();
  QTest::keyClick(w.HostWidget(), Qt::Key_D);
  QTest::keyClick(w.HostWidget(), 'D', Qt::ShiftModifier);
  QTest::keyClick(w.HostWidget(), Qt::Key_L);
  QTest::keyClick(w.HostWidget(), Qt::Key_Left);
  // The hook returns true only for "d", yet all four keys are logged. Shift gives a capital "D",
  // and the left arrow types no text, so nothing follows the colon.
  EXPECT_THAT(Log(), ElementsAre("wKeys.KeyDown:d", "wKeys.KeyDown:D", "wKeys.KeyDown:l",
                                 "wKeys.KeyDown:"));
}

TEST_F(WindowTest, ReturnPressesTheDefaultButtonAndEscapeTheCancelButton) {
  std::vector<std::string> pressed;
  std::string cls = Use("wDialog", {.createControls = [&](Window& w) {
                          auto& ok = w._AddControl<platform::PushButton>("ok");
                          ok.ApplyDesign({.Left = 10, .Top = 10, .Caption = "OK", .Default = true});
                          ok.Action = [&](platform::PushButton&) { pressed.push_back("ok"); };
                          auto& no = w._AddControl<platform::PushButton>("no");
                          no.ApplyDesign({.Left = 100, .Top = 10, .Caption = "No", .Cancel = true});
                          no.Action = [&](platform::PushButton&) { pressed.push_back("no"); };
                          auto& box = w._AddControl<platform::CheckBox>("box");
                          box.ApplyDesign({.Left = 10, .Top = 40, .Caption = "Sound"});
                        }});
  Window& w = platform::ImplicitInstance(cls);
  platform::testing::Activate(w);
  QWidget* box = w._ControlByName<platform::CheckBox>("box").Widget();
  // Focus sits on a control that is neither button, so Return and Escape must find their way from
  // the check box to the default and cancel buttons.
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Return);
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_THAT(pressed, ElementsAre("ok", "no"));
}

}  // namespace
