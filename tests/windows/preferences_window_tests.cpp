/*
 * Checks the preferences window against the globals bSoundOn and bPrintOK, which its two boxes
 * show on opening and write when clicked. The tests open it with the application's own command and
 * then compare boxes and globals in both directions. TearDown puts sound on and printing off,
 * while SetUp leaves both alone, so the first test can still see their start-up values.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "app/App.h"
#include "app/mGlobals.h"
#include "tests/windows/WindowsTestSupport.h"
#include "windows/wPreferences.h"

namespace {

using windows_test::Rgb;

class PreferencesWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    windows_test::CloseAllWindows();
    mGlobals::sTheFont = "Geneva";
  }
  void TearDown() override {
    windows_test::CloseAllWindows();
    mGlobals::bSoundOn = true;
    mGlobals::bPrintOK = false;
  }
  // Runs the command and then finds the window by class name, so the command itself has to have
  // opened it. The checks are EXPECT because ASSERT works only in functions that return void.
  wPreferences& PreferencesCommand() {
    EXPECT_FALSE(app::TheApp()._EditPreferences_Action());
    windows_test::ProcessEvents();
    // The cast gives null both when there is no window and when it has another type, so one check
    // covers both.
    auto* w = dynamic_cast<wPreferences*>(platform::LiveWindow(wPreferences::kClassName));
    EXPECT_NE(w, nullptr);
    return *w;
  }
  windows_test::Bundle& bundle = windows_test::StartProgram();
};

// Runs first: nothing has touched the flags since start-up.
TEST_F(PreferencesWindow, AFirstOpeningShowsSoundOnAndPrintingOff) {
  wPreferences& w = PreferencesCommand();
  EXPECT_TRUE(w.CheckBox1().Value());
  EXPECT_FALSE(w.CheckBox2().Value());
}

TEST_F(PreferencesWindow, ShowsTwoBoxesBesideARedStripe) {
  wPreferences& w = PreferencesCommand();
  EXPECT_EQ(w.Title(), "Preferences");
  EXPECT_EQ(w.ContentWidget()->width(), 320);
  EXPECT_EQ(w.ContentWidget()->height(), 100);
  EXPECT_EQ(w.MenuBar(), nullptr);
  EXPECT_EQ(w.CheckBox1().Caption(), "Sound");
  EXPECT_EQ(w.CheckBox2().Caption(), "Enable Printing");
  EXPECT_EQ(w.CheckBox1().Left(), 122);
  EXPECT_EQ(w.CheckBox1().Top(), 19);
  EXPECT_EQ(w.CheckBox2().Left(), 122);
  EXPECT_EQ(w.CheckBox2().Top(), 55);
  EXPECT_EQ(w.CheckBox2().Width(), 153);

  windows_test::Snapshot shot(w);
  // Red at columns 0 and 43 and white at 44 make the stripe exactly 44 pixels wide. The rows are
  // the top, the middle and the bottom of the 100 pixel height.
  for (int y : {0, 50, 99}) {
    EXPECT_EQ(shot.At(0, y), (Rgb{255, 0, 0})) << y;
    EXPECT_EQ(shot.At(43, y), (Rgb{255, 0, 0})) << y;
    EXPECT_EQ(shot.At(44, y), (Rgb{255, 255, 255})) << y;
  }
}

TEST_F(PreferencesWindow, OpenShowsTheFlagsAndLeavesThemAsTheyWere) {
  for (auto [sound, print] :
       {std::pair{true, false}, {false, true}, {false, false}, {true, true}}) {
    SCOPED_TRACE(::testing::Message() << "sound " << sound << " print " << print);
    mGlobals::bSoundOn = sound;
    mGlobals::bPrintOK = print;
    wPreferences& w = PreferencesCommand();
    EXPECT_EQ(w.CheckBox1().Value(), sound);
    EXPECT_EQ(w.CheckBox2().Value(), print);
    // Read again because filling in the boxes must not write anything back to the globals.
    EXPECT_EQ(mGlobals::bSoundOn, sound);
    EXPECT_EQ(mGlobals::bPrintOK, print);
    // Closed so that the next pass builds a new window from the new values. One still open would
    // only come forward.
    w.Close();
    windows_test::ProcessEvents();
  }
}

// Both globals are read after each click, so a box that writes the wrong one is caught. Sound and
// printing go from on, off to off, off, then off, on, then on, on.
TEST_F(PreferencesWindow, EachBoxClickedWritesOnlyItsOwnFlag) {
  mGlobals::bSoundOn = true;
  mGlobals::bPrintOK = false;
  wPreferences& w = PreferencesCommand();
  windows_test::Click(w.CheckBox1());
  EXPECT_FALSE(mGlobals::bSoundOn);
  EXPECT_FALSE(mGlobals::bPrintOK);
  windows_test::Click(w.CheckBox2());
  EXPECT_FALSE(mGlobals::bSoundOn);
  EXPECT_TRUE(mGlobals::bPrintOK);
  windows_test::Click(w.CheckBox1());
  EXPECT_TRUE(mGlobals::bSoundOn);
  EXPECT_TRUE(mGlobals::bPrintOK);
}

TEST_F(PreferencesWindow, ReopeningShowsTheValuesChosenBefore) {
  mGlobals::bSoundOn = true;
  mGlobals::bPrintOK = false;
  wPreferences& w = PreferencesCommand();
  windows_test::Click(w.CheckBox1());
  windows_test::Click(w.CheckBox2());
  w.Close();
  windows_test::ProcessEvents();
  // The first window is gone, so the new one can only have these values from the globals.
  wPreferences& anew = PreferencesCommand();
  EXPECT_FALSE(anew.CheckBox1().Value());
  EXPECT_TRUE(anew.CheckBox2().Value());
}

TEST_F(PreferencesWindow, ASecondCommandBringsTheOneWindowForward) {
  wPreferences& w = PreferencesCommand();
  windows_test::Click(w.CheckBox2());
  wPreferences& again = PreferencesCommand();
  EXPECT_EQ(&w, &again);
  EXPECT_EQ(platform::FrontWindow(), &again);
  EXPECT_TRUE(again.CheckBox2().Value());
}

}  // namespace
