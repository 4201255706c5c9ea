#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "platform/Testing.h"
#include "platform/Timer.h"
#include "tests/platform/UiTestSupport.h"

using platform::Timer;

namespace {

// Runs the event loop until `done` holds or `ms` have passed; true when it held.
template <class F>
bool RunUntil(F done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QTest::qWait(5);
  return done();
}

TEST(Timer, RepeatingModeCallsActionEveryPeriod) {
  Timer t;
  int ticks = 0;
  t.Action = [&](Timer& sender) {
    EXPECT_EQ(&sender, &t);
    ++ticks;
  };
  t.ApplyDesign({.Mode = 2, .Period = 10});
  EXPECT_TRUE(RunUntil([&] { return ticks >= 4; }, 5000));
  EXPECT_EQ(t.Mode(), 2);
}

TEST(Timer, SingleShotModeCallsActionOnceThenIsOff) {
  Timer t;
  int ticks = 0;
  t.Action = [&](Timer&) { ++ticks; };
  t.ApplyDesign({.Mode = 1, .Period = 10});
  ASSERT_TRUE(RunUntil([&] { return ticks >= 1; }, 5000));
  QTest::qWait(100);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(t.Mode(), 0);
}

TEST(Timer, OffModeNeverCalls) {
  Timer t;
  int ticks = 0;
  t.Action = [&](Timer&) { ++ticks; };
  t.ApplyDesign({.Mode = 0, .Period = 5});
  QTest::qWait(100);
  EXPECT_EQ(ticks, 0);
  // Switched on and off again from its own Action, as a note clock does.
  t.Action = [&](Timer& self) {
    ++ticks;
    self.SetMode(0);
  };
  t.SetMode(2);
  ASSERT_TRUE(RunUntil([&] { return ticks >= 1; }, 5000));
  QTest::qWait(100);
  EXPECT_EQ(ticks, 1);
}

TEST(Timer, SettingThePeriodRestartsTheCount) {
  Timer t;
  int ticks = 0;
  t.Action = [&](Timer&) { ++ticks; };
  t.ApplyDesign({.Mode = 2, .Period = 400});
  // Restarted every 50 ms, a 400 ms period never comes round.
  for (int i = 0; i < 12; ++i) {
    QTest::qWait(50);
    t.SetPeriod(400);
  }
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(t.Period(), 400);
}

// A note clock is set to repeating on every click. Set every 40 ms, it must still tick:
// a tick less than 100 ms after the last setting cannot come from a count restarted by it.
// Runs until five such ticks (a loaded machine only makes it take longer).
TEST(Timer, SettingTheModeItAlreadyHasKeepsTheCount) {
  Timer t;
  QElapsedTimer clock, sinceSet;
  int ticks = 0, early = 0;
  t.Action = [&](Timer&) {
    ++ticks;
    if (sinceSet.elapsed() < 90) ++early;
  };
  t.ApplyDesign({.Mode = 0, .Period = 100});
  clock.start();
  while (early < 5 && clock.elapsed() < 30000) {
    t.SetMode(2);
    sinceSet.start();
    QTest::qWait(40);
  }
  const qint64 ran = clock.elapsed();
  EXPECT_GE(early, 5) << ticks << " ticks in " << ran << " ms";
  EXPECT_LE(ticks, ran / 100 + 1) << "in " << ran << " ms";  // never faster than its period
  EXPECT_EQ(t.Mode(), 2);
}

// Off and on again does restart: the clock of a new note starts from the click.
TEST(Timer, SwitchedOffAndOnItCountsFromNow) {
  Timer t;
  int ticks = 0;
  t.Action = [&](Timer&) { ++ticks; };
  t.ApplyDesign({.Mode = 2, .Period = 400});
  for (int i = 0; i < 12; ++i) {
    QTest::qWait(50);
    t.SetMode(0);
    t.SetMode(2);
  }
  EXPECT_EQ(ticks, 0);
}

TEST(Timer, TimerOfAClosedWindowStops) {
  ui_test::ScriptedApp app;
  platform::RegisterApplication(&app);
  int ticks = 0;
  std::string cls =
      ui_test::RegisterScripted("wClock", {.createControls = [&](platform::Window& w) {
                                  auto& t = w._AddControl<Timer>("Timer2");
                                  t.ApplyDesign({.Mode = 2, .Period = 5});
                                  t.Action = [&](Timer&) { ++ticks; };
                                }});
  platform::Window& w = platform::ImplicitInstance(cls);
  ASSERT_TRUE(RunUntil([&] { return ticks >= 1; }, 5000));
  w.Close();
  int atClose = ticks;
  QTest::qWait(60);
  EXPECT_EQ(ticks, atClose);
  ui_test::Settle();
  platform::RegisterApplication(nullptr);
}

}  // namespace
