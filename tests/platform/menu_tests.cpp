/*
 * Checks that one menu bar model gives several windows the same native actions, and that choosing
 * an item or typing its shortcut prepares the menus first and then asks the front window's handler
 * before the application's. The fixture builds a fresh bar, lends it to a scripted application and
 * registers that application; tests then open scripted windows and act on them. Windows,
 * application and handlers write to one shared log, which a test clears just before the action it
 * measures and then compares with the expected order. The last two tests run the event loop to see
 * how a quit item ends it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include "platform/Menu.h"
#include "platform/Testing.h"
#include "tests/platform/UiTestSupport.h"

using platform::MenuItem;
using platform::Window;
using testing::ElementsAre;
using ui_test::Log;

namespace {

// The class is a parameter so that quit, about and preferences items can be made in the same way
// as plain ones. Without a shortcut the item gets an empty text, which maps to an empty key
// sequence.
template <class Item = MenuItem>
std::unique_ptr<Item> MakeItem(const std::string& name, const std::string& text,
                               const std::string& shortcut = "") {
  auto item = std::make_unique<Item>();
  item->SetName(name);
  item->SetText(text);
  item->SetKeyboardShortcut(shortcut);
  return item;
}

// File (Print, Quit), Edit (Cut), Help (About, Preferences, Help), as the program builds its
// own: each item appended to the item the bar finds by its parent's name.
std::unique_ptr<platform::MenuBar> ProgramLikeBar() {
  auto bar = std::make_unique<platform::MenuBar>();
  bar->Append(MakeItem("FileMenu", "&File"));
  bar->Child("FileMenu")->Append(MakeItem("FilePrint", "Print", "Cmd+P"));
  bar->Child("FileMenu")->Append(MakeItem<platform::QuitMenuItem>("FileQuit", "Quit", "Cmd+Q"));
  bar->Append(MakeItem("EditMenu", "Edit"));
  bar->Child("EditMenu")->Append(MakeItem("EditCut", "Cut", "Cmd+X"));
  bar->Append(MakeItem("mHelp", "Help"));
  bar->Child("mHelp")->Append(MakeItem<platform::AppleMenuItem>("HelpAbout", "About Tintamar"));
  bar->Child("mHelp")->Append(
      MakeItem<platform::PrefsMenuItem>("EditPreferences", "Preferences..."));
  bar->Child("mHelp")->Append(MakeItem("mHelpWith", "Tintamar Help", "Cmd+H"));
  return bar;
}

QStringList Texts(const QList<QAction*>& actions) {
  QStringList out;
  for (QAction* a : actions) out << a->text();
  return out;
}

// Owns the bar and the application for one test; windows and application are given plain pointers
// to the bar. used_ collects the registered names so that TearDown can close the windows.
class MenuTest : public testing::Test {
 protected:
  void SetUp() override {
    Log().clear();
    bar_ = ProgramLikeBar();
    app_.SetMenuBar(bar_.get());
    platform::RegisterApplication(&app_);
  }
  void TearDown() override {
    // Windows go first, while the bar and application they use still exist; the application is
    // then unregistered before the fixture destroys app_.
    ui_test::CloseLeftovers(used_);
    platform::RegisterApplication(nullptr);
  }
  // A window with the shared bar (or none) whose handler for `item` logs and answers.
  Window& Open(const std::string& tag, bool withBar, const std::string& item = "",
               bool answer = false) {
    // The layout callback keeps this, so windows must not outlive the fixture. The handler's tag
    // and answer are captured by value because they are parameters of Open, gone by the time a key
    // is pressed.
    used_.push_back(ui_test::RegisterScripted(tag, {.layout =
                                                        [this, withBar](Window& w) {
                                                          if (withBar) w.SetMenuBar(bar_.get());
                                                          w.ApplyDesign(
                                                              {.Width = 200, .Height = 100});
                                                        },
                                                    .addMenuHandlers =
                                                        [tag, item, answer](Window&, Window& w) {
                                                          if (item.empty()) return;
                                                          w._AddMenuHandler(item, [tag, answer] {
                                                            Log().push_back(tag + " handler");
                                                            return answer;
                                                          });
                                                        }}));
    Window& w = platform::ImplicitInstance(used_.back());
    // The window opened last is thereby the front one, which later key presses and triggers rely
    // on.
    platform::testing::Activate(w);
    return w;
  }
  void AppHandles(const std::string& item) {
    app_._AddMenuHandler(item, [] {
      Log().push_back("App handler");
      return false;
    });
  }
  QMenuBar* NativeBar(Window& w) { return w.HostWidget()->findChild<QMenuBar*>(); }

  // Declared before app_, so it is destroyed after it: app_ was given a pointer to this bar.
  std::unique_ptr<platform::MenuBar> bar_;
  ui_test::ScriptedApp app_;
  std::vector<std::string> used_;
};

TEST_F(MenuTest, ItemsKeepTheirOrderTextsAndShortcuts) {
  Window& w = Open("wMain", true);
  QMenuBar* native = NativeBar(w);
  ASSERT_NE(native, nullptr);
  EXPECT_EQ(Texts(native->actions()), QStringList({"&File", "Edit", "Help"}));
  QMenu* help = native->actions()[2]->menu();
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(Texts(help->actions()),
            QStringList({"About Tintamar", "Preferences...", "Tintamar Help"}));
  // Child on the bar also finds items nested inside a menu, and gives null for an unknown name.
  MenuItem* print = bar_->Child("FilePrint");
  ASSERT_NE(print, nullptr);
  EXPECT_EQ(print->Parent(), bar_->Child("FileMenu"));
  EXPECT_EQ(bar_->Child("FileMenu")->Text(), "&File");
  EXPECT_EQ(print->KeyboardShortcut(), "Cmd+P");
  EXPECT_EQ(print->Action()->shortcut(), QKeySequence("Ctrl+P"));
  EXPECT_EQ(bar_->Child("nothing"), nullptr);
}

TEST_F(MenuTest, ShortcutTextsMapTheCommandKeyToControl) {
  // A letter's case does not matter, modifiers may come in another order, and a lone letter still
  // gets Control: "Q" becomes Ctrl+Q.
  struct Case {
    const char* given;
    QKeySequence expected;
  } cases[] = {
      {"Cmd+P", QKeySequence("Ctrl+P")},
      {"Cmd+h", QKeySequence("Ctrl+H")},
      {"Cmd+Shift+S", QKeySequence("Ctrl+Shift+S")},
      {"Option+Cmd+X", QKeySequence("Ctrl+Alt+X")},
      {"Q", QKeySequence("Ctrl+Q")},
      {"", QKeySequence()},
  };
  for (const Case& c : cases) {
    MenuItem item;
    item.SetKeyboardShortcut(c.given);
    EXPECT_EQ(item.Action()->shortcut(), c.expected) << c.given;
    EXPECT_EQ(item.KeyboardShortcut(), c.given);
  }
}

TEST_F(MenuTest, OneBarModelIsTheSameItemInEveryWindow) {
  Window& a = Open("wA", true);
  Window& b = Open("wB", true);
  QMenuBar* barA = NativeBar(a);
  QMenuBar* barB = NativeBar(b);
  ASSERT_TRUE(barA && barB);
  ASSERT_NE(barA, barB);
  QAction* printInA = barA->actions()[0]->menu()->actions()[0];
  QAction* printInB = barB->actions()[0]->menu()->actions()[0];
  EXPECT_EQ(printInA, printInB);
  EXPECT_EQ(printInA, bar_->Child("FilePrint")->Action());

  a.MenuBar()->Child("FilePrint")->SetEnabled(false);
  EXPECT_FALSE(printInB->isEnabled());
  EXPECT_FALSE(b.MenuBar()->Child("FilePrint")->Enabled());
}

// A handler's answer decides how far a command travels: false passes it on to the application,
// true ends it there. wC has no handler, so the application is asked directly, and the handlers of
// wA and wB stay silent because neither window is in front.
TEST_F(MenuTest, ShortcutRunsTheFrontWindowsHandlerThenTheApplications) {
  AppHandles("EditCut");
  Open("wA", true, "EditCut", false);
  Window& b = Open("wB", true, "EditCut", true);
  Window& c = Open("wC", true);

  Log().clear();
  QTest::keyClick(c.HostWidget(), Qt::Key_X, Qt::ControlModifier);
  EXPECT_THAT(Log(), ElementsAre("wC.EnableMenuItems", "App.EnableMenuItems", "App handler"));

  platform::testing::Activate(*platform::LiveWindow("wA.wA"));
  Log().clear();
  QTest::keyClick(platform::LiveWindow("wA.wA")->HostWidget(), Qt::Key_X, Qt::ControlModifier);
  EXPECT_THAT(
      Log(), ElementsAre("wA.EnableMenuItems", "App.EnableMenuItems", "wA handler", "App handler"));

  platform::testing::Activate(b);
  Log().clear();
  QTest::keyClick(b.HostWidget(), Qt::Key_X, Qt::ControlModifier);
  EXPECT_THAT(Log(), ElementsAre("wB.EnableMenuItems", "App.EnableMenuItems", "wB handler"));
}

// The window has no native bar to carry the shortcut, so the item must come from the bar the
// fixture gave the application.
TEST_F(MenuTest, ShortcutsWorkInAWindowWithoutAMenuBar) {
  AppHandles("mHelpWith");
  Window& hint = Open("wPrintMsg", false);
  ASSERT_EQ(platform::FrontWindow(), &hint);
  Log().clear();
  QTest::keyClick(hint.HostWidget(), Qt::Key_H, Qt::ControlModifier);
  EXPECT_THAT(Log(),
              ElementsAre("wPrintMsg.EnableMenuItems", "App.EnableMenuItems", "App handler"));
}

TEST_F(MenuTest, ADisabledItemIsPreparedBeforeItsShortcutIsRefused) {
  AppHandles("EditCut");
  Window& w = Open("wA", true);
  MenuItem* cut = bar_->Child("EditCut");

  // Auto-enabled: preparing the menus enables it again, so the shortcut goes through.
  cut->SetEnabled(false);
  Log().clear();
  QTest::keyClick(w.HostWidget(), Qt::Key_X, Qt::ControlModifier);
  EXPECT_THAT(Log(), ElementsAre("wA.EnableMenuItems", "App.EnableMenuItems", "App handler"));

  // Not auto-enabled and left disabled: prepared, then refused.
  cut->AutoEnable = false;
  cut->SetEnabled(false);
  Log().clear();
  QTest::keyClick(w.HostWidget(), Qt::Key_X, Qt::ControlModifier);
  EXPECT_THAT(Log(), ElementsAre("wA.EnableMenuItems", "App.EnableMenuItems"));

  // An EnableMenuItems handler may enable it.
  app_.enableMenuItems = [cut] { cut->SetEnabled(true); };
  cut->SetEnabled(false);
  Log().clear();
  QTest::keyClick(w.HostWidget(), Qt::Key_X, Qt::ControlModifier);
  EXPECT_THAT(Log(), ElementsAre("wA.EnableMenuItems", "App.EnableMenuItems", "App handler"));
}

TEST_F(MenuTest, OpeningAMenuPreparesIt) {
  Window& w = Open("wA", true);
  MenuItem* print = bar_->Child("FilePrint");
  print->SetEnabled(false);
  Log().clear();
  QMenu* file = NativeBar(w)->actions()[0]->menu();
  // popup returns at once, unlike exec, so the events it causes are settled before the log is
  // read.
  file->popup(QPoint(0, 0));
  ui_test::Settle();
  EXPECT_THAT(Log(), ElementsAre("wA.EnableMenuItems", "App.EnableMenuItems"));
  EXPECT_TRUE(print->Enabled());
  file->hide();
}

TEST_F(MenuTest, ChoosingAnItemFromItsMenuRunsTheHandlers) {
  AppHandles("mHelpWith");
  Open("wA", true, "mHelpWith", false);
  Log().clear();
  // trigger stands in for a click without opening the menu; the preparation is still logged before
  // the handlers.
  bar_->Child("mHelpWith")->Action()->trigger();
  EXPECT_THAT(
      Log(), ElementsAre("wA.EnableMenuItems", "App.EnableMenuItems", "wA handler", "App handler"));
}

TEST_F(MenuTest, QuitItemEndsTheEventLoopWithStatusZeroAfterItsHandlers) {
  AppHandles("FileQuit");
  Open("wA", true);
  // The zero timer fires once the loop runs, so the quit is triggered from inside it.
  QTimer::singleShot(0, [this] {
    Log().push_back("in loop");
    bar_->Child("FileQuit")->Action()->trigger();
  });
  Log().clear();
  EXPECT_EQ(platform::RunEventLoop(), 0);
  EXPECT_THAT(Log(), testing::IsSupersetOf({"in loop", "App handler"}));
}

TEST_F(MenuTest, QuitChosenBeforeTheLoopRunsEndsItAtOnce) {
  bool loopRan = false;
  QTimer::singleShot(0, [&] { loopRan = true; });
  // No loop is running yet, so the request has to be remembered: the following RunEventLoop
  // returns before the pending timer fires.
  bar_->Child("FileQuit")->Action()->trigger();
  EXPECT_EQ(platform::RunEventLoop(), 0);
  EXPECT_FALSE(loopRan);
  // The timer is still pending and its lambda refers to loopRan, so events are settled while that
  // local exists.
  ui_test::Settle();
}

}  // namespace
