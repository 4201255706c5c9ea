// mRandomTone, mRandomInstrument and mPlayTone against a stand-in main window that has the
// note player and the clock under their real names.
#include <gtest/gtest.h>

#include <memory>

#include "app/mGlobals.h"
#include "tests/app/AppTestSupport.h"

namespace {

constexpr const char* kMain = "wColoringPages.wColoringPages";

// Instrument 12 and mode 0 differ from the 9 and 2 that playing a tone sets, so the tests can see
// whether the controls were touched.
class StandInMain : public platform::Window {
 public:
  void CreateControls() override {
    _AddControl<platform::NotePlayer>("NotePlayer1").Instrument = 12;
    _AddControl<platform::Timer>("Timer2").ApplyDesign({.Mode = 0, .Period = 100});
  }
  platform::NotePlayer& NotePlayer1() {
    return _ControlByName<platform::NotePlayer>("NotePlayer1");
  }
  platform::Timer& Timer2() { return _ControlByName<platform::Timer>("Timer2"); }
};

class TonePlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::RegisterWindowClass(kMain, [] { return std::make_unique<StandInMain>(); });
    // Must follow the registration, which makes this instance a StandInMain; the unchecked cast
    // relies on that.
    main = &static_cast<StandInMain&>(platform::ImplicitInstance(kMain));
    mGlobals::bPlay = false;
    mGlobals::bSoundOn = true;
    mGlobals::iInstrument = 9;
  }
  // Closing the window gives the next test new controls with their starting values.
  void TearDown() override { fixture::CloseLive(kMain); }
  StandInMain* main = nullptr;
};

// Values from 50 to 89 go up by one; anything below 50 or from 90 on becomes 50. So 89 gives 90,
// and 90 wraps to 50.
TEST_F(TonePlayerTest, RandomToneStepsUpAndWrapsWithinFiftyToNinety) {
  struct Case {
    int from, to;
  };
  const Case cases[] = {{0, 50},  {49, 50}, {50, 51}, {70, 71},  {89, 90},
                        {90, 50}, {91, 50}, {-3, 50}, {1000, 50}};
  for (const Case& c : cases) {
    mGlobals::iTone = c.from;
    mGlobals::mRandomTone();
    EXPECT_EQ(mGlobals::iTone, c.to) << "from " << c.from;
  }
}

// SetUp left bPlay false and the sound on, so the flag and the timer's mode show that stepping the
// tone also queues it.
TEST_F(TonePlayerTest, RandomToneQueuesTheNote) {
  mGlobals::iTone = 60;
  mGlobals::mRandomTone();
  EXPECT_TRUE(mGlobals::bPlay);
  EXPECT_EQ(main->Timer2().Mode(), 2);
}

TEST_F(TonePlayerTest, RandomInstrumentIsAlwaysNine) {
  for (int before : {0, 1, 12, 9}) {
    mGlobals::iInstrument = before;
    mGlobals::mRandomInstrument();
    EXPECT_EQ(mGlobals::iInstrument, 9);
  }
}

TEST_F(TonePlayerTest, PlayToneQueuesOnTheMainWindowsPlayerWithSoundOn) {
  mGlobals::iInstrument = 9;
  mGlobals::mPlayTone();
  EXPECT_TRUE(mGlobals::bPlay);
  // The global instrument replaces the player's own 12.
  EXPECT_EQ(main->NotePlayer1().Instrument, 9);
  EXPECT_EQ(main->Timer2().Mode(), 2);
  EXPECT_EQ(main->Timer2().Period(), 100);
}

// Flag, instrument and timer mode must all keep their starting values, so the sound setting is
// checked before anything is changed.
TEST_F(TonePlayerTest, PlayToneDoesNothingWithSoundOff) {
  mGlobals::bSoundOn = false;
  mGlobals::mPlayTone();
  EXPECT_FALSE(mGlobals::bPlay);
  EXPECT_EQ(main->NotePlayer1().Instrument, 12);
  EXPECT_EQ(main->Timer2().Mode(), 0);
}

}  // namespace
