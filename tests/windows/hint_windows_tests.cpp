/*
 * Puts four small message windows through one shared set of checks, then looks at how they behave
 * beside the help window. Each parameterized test picks a table row by index, opens that row's
 * window, and reads back its widgets, its flag in mGlobals or the audio it produced. Windows,
 * flags and sound belong to the whole process, so the fixture resets them before and after each
 * test.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/mGlobals.h"
#include "pages/PictureItems.h"
#include "platform/Speech.h"
#include "platform/Testing.h"
#include "tests/windows/WindowsTestSupport.h"
#include "windows/HintWindow.h"
#include "windows/wCurrentColorMsg.h"
#include "windows/wDarkerMsg.h"
#include "windows/wHelp.h"
#include "windows/wLighterMsg.h"
#include "windows/wPrintMsg.h"

namespace {

// What one window should look and sound like. The shown text and the spoken text are separate
// fields because they differ for the print window, whose label has "Ctrl+H" where the speech says
// "press control plus H".
struct HintCase {
  const char* className;
  std::function<HintWindow&()> show;  // what the window's openers do
  std::string text;
  int labelTop, labelHeight;
  // Points at the global itself, so a test reads its live value and can tell the rows apart by
  // address.
  bool* flag;
  std::string spoken;
  bool hasMenuBar;
};

// Returns the base type so that four different window classes fit the one function signature in
// the table.
template <class W>
HintWindow& ShowHint() {
  W& w = platform::ImplicitInstance<W>();
  w.Show();
  return w;
}

// Built on the first call and kept for the whole run, so references to its rows stay valid. The
// position of a row is the test parameter.
const std::vector<HintCase>& Hints() {
  static const std::vector<HintCase> cases = {
      {wCurrentColorMsg::kClassName, &ShowHint<wCurrentColorMsg>,
       "This circle displays the currently selected color.", 36, 22, &mGlobals::bCurrColorWinOpen,
       "This circle displays the currently selected color.", true},
      {wDarkerMsg::kClassName, &ShowHint<wDarkerMsg>,
       "Tap the D key on your keyboard to DARKEN the currently selected color.", 27, 44,
       &mGlobals::bDarkerWinOpen,
       "Tap the D key on your keyboard to DARKEN the currently selected color.", true},
      {wLighterMsg::kClassName, &ShowHint<wLighterMsg>,
       "Tap the L key on your keyboard to LIGHTEN the currently selected color.", 27, 44,
       &mGlobals::bLighterCWinOpen,
       "Tap the L key on your keyboard to LIGHTEN the currently selected color.", true},
      {wPrintMsg::kClassName, &ShowHint<wPrintMsg>,
       "Printing has not been enabled.  Ctrl+H for more info.", 27, 44, &mGlobals::bPrintWinOpen,
       "Printing has not been enabled.  Press control plus H for more info.", false},
  };
  return cases;
}

// Holds the same flags as the table. A new window's flag has to be added here too, or the fixture
// will not clear it and the test for stray flags will not look at it.
bool* const kAllFlags[] = {&mGlobals::bCurrColorWinOpen, &mGlobals::bDarkerWinOpen,
                           &mGlobals::bLighterCWinOpen, &mGlobals::bPrintWinOpen};

// Seconds in which a capture is voiced, counted in 10 ms steps. The synthesizer carries a
// little state from one text to the next, so the same text never comes out sample for
// sample the same, and a slow machine may leave gaps in the mix; the voiced time of a text
// stays the same.
double VoicedSeconds(const std::vector<float>& samples) {
  // 441 frames of two interleaved samples are 882 floats, which is 10 ms at 44100 frames a second.
  constexpr size_t kStep = 441 * 2;  // 10 ms of stereo
  int voiced = 0;
  // An incomplete last step is dropped: 2000 samples give steps at 0 and 882, and the remaining
  // 236 are ignored. A capture shorter than one step counts as 0 seconds.
  for (size_t i = 0; i + kStep <= samples.size(); i += kStep) {
    double energy = 0;
    for (size_t j = i; j < i + kStep; ++j) energy += double(samples[j]) * samples[j];
    // This is the root mean square over the step, so a single click does not count as voice: one
    // sample of 0.2 among zeros gives about 0.007, below the limit.
    if (std::sqrt(energy / kStep) > 0.01) ++voiced;
  }
  return voiced * 0.01;
}

class HintWindows : public ::testing::TestWithParam<size_t> {
 protected:
  void SetUp() override {
    windows_test::CloseAllWindows();
    // Cleared after the windows are closed, so that nothing done to a flag during closing survives
    // into the test.
    for (bool* flag : kAllFlags) *flag = false;
    mGlobals::sTheFont = "Geneva";
    // Speech is expected only while both this and bSpeechAvailable are true. Some tests switch
    // them off, so they are set again for each test.
    mGlobals::bSoundOn = true;
    mGlobals::bSpeechAvailable = true;
    mGlobals::bPrintOK = false;
    windows_test::Hush();
  }
  void TearDown() override {
    windows_test::CloseAllWindows();
    for (bool* flag : kAllFlags) *flag = false;
    windows_test::Hush();
  }
  const HintCase& Hint() const { return Hints()[GetParam()]; }
  // Initialized while the fixture is constructed, so the program has been started before SetUp
  // closes windows and sets the globals.
  windows_test::Bundle& bundle = windows_test::StartProgram();
};

TEST_P(HintWindows, OpensSmallWithoutTitleOrCloseBoxWithTheBearTheSentenceAndOK) {
  HintWindow& w = Hint().show();
  windows_test::ProcessEvents();
  EXPECT_EQ(w.ContentWidget()->width(), 470);
  EXPECT_EQ(w.ContentWidget()->height(), 120);
  EXPECT_EQ(w.Title(), "");
  const Qt::WindowFlags flags = w.HostWidget()->windowFlags();
  EXPECT_TRUE(flags & Qt::FramelessWindowHint);
  // Equal minimum and maximum sizes mean that the window cannot be resized.
  EXPECT_EQ(w.HostWidget()->minimumSize(), w.HostWidget()->maximumSize());

  EXPECT_EQ(w.Canvas1().Backdrop(), pages::bear());
  EXPECT_EQ(w.Canvas1().Left(), 2);
  EXPECT_EQ(w.Canvas1().Top(), 7);
  EXPECT_EQ(w.Canvas1().Width(), 118);
  EXPECT_EQ(w.Canvas1().Height(), 107);

  EXPECT_EQ(w.StaticText1().Text(), Hint().text);
  EXPECT_EQ(w.StaticText1().TextFont(), "Geneva");
  EXPECT_EQ(w.StaticText1().TextSize(), 12);
  EXPECT_EQ(w.StaticText1().Left(), 124);
  EXPECT_EQ(w.StaticText1().Top(), Hint().labelTop);
  EXPECT_EQ(w.StaticText1().Width(), 337);
  EXPECT_EQ(w.StaticText1().Height(), Hint().labelHeight);

  EXPECT_EQ(w.PushButton1().Caption(), "OK");
  EXPECT_EQ(w.PushButton1().Left(), 344);
  EXPECT_EQ(w.PushButton1().Top(), 84);
  EXPECT_EQ(w.PushButton1().Width(), 80);
  EXPECT_EQ(w.PushButton1().Height(), 20);

  EXPECT_EQ(w.MenuBar(), Hint().hasMenuBar ? &app::MenuBar1() : nullptr);
}

TEST_P(HintWindows, OpeningSetsItsFlagAndOnlyItsFlag) {
  Hint().show();
  // Comparing the addresses gives the expected value: true for the row's own flag, false for the
  // others.
  for (bool* flag : kAllFlags) EXPECT_EQ(*flag, flag == Hint().flag);
}

TEST_P(HintWindows, SpeaksItsTextWhenItOpensWithSoundOn) {
  Hint().show();
  const std::vector<float> heard = windows_test::RenderSpeech();
  // Checked first because two silent captures would both have 0 voiced seconds and pass the
  // comparison below.
  ASSERT_GT(windows_test::Peak(heard), 0.05f) << "nothing was spoken";

  platform::Speak(Hint().spoken, true);
  const std::vector<float> expected = windows_test::RenderSpeech();
  // The tolerance of 0.05 s is five steps of 10 ms.
  EXPECT_NEAR(VoicedSeconds(heard), VoicedSeconds(expected), 0.05) << "spoke something else";
}

TEST_P(HintWindows, ShowingItAgainWhileOpenSpeaksNothingAndKeepsTheFlag) {
  HintWindow& w = Hint().show();
  // Discards the sentence from the first opening, so the capture below holds only what the second
  // one adds.
  windows_test::Hush();
  HintWindow& again = Hint().show();
  EXPECT_EQ(&w, &again);
  EXPECT_TRUE(*Hint().flag);
  EXPECT_LT(windows_test::Peak(windows_test::RenderSpeech(2)), 1e-4f);
}

TEST_P(HintWindows, OpensSilentlyWithSoundOffOrNoSpeechButStillSetsItsFlag) {
  for (auto [soundOn, speech] : {std::pair{false, true}, {true, false}, {false, false}}) {
    SCOPED_TRACE(::testing::Message() << "sound " << soundOn << " speech " << speech);
    mGlobals::bSoundOn = soundOn;
    mGlobals::bSpeechAvailable = speech;
    HintWindow& w = Hint().show();
    EXPECT_TRUE(*Hint().flag);
    EXPECT_LT(windows_test::Peak(windows_test::RenderSpeech(2)), 1e-4f);
    // The window must be closed before the next pass. One that is still open says nothing when
    // shown again, whatever the switches are, and its flag would already be set.
    w.PushButton1_Action(w.PushButton1());
    windows_test::ProcessEvents();
  }
}

TEST_P(HintWindows, OKClearsTheFlagAndClosesAndTheNextOpenerMakesANewOneThatSpeaks) {
  HintWindow& w = Hint().show();
  windows_test::Hush();
  windows_test::Click(w.PushButton1());
  windows_test::ProcessEvents();
  EXPECT_FALSE(*Hint().flag);
  // Looks the window up by class name, since the reference from before the click is not to be used
  // once the window has closed.
  EXPECT_EQ(platform::LiveWindow(Hint().className), nullptr);

  Hint().show();
  EXPECT_TRUE(*Hint().flag);
  EXPECT_GT(windows_test::Peak(windows_test::RenderSpeech()), 0.05f);
}

TEST_P(HintWindows, ReturnPressesOK) {
  HintWindow& w = Hint().show();
  windows_test::ProcessEvents();
  // The key goes to the host widget and not to the button, so it has to reach OK by way of the
  // window.
  QTest::keyClick(w.HostWidget(), Qt::Key_Return);
  windows_test::ProcessEvents();
  EXPECT_FALSE(*Hint().flag);
  EXPECT_EQ(platform::LiveWindow(Hint().className), nullptr);
}

TEST_P(HintWindows, KeepsFileQuitAvailableWhileInFront) {
  HintWindow& w = Hint().show();
  // Disabled first, so the check passes only if the window's own event enables it again.
  app::FileQuit().SetEnabled(false);
  w.Event_EnableMenuItems();
  EXPECT_TRUE(app::FileQuit().Enabled());
}

// The end of the range is excluded, giving indices 0 to 3, one for each row. A fifth row needs the
// end raised to 5.
INSTANTIATE_TEST_SUITE_P(EachHint, HintWindows, ::testing::Range<size_t>(0, 4),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           std::string name = Hints()[info.param].className;
                           // Test names may not contain a dot, so the name is cut at the first
                           // one: "a.b" becomes "a". A name without a dot is kept whole.
                           return name.substr(0, name.find('.'));
                         });

// Reuses the setup and teardown only. These tests run without a parameter, so they must not call
// Hint().
class HintsAndHelp : public HintWindows {};

TEST_F(HintsAndHelp, HelpComingForwardClosesOnlyThePrintHint) {
  mGlobals::bSoundOn = false;
  for (const HintCase& hint : Hints()) hint.show();
  wHelp& help = platform::ImplicitInstance<wHelp>();
  platform::testing::Activate(help);
  windows_test::ProcessEvents();
  EXPECT_EQ(platform::LiveWindow(wPrintMsg::kClassName), nullptr);
  EXPECT_FALSE(mGlobals::bPrintWinOpen);
  for (const HintCase& hint : Hints()) {
    if (hint.flag == &mGlobals::bPrintWinOpen) continue;
    EXPECT_NE(platform::LiveWindow(hint.className), nullptr) << hint.className;
    EXPECT_TRUE(*hint.flag) << hint.className;
  }
}

// The two sentences differ only in how the shortcut is put, so a clear gap in voiced time shows
// that the label was not what was read out. Either one may be the longer.
TEST_F(HintsAndHelp, ThePrintHintSaysTheShortcutInWordsNotAsItsLabelShowsIt) {
  ShowHint<wPrintMsg>();
  const double heard = VoicedSeconds(windows_test::RenderSpeech());
  platform::Speak("Printing has not been enabled.  Ctrl+H for more info.", true);
  const double label = VoicedSeconds(windows_test::RenderSpeech());
  EXPECT_GT(std::fabs(heard - label), 0.2);
}

// Guards against closing code that reaches the print window through its implicit instance and so
// opens a new one. Sound stays on, so that such a window would also be heard.
TEST_F(HintsAndHelp, AfterOKHelpComingForwardOpensAndSpeaksNothing) {
  HintWindow& print = ShowHint<wPrintMsg>();
  windows_test::Hush();
  windows_test::Click(print.PushButton1());
  windows_test::ProcessEvents();
  wHelp& help = platform::ImplicitInstance<wHelp>();
  platform::testing::Activate(help);
  windows_test::ProcessEvents();
  EXPECT_EQ(platform::LiveWindow(wPrintMsg::kClassName), nullptr);
  EXPECT_LT(windows_test::Peak(windows_test::RenderSpeech(2)), 1e-4f);
}

}  // namespace
