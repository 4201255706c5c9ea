// Swatches, the current-color circle, the D and L keys and labels, and the hint windows.
#include <QApplication>
#include <QEnterEvent>
#include <QTest>

#include "coloring/Swatches.h"
#include "tests/coloring/ColoringTestSupport.h"

namespace {

using coloring_test::ColoringTest;
using coloring_test::HintLog;
using platform::Color;

// The center lies inside the control whatever its size, which suits swatches, circle and labels
// alike. Pending events run before returning, so the effects can be checked directly.
void Click(platform::RectControl& control) {
  QTest::mouseClick(control.Widget(), Qt::LeftButton, {}, control.Widget()->rect().center());
  QCoreApplication::processEvents();
}

TEST_F(ColoringTest, EachSwatchMakesItsColorCurrentWithItsOwnNote) {
  // The clock runs on from one click's note to the next; it must not play a queued note
  // before the test has seen it queued.
  w->Timer2().SetPeriod(3'600'000);
  for (int n = 1; n <= coloring::kSwatchCount; ++n) {
    // Cleared before each click, so a true value afterwards can only come from this swatch.
    mGlobals::bPlay = false;
    Click(w->Rectangle(n));
    // Swatches are numbered from 1 but the color table from 0, hence the n - 1.
    EXPECT_EQ(w->cSelectedColor, coloring::kSwatchColors[n - 1]) << n;
    EXPECT_EQ(w->ovlCurrentColor().FillColor(), w->cSelectedColor) << n;
    // Notes fall by two from swatch to swatch: the first gives 88, the fifth 80 and the twentieth
    // 50.
    EXPECT_EQ(mGlobals::iTone, 90 - 2 * n) << n;
    EXPECT_TRUE(mGlobals::bPlay);
  }
  EXPECT_EQ(coloring::SwatchNote(1), 88);
  EXPECT_EQ(coloring::SwatchNote(20), 50);
}

TEST_F(ColoringTest, WithSoundOffASwatchStillSetsTheNoteButQueuesNothing) {
  mGlobals::bSoundOn = false;
  Click(w->Rectangle(5));
  EXPECT_EQ(mGlobals::iTone, 80);
  EXPECT_FALSE(mGlobals::bPlay);
  // With nothing queued, the note clock must not have been started either.
  EXPECT_EQ(w->Timer2().Mode(), 0);
}

TEST_F(ColoringTest, DarkerAndLighterKeys) {
  struct Case {
    Color from;
    const char* key;
    Color to;
  };
  // D takes 5 from each channel but ends no lower than 10, so it even lifts a 0: 255, 0, 0 becomes
  // 250, 10, 10. L adds 5 and stops at 255, so 253 becomes 255. Letter case makes no difference,
  // and other keys or an empty one leave the color alone.
  const Case cases[] = {
      {{255, 0, 0}, "d", {250, 10, 10}},       {{255, 0, 0}, "D", {250, 10, 10}},
      {{10, 10, 10}, "l", {15, 15, 15}},       {{253, 0, 255}, "L", {255, 5, 255}},
      {{255, 255, 255}, "D", {250, 250, 250}}, {{12, 14, 15}, "d", {10, 10, 10}},
      {{10, 10, 10}, "D", {10, 10, 10}},       {{255, 255, 255}, "L", {255, 255, 255}},
      {{100, 150, 200}, "x", {100, 150, 200}}, {{100, 150, 200}, "", {100, 150, 200}},
  };
  mGlobals::bSoundOn = false;
  for (const Case& c : cases) {
    // The circle and the selected color are set together, as they must agree before the key as
    // well as after it.
    w->ovlCurrentColor().SetFillColor(c.from);
    w->cSelectedColor = c.from;
    EXPECT_TRUE(w->Event_KeyDown(c.key));
    EXPECT_EQ(w->ovlCurrentColor().FillColor(), c.to) << "key '" << c.key << "'";
    EXPECT_EQ(w->cSelectedColor, c.to) << "key '" << c.key << "'";
  }
}

TEST_F(ColoringTest, RepeatedKeysEndAtTheirLimits) {
  mGlobals::bSoundOn = false;
  // From white, 245 / 5 = 49 presses reach the floor of 10, and as many lead back to 255, so 60
  // presses go past the limit each way.
  for (int i = 0; i < 60; ++i) w->Event_KeyDown("D");
  EXPECT_EQ(w->cSelectedColor, (Color{10, 10, 10}));
  for (int i = 0; i < 60; ++i) w->Event_KeyDown("L");
  EXPECT_EQ(w->cSelectedColor, (Color{255, 255, 255}));
}

TEST_F(ColoringTest, KeysTypedOnTheWindowReachTheCurrentColor) {
  platform::testing::Activate(*w);
  // Goes through Qt's key events instead of calling the handler, with one key unshifted and one
  // shifted.
  QTest::keyClick(w->HostWidget(), Qt::Key_D);
  QCoreApplication::processEvents();
  EXPECT_EQ(w->cSelectedColor, (Color{250, 250, 250}));
  QTest::keyClick(w->HostWidget(), Qt::Key_L, Qt::ShiftModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(w->cSelectedColor, (Color{255, 255, 255}));
}

TEST_F(ColoringTest, EachKeyPressWithSoundOnPlaysTheNextNoteUp) {
  // Starting at 89 shows both the step and the wrap: the first key gives 90, and the next starts
  // over at 50.
  mGlobals::iTone = 89;
  w->Event_KeyDown("d");
  EXPECT_EQ(mGlobals::iTone, 90);
  EXPECT_TRUE(mGlobals::bPlay);
  w->Event_KeyDown("L");
  EXPECT_EQ(mGlobals::iTone, 50);
  w->Event_KeyDown("q");  // not a key of ours: no note
  EXPECT_EQ(mGlobals::iTone, 50);
  mGlobals::bSoundOn = false;
  w->Event_KeyDown("D");
  EXPECT_EQ(mGlobals::iTone, 50);
}

TEST_F(ColoringTest, TheKeyLabelsTurnBoldOnlyWhileThePointerIsOverThem) {
  for (platform::Label* label : {&w->StaticText1(), &w->StaticText2()}) {
    QWidget* widget = label->Widget();
    const QPointF at(3, 3);
    // The event is built and sent by hand, so the test does not depend on where the real pointer
    // is. Qt wants the position relative to the widget, the window and the screen.
    QEnterEvent enter(at, widget->mapTo(w->HostWidget(), at), widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &enter);
    EXPECT_TRUE(label->Bold()) << label->Text();
    // A click while the pointer is over the label must not end the bold state; just leaving does.
    Click(*label);
    EXPECT_TRUE(label->Bold()) << label->Text();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
    EXPECT_FALSE(label->Bold()) << label->Text();
  }
  EXPECT_FALSE(w->stCaption().Bold());
}

TEST_F(ColoringTest, TheCircleAndTheLabelsOpenTheirHintWindowsOnce) {
  struct Case {
    platform::RectControl& control;
    const char* className;
  };
  const Case cases[] = {
      {w->ovlCurrentColor(), "wCurrentColorMsg.wCurrentColorMsg"},
      {w->StaticText1(), "wDarkerMsg.wDarkerMsg"},
      {w->StaticText2(), "wLighterMsg.wLighterMsg"},
  };
  for (const Case& c : cases) {
    Click(c.control);
    // Asserted, because a null pointer here would make the comparison after the second click
    // meaningless.
    platform::Window* hint = platform::LiveWindow(c.className);
    ASSERT_NE(hint, nullptr) << c.className << " log: " << ::testing::PrintToString(HintLog());
    Click(c.control);
    EXPECT_EQ(platform::LiveWindow(c.className), hint);
  }
  // Six clicks but three entries: the second click on each control opened nothing new.
  EXPECT_EQ(HintLog(), (std::vector<std::string>{"open wCurrentColorMsg", "open wDarkerMsg",
                                                 "open wLighterMsg"}));
  EXPECT_TRUE(mGlobals::bCurrColorWinOpen && mGlobals::bDarkerWinOpen &&
              mGlobals::bLighterCWinOpen);
}

TEST_F(ColoringTest, ActivationClosesTheOpenHintWindowsInOrder) {
  // Closing in the order of opening would put wPrintMsg first in the log, so the expected order
  // cannot come about that way.
  for (int i = 3; i >= 0; --i)  // opened in the reverse order on purpose
    platform::ImplicitInstance(coloring_test::HintClasses()[i].className);
  // Drops the entries written by the opening, leaving the closings alone to compare.
  HintLog().clear();
  platform::testing::Activate(*w);
  EXPECT_EQ(HintLog(), (std::vector<std::string>{"close wCurrentColorMsg", "close wDarkerMsg",
                                                 "close wLighterMsg", "close wPrintMsg"}));
  for (const auto& h : coloring_test::HintClasses()) {
    EXPECT_FALSE(h.flag) << h.shortName;
    EXPECT_EQ(platform::LiveWindow(h.className), nullptr) << h.shortName;
  }
}

TEST_F(ColoringTest, ActivationLeavesAHintWhoseFlagIsClearAlone) {
  platform::Window& darker = platform::ImplicitInstance("wDarkerMsg.wDarkerMsg");
  // The window is still live, so this separates the two facts: activation goes by the flag, and
  // with it clear must neither log a closing nor replace the window.
  mGlobals::bDarkerWinOpen = false;  // as if it were not recorded as open
  HintLog().clear();
  platform::testing::Activate(*w);
  EXPECT_TRUE(HintLog().empty());
  EXPECT_EQ(platform::LiveWindow("wDarkerMsg.wDarkerMsg"), &darker);
}

}  // namespace
