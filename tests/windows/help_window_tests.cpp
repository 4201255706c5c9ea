/*
 * Drives the Help window as a user would, with clicks, hovering, shortcuts and the Help command,
 * and checks the topic text, the links and the print hint. HelpCommand runs the menu action and
 * returns the live window; clicking a link then replaces the text in EditField1 or hands the
 * address to the UrlCatcher. The tests share one program and one bundle, so SetUp restores the
 * help files, the kept texts and the globals that earlier tests may have changed. Many tests loop
 * over kLinkTable, which holds the expected place, look and topic of each link.
 */
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/mGlobals.h"
#include "platform/Testing.h"
#include "tests/windows/WindowsTestSupport.h"
#include "windows/HelpTexts.h"
#include "windows/wHelp.h"
#include "windows/wPrintMsg.h"

namespace {

using windows_test::Bundle;

// Catches the addresses handed to the desktop's browser, so no browser opens.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  // Qt keeps one handler for each scheme, so both need setting here and clearing in the
  // destructor, before this object is gone.
  UrlCatcher() {
    QDesktopServices::setUrlHandler("https", this, "open");
    QDesktopServices::setUrlHandler("http", this, "open");
  }
  ~UrlCatcher() override {
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("http");
  }
  std::vector<std::string> opened;
 public slots:
  void open(const QUrl& url) { opened.push_back(url.toString().toStdString()); }
};

// Puts the shared program back to a known state round each test: no windows open, default help
// files and fixed globals. A test that needs other settings changes them before it calls
// HelpCommand.
class HelpWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    windows_test::CloseAllWindows();
    // Without this a text read by an earlier test would still be returned, whatever is on disk
    // now.
    windows::testing::ResetHelpTexts();
    // The bundle lasts for the whole run, so files that an earlier test rewrote or removed are
    // written afresh.
    for (const char* name : Bundle::kHelpFiles) bundle.Write(name, Bundle::HelpText(name));
    mGlobals::sTheFont = "Geneva";
    mGlobals::iTheFontSize = 12;
    // Printing is off by default here, which is what makes FilePrint show the hint; tests of the
    // other case turn it on.
    mGlobals::bPrintOK = false;
    mGlobals::bPrintWinOpen = false;
    mGlobals::bSoundOn = false;  // quiet: these tests listen to nothing
  }
  void TearDown() override {
    windows_test::CloseAllWindows();
    // Cleared after the windows are closed, so no later test starts with the flag set and no hint
    // open.
    mGlobals::bPrintWinOpen = false;
  }
  // The Help command of the Help menu.
  wHelp& HelpCommand() {
    // The action returns false and the window still opens, which the lookup below confirms.
    EXPECT_FALSE(app::TheApp()._mHelpWith_Action());
    windows_test::ProcessEvents();
    auto* w = dynamic_cast<wHelp*>(platform::LiveWindow(wHelp::kClassName));
    EXPECT_NE(w, nullptr);
    return *w;
  }
  Bundle& bundle = windows_test::StartProgram();
};

TEST_F(HelpWindow, OpensAt700By500TitledHelpWithTheOpeningTextAndTheAddress) {
  wHelp& w = HelpCommand();
  EXPECT_EQ(w.ContentWidget()->width(), 700);
  EXPECT_EQ(w.ContentWidget()->height(), 500);
  EXPECT_EQ(w.Title(), "Help");
  EXPECT_EQ(w.EditField1().Text(), Bundle::HelpText("ReadMeFirstMac0.txt"));
  EXPECT_EQ(w.StaticText1().Text(), sProductPageURL);
  EXPECT_EQ(w.MenuBar(), &app::MenuBar1());
  // Fixed: neither resized nor maximised.
  QWidget* host = w.HostWidget();
  // Equal minimum and maximum sizes leave the user nothing to resize.
  EXPECT_EQ(host->minimumSize(), host->maximumSize());
  EXPECT_FALSE(host->windowFlags() & Qt::WindowMaximizeButtonHint);
}

