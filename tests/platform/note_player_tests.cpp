/*
 * Plays notes through a NotePlayer and judges pitch, delay and release from the samples that
 * AudioEngine::Render returns. A test sets Instrument, starts a note with PlayNote, renders some
 * frames and releases the note with velocity 0. The engine is shared between tests, so the fixture
 * waits for the soundfont and drains leftover sound before each one.
 */
#include <gtest/gtest.h>

#include "platform/AudioEngine.h"
#include "platform/Sound.h"
#include "tests/platform/AudioMeasure.h"
#include "tests/platform/ManualAudio.h"

using namespace platform;
using audiotest::framesOf;
using audiotest::rms;

namespace {

// Initializing this variable registers the environment before main starts the tests; googletest
// then owns it.
const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new audiotest::ManualAudioEnvironment);

class NotePlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp keeps the test body from running.
    ASSERT_TRUE(AudioEngine::WaitForSynth(30000)) << "the soundfont never finished loading";
    ASSERT_TRUE(AudioEngine::HasSoundfont()) << "needs Debian's timgm6mb-soundfont";
    audiotest::drain(2.0);
  }
  // NotePlayer is a control; outside a window it works on its own.
  NotePlayer player;
};

struct PitchCase {
  int instrument;
  int note;
};

class NotePitchTest : public NotePlayerTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(NotePitchTest, SoundsAtTheNotesFrequency) {
  const PitchCase c = GetParam();
  player.Instrument = c.instrument;
  player.PlayNote(c.note, 127);
  const auto out = AudioEngine::Render(framesOf(0.3));
  player.PlayNote(c.note, 0);
  // Past the attack, where the tone has settled.
  const auto tone = audiotest::leftChannel(out, framesOf(0.05), framesOf(0.25));
  const double expected = audiotest::midiHz(c.note);
  // A semitone is about 6 percent, so 3 percent either way rejects the neighboring notes.
  EXPECT_NEAR(audiotest::fundamentalHz(tone) / expected, 1.0, 0.03)
      << "instrument " << c.instrument << " note " << c.note << " expected " << expected << " Hz";
  EXPECT_GT(rms(out), 0.01);
}

INSTANTIATE_TEST_SUITE_P(Notes, NotePitchTest,
                         ::testing::Values(PitchCase{1, 69}, PitchCase{1, 50}, PitchCase{1, 90},
                                           PitchCase{9, 50}, PitchCase{9, 69}, PitchCase{9, 90},
                                           PitchCase{12, 60}));

TEST_F(NotePlayerTest, StartsWithinOneDeviceBuffer) {
  player.Instrument = 9;
  player.PlayNote(72, 127);
  const auto firstBuffer = AudioEngine::Render(512);
  player.PlayNote(72, 0);
  EXPECT_GT(audiotest::peak(firstBuffer), 0.01);
}

TEST_F(NotePlayerTest, VelocityZeroSilencesThatNote) {
  // The piano holds a note for seconds; compare a released note with a held one at the
  // same time after their start.
  player.Instrument = 1;
  player.PlayNote(60, 127);
  const auto held = AudioEngine::Render(framesOf(1.1));
  player.PlayNote(60, 0);
  audiotest::drain(2.0);

  player.PlayNote(60, 127);
  const auto released = AudioEngine::Render(framesOf(0.1));
  player.PlayNote(60, 0);
  // Starts 0.1 s after the note did, so 0.4 s into tail lines up with 0.5 s into held.
  const auto tail = AudioEngine::Render(framesOf(1.0));
  // Both runs must start equally loud, or comparing their later levels would mean nothing.
  EXPECT_NEAR(rms(released) / rms(held, 0, framesOf(0.1)), 1.0, 0.01);

  // 0.4 to 0.5 s after the release: at least 34 dB down; 0.9 to 1.0 s: silent.
  const double heldMid = rms(held, framesOf(0.5), framesOf(0.6));
  const double heldEnd = rms(held, framesOf(1.0), framesOf(1.1));
  ASSERT_GT(heldEnd, 0.005) << "the held note still sounds";
  EXPECT_LT(rms(tail, framesOf(0.4), framesOf(0.5)), heldMid * 0.02);
  EXPECT_LT(rms(tail, framesOf(0.9), framesOf(1.0)), heldEnd * 0.001);
}

TEST_F(NotePlayerTest, ReleaseOnlyStopsTheNamedNote) {
  player.Instrument = 1;
  player.PlayNote(60, 127);
  AudioEngine::Render(framesOf(0.1));
  player.PlayNote(61, 0);  // a note that is not sounding
  const auto out = AudioEngine::Render(framesOf(0.5));
  player.PlayNote(60, 0);
  // Measured well after the release of note 61, so a wrongly stopped note would have had time to
  // fade.
  EXPECT_GT(rms(out, framesOf(0.3), framesOf(0.5)), 0.01);
  const auto tone = audiotest::leftChannel(out, framesOf(0.1), framesOf(0.4));
  EXPECT_NEAR(audiotest::fundamentalHz(tone) / audiotest::midiHz(60), 1.0, 0.03);
}

TEST_F(NotePlayerTest, OutOfRangeArgumentsAreHarmless) {
  player.Instrument = 0;
  player.PlayNote(-5, 300);
  player.Instrument = 500;
  player.PlayNote(200, -1);
  // Notes 127 and 0 are the ends of the MIDI range, released in case the calls above were clamped
  // to them.
  player.PlayNote(127, 0);
  player.PlayNote(0, 0);
  const auto out = AudioEngine::Render(framesOf(0.1));
  EXPECT_LE(audiotest::peak(out), 1.0);
}

}  // namespace
