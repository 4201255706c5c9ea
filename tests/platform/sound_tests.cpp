/*
 * Plays sounds into an engine that has no device: the tests pull frames with AudioEngine::Render
 * and compare the interleaved stereo floats with the samples that went in. The engine is one for
 * the whole process, so leftovers are drained before each measurement. IsPlaying follows the wall
 * clock while the mixed output follows the frames rendered, and the tests check the two
 * separately.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/AudioEngine.h"
#include "platform/Sound.h"
#include "tests/platform/AudioMeasure.h"
#include "tests/platform/ManualAudio.h"

using namespace platform;
using audiotest::framesOf;
using audiotest::rms;
using audiotest::sine;

namespace {

// Registered while statics are initialized, before the tests run. GoogleTest owns the environment;
// the variable exists only to make the call happen.
const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new audiotest::ManualAudioEnvironment);

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(AudioEngine::IsStarted());
    // A voice left over from an earlier test would be added to the output measured next.
    audiotest::drain();
  }
};

TEST_F(SoundTest, PlaysItsSamplesToTheEndThenSilence) {
  const auto samples = sine(440, 0.3, 0.5f);
  SoundPtr sound = Sound::FromSamples(samples);
  EXPECT_NEAR(sound->LengthSeconds(), 0.3, 1e-4);
  sound->Play();
  const auto out = AudioEngine::Render(framesOf(0.5));

  // Counts floats, not frames. Rendering 0.5 s of a 0.3 s sound leaves 0.2 s after index n that
  // must be silent.
  const size_t n = samples.size();
  double maxError = 0;
  for (size_t i = 0; i < n; ++i)
    maxError = std::max(maxError, double{std::fabs(out[i] - samples[i])});
  EXPECT_LT(maxError, 1e-5) << "volume 100 plays the samples unchanged";
  EXPECT_LT(audiotest::peak(std::vector<float>(out.begin() + n, out.end())), 1e-6);
}

TEST_F(SoundTest, IsPlayingFollowsTheWallClockWithoutAnyMixing) {
  SoundPtr sound = Sound::FromSamples(sine(440, 0.3, 0.5f));
  EXPECT_FALSE(sound->IsPlaying());
  const auto start = std::chrono::steady_clock::now();
  sound->Play();
  EXPECT_TRUE(sound->IsPlaying());
  // Nothing is rendered here: a handler that waits on IsPlaying must still get out.
  while (sound->IsPlaying()) {
    // Turns an IsPlaying that never ends into a failure instead of a hang.
    ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Allows 5 ms under the 0.3 s length. The upper bound is loose because sleeps overrun on a busy
  // machine.
  EXPECT_GE(elapsed, 0.295);
  EXPECT_LT(elapsed, 1.5);
}

TEST_F(SoundTest, StopSilencesAndEndsIsPlaying) {
  SoundPtr sound = Sound::FromSamples(sine(440, 1.0, 0.5f));
  sound->Play();
  const auto before = AudioEngine::Render(framesOf(0.1));
  sound->Stop();
  EXPECT_FALSE(sound->IsPlaying());
  const auto after = AudioEngine::Render(framesOf(0.1));
  // A sine of amplitude 0.5 has an RMS of about 0.354, so 0.3 shows that it really was playing.
  EXPECT_GT(rms(before), 0.3);
  EXPECT_LT(audiotest::peak(after), 1e-6);
}

TEST_F(SoundTest, PlayAgainRestartsFromTheBeginning) {
  // A rising ramp shows where in the sound the mixer is.
  std::vector<float> ramp(framesOf(1.0) * 2);
  // The integer division i / 2 gives both channels of a frame the same value, climbing from 0 to
  // just under 1.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i / 2) / framesOf(1.0);
  SoundPtr sound = Sound::FromSamples(ramp);
  sound->Play();
  AudioEngine::Render(framesOf(0.5));
  sound->Play();
  const auto out = AudioEngine::Render(framesOf(0.1));
  // Had the sound gone on from where it was, this sample would be about 0.5 instead of 0.
  EXPECT_NEAR(out[0], ramp[0], 1e-6);
  EXPECT_NEAR(out[2000], ramp[2000], 1e-6);
  // One voice restarted, not a second voice added on top of the first.
  const auto rest = AudioEngine::Render(framesOf(0.9));
  // 0.1 s and 0.9 s make up exactly the whole sound, so the last float rendered is the last of the
  // ramp.
  EXPECT_NEAR(rest.back(), ramp.back(), 1e-4);
  EXPECT_LT(audiotest::peak(AudioEngine::Render(framesOf(0.2))), 1e-6);
}

struct VolumeCase {
  int volume;
  // What Volume reports once the setting is held to 0 to 100: 150 reads back as 100 and -7 as 0.
  int expectedVolume;
  // Expected factor on the samples, (volume / 100) squared: 90 gives 0.81.
  double gain;
};

class SoundVolumeTest : public SoundTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(SoundVolumeTest, LevelFollowsTheSquareOfTheVolume) {
  const VolumeCase c = GetParam();
  SoundPtr sound = Sound::FromSamples(sine(440, 0.2, 0.5f));
  EXPECT_EQ(sound->Volume(), 100);
  sound->SetVolume(c.volume);
  EXPECT_EQ(sound->Volume(), c.expectedVolume);
  sound->Play();
  const auto out = AudioEngine::Render(framesOf(0.2));
  // Dividing by the RMS of the unscaled sine, about 0.354, leaves the gain alone.
  EXPECT_NEAR(rms(out) / (0.5 / std::sqrt(2.0)), c.gain, 0.005);
}

INSTANTIATE_TEST_SUITE_P(Volumes, SoundVolumeTest,
                         ::testing::Values(VolumeCase{100, 100, 1.0}, VolumeCase{90, 90, 0.81},
                                           VolumeCase{50, 50, 0.25}, VolumeCase{0, 0, 0.0},
                                           VolumeCase{150, 100, 1.0}, VolumeCase{-7, 0, 0.0}));

TEST_F(SoundTest, VolumeChangeTakesHoldWhilePlaying) {
  SoundPtr sound = Sound::FromSamples(sine(440, 1.0, 0.5f));
  sound->Play();
  const auto loud = AudioEngine::Render(framesOf(0.2));
  sound->SetVolume(50);
  AudioEngine::Render(512);  // the change is picked up at the next block
  const auto soft = AudioEngine::Render(framesOf(0.2));
  // Each 0.2 s window holds 88 whole cycles of 440 Hz, so the two RMS values compare fairly
  // wherever the second window starts.
  EXPECT_NEAR(rms(soft) / rms(loud), 0.25, 0.01);
}

TEST_F(SoundTest, SeveralSoundsMixIntoOneOutput) {
  const auto a = sine(440, 0.3, 0.3f);
  const auto b = sine(660, 0.3, 0.3f);
  SoundPtr first = Sound::FromSamples(a);
  SoundPtr second = Sound::FromSamples(b);
  first->Play();
  second->Play();
  EXPECT_TRUE(first->IsPlaying());
  EXPECT_TRUE(second->IsPlaying());
  const auto out = AudioEngine::Render(framesOf(0.3));
  double maxError = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    // Two amplitudes of 0.3 never pass 0.6, so no clipping gets in and the output must be the
    // plain sum.
    maxError = std::max(maxError, double{std::fabs(out[i] - (a[i] + b[i]))});
  }
  EXPECT_LT(maxError, 1e-5);
}

TEST_F(SoundTest, LoudSumIsClippedNotWrapped) {
  // Both sines are in phase and add up to 1.8 at the peaks, well over the limit of 1.0.
  SoundPtr first = Sound::FromSamples(sine(440, 0.2, 0.9f));
  SoundPtr second = Sound::FromSamples(sine(440, 0.2, 0.9f));
  first->Play();
  second->Play();
  const auto out = AudioEngine::Render(framesOf(0.2));
  EXPECT_LE(audiotest::peak(out), 1.0);
  EXPECT_GT(audiotest::peak(out), 0.99);
}

TEST_F(SoundTest, DroppedWhilePlayingPlaysOnSafely) {
  SoundPtr sound = Sound::FromSamples(sine(440, 0.3, 0.5f));
  sound->Play();
  AudioEngine::Render(framesOf(0.1));
  // Only the caller's reference goes; the voice being mixed must still have its samples.
  sound.reset();
  const auto out = AudioEngine::Render(framesOf(0.1));
  EXPECT_GT(rms(out), 0.3);
}

TEST_F(SoundTest, FromSamplesDropsAHalfFrame) {
  // Three floats are one and a half stereo frames; the odd 0.3 is dropped and one frame remains.
  SoundPtr sound = Sound::FromSamples({0.1f, 0.2f, 0.3f});
  EXPECT_NEAR(sound->LengthSeconds(), 1.0 / AudioEngine::kSampleRate, 1e-9);
  SoundPtr empty = Sound::FromSamples({});
  empty->Play();
  EXPECT_FALSE(empty->IsPlaying());
}

TEST(AudioCapture, HoldsExactlyWhatWasMixed) {
  audiotest::drain();
  SoundPtr sound = Sound::FromSamples(sine(440, 0.2, 0.5f));
  const uint64_t before = AudioEngine::FramesMixed();
  AudioEngine::SetCapture(true);
  sound->Play();
  const auto first = AudioEngine::Render(1000);
  const auto second = AudioEngine::Render(3000);
  AudioEngine::SetCapture(false);
  // Mixed after capture was switched off, so these frames count in FramesMixed but must not be
  // among the captured ones.
  AudioEngine::Render(500);
  const auto captured = AudioEngine::TakeCaptured();
  EXPECT_EQ(AudioEngine::FramesMixed() - before, 4500u);

  std::vector<float> expected = first;
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(captured, expected);
  // Taking the capture also empties it.
  EXPECT_TRUE(AudioEngine::TakeCaptured().empty());
}

TEST(AudioEngineStart, SecondStartIsIgnored) {
  // The environment has already started the engine on manual output; asking for the device now
  // must change nothing.
  AudioEngine::Start(AudioEngine::Output::Device);
  EXPECT_TRUE(AudioEngine::IsStarted());
  EXPECT_EQ(AudioEngine::DeviceBufferFrames(), 0) << "still the manual output";
  // Ten frames of two floats each.
  EXPECT_EQ(AudioEngine::Render(10).size(), 20u);
}

}  // namespace