// Expected state of one link. A null caption means the caption is not compared, as for the address
// link, whose text other tests check.
struct LinkCase {
  const char* name;
  const char* caption;
  int left, top, width, height;
  platform::Color color;
  const char* shows;  // the help file it shows; null for the address link
};
// StaticText2 and later show the file numbered one lower, so StaticText7 shows
// ReadMeFirstMac6.txt. Rows are 30 pixels apart, except for the 60 between 122 and 182, where
// numbers 6 and 5 are left out.
const LinkCase kLinkTable[] = {
    {"StaticText1", nullptr, 201, 473, 493, 20, {255, 0, 0}, nullptr},
    {"StaticText2", "General Information", 20, 32, 175, 20, {0, 0, 255}, "ReadMeFirstMac1.txt"},
    {"StaticText3", "System Requirements", 20, 62, 175, 20, {0, 0, 255}, "ReadMeFirstMac2.txt"},
    {"StaticText4",
     "What's new in this version?",
     20,
     92,
     175,
     20,
     {0, 0, 255},
     "ReadMeFirstMac3.txt"},
    {"StaticText5",
     "Frequently Asked Questions",
     20,
     122,
     175,
     20,
     {0, 0, 255},
     "ReadMeFirstMac4.txt"},
    {"StaticText7", "Support", 20, 182, 175, 20, {0, 0, 255}, "ReadMeFirstMac6.txt"},
    {"StaticText8", "Use and Distribution", 20, 212, 175, 20, {0, 0, 255}, "ReadMeFirstMac7.txt"},
    {"StaticText9", "Other Titles", 20, 242, 175, 20, {0, 0, 255}, "ReadMeFirstMac8.txt"},
};

TEST_F(HelpWindow, EachLinkHasItsPlaceColorAndCaptionAndShowsItsTopic) {
  UrlCatcher browser;
  wHelp& w = HelpCommand();
  for (const LinkCase& link : kLinkTable) {
    SCOPED_TRACE(link.name);
    // Looks the control up by name, so one loop can serve all the links.
    auto& label = w._ControlByName<platform::Label>(link.name);
    EXPECT_EQ(label.Left(), link.left);
    EXPECT_EQ(label.Top(), link.top);
    EXPECT_EQ(label.Width(), link.width);
    EXPECT_EQ(label.Height(), link.height);
    EXPECT_EQ(label.TextColor(), link.color);
    EXPECT_TRUE(label.Widget()->font().underline());
    if (link.caption) EXPECT_EQ(label.Text(), link.caption);
    // Every link is clicked in turn in the same window, so each topic has to replace the one
    // before it.
    windows_test::Click(label);
    if (link.shows) EXPECT_EQ(w.EditField1().Text(), Bundle::HelpText(link.shows));
  }
  // Only the red link went to the browser.
  EXPECT_EQ(browser.opened, std::vector<std::string>{sProductPageURL});
}

TEST_F(HelpWindow, ATopicShowsOnReleaseNotOnPress) {
  wHelp& w = HelpCommand();
  windows_test::Press(w.StaticText7());
  // Still the opening text, so the press alone has changed nothing.
  EXPECT_EQ(w.EditField1().Text(), Bundle::HelpText("ReadMeFirstMac0.txt"));
  windows_test::Release(w.StaticText7());
  EXPECT_EQ(w.EditField1().Text(), Bundle::HelpText("ReadMeFirstMac6.txt"));
}

TEST_F(HelpWindow, AReleaseAwayFromThePressedLinkStillShowsItsTopic) {
  wHelp& w = HelpCommand();
  windows_test::Press(w.StaticText3());
  // The point is relative to the label, which is 175 wide, so it lies well to the right of it and
  // above it.
  QTest::mouseRelease(w.StaticText3().Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(400, -30));
  EXPECT_EQ(w.EditField1().Text(), Bundle::HelpText("ReadMeFirstMac2.txt"));
}

