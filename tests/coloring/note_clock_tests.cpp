// The note clock, heard through the audio engine: a queued note sounds on the next tick
// and is silenced on the tick after.
#include <QElapsedTimer>
#include <QTimer>

#include "tests/coloring/ColoringTestSupport.h"

namespace {

using coloring_test::ColoringTest;
using coloring_test::RenderSeconds;

class NoteClockTest : public ColoringTest {
 protected:
  void SetUp() override {
    ColoringTest::SetUp();
    if (!platform::AudioEngine::WaitForSynth(20000) || !platform::AudioEngine::HasSoundfont())
      GTEST_SKIP() << "no General MIDI soundfont";
    coloring_test::QuietAudio(*w);
  }
  void Tick() { w->Timer2_Action(w->Timer2()); }
};

TEST_F(NoteClockTest, AClickSoundsItsNoteOnTheNextTickAndIsCutOffOnTheOneAfter) {
  w->RectangleN_MouseUp(w->Rectangle(13), 13);  // note 64
  EXPECT_EQ(w->NotePlayer1().Instrument, 9);
  EXPECT_TRUE(mGlobals::bPlay);
  EXPECT_EQ(w->Timer2().Mode(), 2);
  EXPECT_LT(coloring_test::Rms(RenderSeconds(0.05)), 1e-4);  // queued, not yet heard

  Tick();  // Queued -> Sounding
  EXPECT_FALSE(mGlobals::bPlay);
  EXPECT_EQ(w->Timer2().Mode(), 2);
  const std::vector<float> sounding = RenderSeconds(0.1);
  EXPECT_GT(coloring_test::Rms(sounding), 0.003);
  EXPECT_EQ(coloring_test::StrongestNote(sounding), 64);

  Tick();  // Sounding -> Idle
  EXPECT_EQ(w->Timer2().Mode(), 0);
  RenderSeconds(0.5);
  const double cut = coloring_test::Rms(RenderSeconds(0.2));

  // The same note left to ring: the cut-off one has died away much faster.
  coloring_test::QuietAudio(*w);
  w->NotePlayer1().PlayNote(64, 127);
  RenderSeconds(0.1 + 0.5);
  const double ringing = coloring_test::Rms(RenderSeconds(0.2));
  EXPECT_LT(cut, 0.5 * ringing);
  w->NotePlayer1().PlayNote(64, 0);
}

TEST_F(NoteClockTest, TwoNotesQueuedBeforeATickSoundOnlyTheLatest) {
  mGlobals::iTone = 57;
  mGlobals::mPlayTone();
  mGlobals::iTone = 71;
  mGlobals::mPlayTone();
  Tick();
  const std::vector<float> heard = RenderSeconds(0.12);
  EXPECT_EQ(coloring_test::StrongestNote(heard), 71);
  EXPECT_LT(coloring_test::ToneLevel(heard, coloring_test::NoteHz(57)),
            0.1 * coloring_test::ToneLevel(heard, coloring_test::NoteHz(71)));
  Tick();
}

TEST_F(NoteClockTest, SoundSwitchedOffBeforeTheTickPlaysNothing) {
  mGlobals::iTone = 66;
  mGlobals::mPlayTone();
  mGlobals::bSoundOn = false;
  Tick();
  EXPECT_FALSE(mGlobals::bPlay);
  EXPECT_EQ(w->Timer2().Mode(), 2);
  EXPECT_LT(coloring_test::Rms(RenderSeconds(0.2)), 1e-4);
  Tick();
  EXPECT_EQ(w->Timer2().Mode(), 0);
}

TEST_F(NoteClockTest, ANoteQueuedWhileSoundingIsPlayedInsteadOfTheSilence) {
  mGlobals::iTone = 60;
  mGlobals::mPlayTone();
  Tick();
  RenderSeconds(0.05);
  mGlobals::iTone = 75;
  mGlobals::mPlayTone();
  Tick();  // plays 75 rather than silencing
  EXPECT_EQ(w->Timer2().Mode(), 2);
  RenderSeconds(0.03);
  EXPECT_EQ(coloring_test::StrongestNote(RenderSeconds(0.1)), 75);
  Tick();
  EXPECT_EQ(w->Timer2().Mode(), 0);
}

// The silencing tick lets the desktop run between notes; a click handled then queues its
// note, and the clock must stay on for it.
TEST_F(ColoringTest, ANoteQueuedDuringTheSilencingIsNotLost) {
  mGlobals::iTone = 60;
  mGlobals::mPlayTone();
  w->Timer2_Action(w->Timer2());  // sounding
  QTimer click;
  click.setSingleShot(true);
  click.setInterval(0);
  QObject::connect(&click, &QTimer::timeout, [this] { w->RectangleN_MouseUp(w->Rectangle(5), 5); });
  click.start();
  w->Timer2_Action(w->Timer2());  // silencing, with the click in between
  EXPECT_TRUE(mGlobals::bPlay);
  EXPECT_EQ(mGlobals::iTone, 80);
  EXPECT_EQ(w->Timer2().Mode(), 2);
  w->Timer2_Action(w->Timer2());  // plays it
  EXPECT_FALSE(mGlobals::bPlay);
}

TEST_F(NoteClockTest, TheRealTimerTicksWhileTheEventLoopRuns) {
  w->RectangleN_MouseUp(w->Rectangle(10), 10);  // note 70
  // Two periods and a little: played, then silenced, then the clock rests.
  QElapsedTimer clock;
  clock.start();
  while (w->Timer2().Mode() != 0 && clock.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(w->Timer2().Mode(), 0);
  EXPECT_FALSE(mGlobals::bPlay);
}

// A held D repeats every 40 ms or so: each press queues a note, and the running clock
// plays one on its ticks instead of waiting for the presses to stop. A note taken less
// than 90 ms after its press cannot come from a count restarted by that press. Runs until
// five such notes (a loaded machine only makes it take longer).
TEST_F(ColoringTest, PressesFasterThanTheClockSoundANoteOnEveryTick) {
  int played = 0, presses = 0;
  QElapsedTimer clock;
  clock.start();
  while (played < 5 && clock.elapsed() < 30000) {
    w->Event_KeyDown("d");
    ++presses;
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 40) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!mGlobals::bPlay && wait.elapsed() < 90) ++played;  // a tick took the press's note
  }
  const qint64 ran = clock.elapsed();
  EXPECT_EQ(w->Timer2().Mode(), 2);
  EXPECT_GE(played, 5) << presses << " presses in " << ran << " ms";
  EXPECT_LE(played, ran / 100 + 1) << presses << " presses in " << ran << " ms";
}

}  // namespace