TEST_F(HelpWindow, LinksAgainAndInTurnShowTheSameTextsReadOnce) {
  wHelp& w = HelpCommand();
  windows_test::Click(w.StaticText7());
  // The topic has been read by now, so the new contents must not show on the second click.
  bundle.Write("ReadMeFirstMac6.txt", "changed");
  windows_test::Click(w.StaticText9());
  EXPECT_EQ(w.EditField1().Text(), Bundle::HelpText("ReadMeFirstMac8.txt"));
  windows_test::Click(w.StaticText7());
  EXPECT_EQ(w.EditField1().Text(), Bundle::HelpText("ReadMeFirstMac6.txt"));
}

TEST_F(HelpWindow, AMissingTopicEmptiesTheTextAreaOnEveryClick) {
  // Removed before the window opens and before the topic is first used, so the first click finds
  // no file.
  bundle.Remove("ReadMeFirstMac3.txt");
  wHelp& w = HelpCommand();
  windows_test::Click(w.StaticText4());
  EXPECT_EQ(w.EditField1().Text(), "");
  // Puts another text in the area first, so the empty text at the end must come from the last
  // click and is not left over from the earlier one.
  windows_test::Click(w.StaticText2());
  bundle.Write("ReadMeFirstMac3.txt", "arrived later");
  windows_test::Click(w.StaticText4());
  EXPECT_EQ(w.EditField1().Text(), "");
}

TEST_F(HelpWindow, HoverShowsThePointingHandAndLeavingTheArrowWithoutRestyling) {
  wHelp& w = HelpCommand();
  for (const LinkCase& link : kLinkTable) {
    SCOPED_TRACE(link.name);
    auto& label = w._ControlByName<platform::Label>(link.name);
    // Taken before the pointer arrives, to show below that hovering left the font as it was.
    const QFont fontBefore = label.Widget()->font();
    windows_test::MoveOnto(label);
    EXPECT_EQ(label.MouseCursor(), platform::Cursors::FingerPointer);
    EXPECT_EQ(label.Widget()->cursor().shape(), Qt::PointingHandCursor);
    // Leaving must restore the arrow before the next link is tried.
    windows_test::MoveOffAll(w);
    EXPECT_EQ(label.MouseCursor(), platform::Cursors::StandardPointer);
    EXPECT_EQ(label.Widget()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(label.TextColor(), link.color);
    EXPECT_EQ(label.Widget()->font(), fontBefore);
  }
}

TEST_F(HelpWindow, TheRedLinkOpensTheProductPageAndChangesNothingHere) {
  UrlCatcher browser;
  wHelp& w = HelpCommand();
  // Shows a topic other than the opening text, so a red link that reset or emptied the area would
  // be caught.
  windows_test::Click(w.StaticText5());
  windows_test::Click(w.StaticText1());
  EXPECT_EQ(browser.opened, std::vector<std::string>{sProductPageURL});
  EXPECT_EQ(w.EditField1().Text(), Bundle::HelpText("ReadMeFirstMac4.txt"));
  EXPECT_EQ(w.StaticText1().Text(), sProductPageURL);
}

TEST_F(HelpWindow, TheHelpCommandBringsTheOneWindowForwardKeepingItsTopic) {
  wHelp& first = HelpCommand();
  // A topic other than the opening one, so a window that was refilled by the second command would
  // show the difference.
  windows_test::Click(first.StaticText8());
  wHelp& again = HelpCommand();
  EXPECT_EQ(&first, &again);
  EXPECT_EQ(platform::FrontWindow(), &again);
  EXPECT_EQ(again.EditField1().Text(), Bundle::HelpText("ReadMeFirstMac7.txt"));

  again.Close();
  // Lets the closed window be deleted, so the next command makes a new one, which starts from the
  // opening text again.
  windows_test::ProcessEvents();
  wHelp& anew = HelpCommand();
  EXPECT_EQ(anew.EditField1().Text(), Bundle::HelpText("ReadMeFirstMac0.txt"));
}

TEST_F(HelpWindow, CtrlHOpensHelpFromAnyWindowAndOnlyOnce) {
  wHelp& w = HelpCommand();
  QTest::keyClick(w.HostWidget(), Qt::Key_H, Qt::ControlModifier);
  windows_test::ProcessEvents();
  // The same object as before: the shortcut pressed inside Help makes no second window.
  EXPECT_EQ(platform::LiveWindow(wHelp::kClassName), &w);
  w.Close();
  windows_test::ProcessEvents();
  // From a hint window, which has no menu bar of its own.
  platform::Window& hint = platform::ImplicitInstance<wPrintMsg>();
  // The Help window is closed by now, so one found afterwards must come from this key press.
  QTest::keyClick(hint.HostWidget(), Qt::Key_H, Qt::ControlModifier);
  windows_test::ProcessEvents();
  EXPECT_NE(platform::LiveWindow(wHelp::kClassName), nullptr);
}

TEST_F(HelpWindow, FontsFollowTheGlobalsAsTheyAreWhenTheWindowOpens) {
  // Set before the window opens, which is when the fonts are taken from the globals.
  mGlobals::sTheFont = "System";
  mGlobals::iTheFontSize = 15;
  wHelp& w = HelpCommand();
  EXPECT_EQ(w.EditField1().TextFont(), "System");
  EXPECT_EQ(w.EditField1().TextSize(), 15);
  for (const LinkCase& link : kLinkTable) {
    auto& label = w._ControlByName<platform::Label>(link.name);
    EXPECT_EQ(label.TextFont(), "System") << link.name;
    EXPECT_EQ(label.TextSize(), 15) << link.name;
  }
  mGlobals::iTheFontSize = 9;
  // Running the command again only brings the open window forward, so its text keeps size 15
  // although the global is now 9.
  HelpCommand();
  EXPECT_EQ(w.EditField1().TextSize(), 15);
}

TEST_F(HelpWindow, FilePrintWithPrintingOffShowsThePrintHintWhichActivationCloses) {
  wHelp& w = HelpCommand();
  // Returns false, yet the hint appears and the flag is set, as the next checks show.
  EXPECT_FALSE(w.HandleMenuItem("FilePrint"));
  windows_test::ProcessEvents();
  ASSERT_NE(platform::LiveWindow(wPrintMsg::kClassName), nullptr);
  EXPECT_TRUE(mGlobals::bPrintWinOpen);

  // Coming back to Help closes the hint and clears the flag; the two belong together.
  platform::testing::Activate(w);
  windows_test::ProcessEvents();
  EXPECT_EQ(platform::LiveWindow(wPrintMsg::kClassName), nullptr);
  EXPECT_FALSE(mGlobals::bPrintWinOpen);

  // With the flag clear, activation makes no hint.
  platform::testing::Activate(w);
  windows_test::ProcessEvents();
  EXPECT_EQ(platform::LiveWindow(wPrintMsg::kClassName), nullptr);
}

TEST_F(HelpWindow, FilePrintIsEnabledWhileHelpIsInFrontWhateverThePrintSetting) {
  wHelp& w = HelpCommand();
  for (bool printOK : {false, true}) {
    mGlobals::bPrintOK = printOK;
    // Disabled by hand first, so that finding it enabled proves Event_EnableMenuItems did it, with
    // printing off and with it on.
    w.FilePrint().SetEnabled(false);
    w.Event_EnableMenuItems();
    EXPECT_TRUE(w.FilePrint().Enabled());
  }
}

TEST_F(HelpWindow, CtrlPWithPrintingOnAndNoMainWindowDoesNothing) {
  // Changed from the fixture's false, so the hint of the printing-off case must not appear.
  mGlobals::bPrintOK = true;
  wHelp& w = HelpCommand();
  // The fixture starts the program without asking for a main window, so the shortcut has no page
  // to print.
  QTest::keyClick(w.HostWidget(), Qt::Key_P, Qt::ControlModifier);
  windows_test::ProcessEvents();
  EXPECT_EQ(platform::LiveWindow(wPrintMsg::kClassName), nullptr);
  EXPECT_FALSE(mGlobals::bPrintWinOpen);
}

}  // namespace

#include "help_window_tests.moc"
