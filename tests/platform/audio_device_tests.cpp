// The engine on its device output: SDL's dummy and disk drivers, and no driver at all.
// Each test starts and shuts down its own engine.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/AudioEngine.h"
#include "platform/Sound.h"
#include "platform/Speech.h"
#include "tests/platform/AudioMeasure.h"

using namespace platform;
using audiotest::framesOf;
using Clock = std::chrono::steady_clock;

namespace {

// Sets an environment variable for one scope and restores it afterwards. It has to be constructed
// before AudioEngine::Start for the engine to see the value.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // The old value is copied into a string, because the pointer from getenv may become invalid
    // once setenv changes the variable.
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      // An unset variable and one set to an empty value are different states, hence the optional.
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

class AudioDeviceTest : public ::testing::Test {
 protected:
  // Runs even when an ASSERT leaves the test early, so no engine carries over into the next test.
  // By then the test body's ScopedEnv objects have already restored the environment.
  void TearDown() override { AudioEngine::Shutdown(); }

  static void sleepFor(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }
  // Frames the engine mixed over `seconds` of wall clock.
  static double mixRate(double seconds) {
    const uint64_t before = AudioEngine::FramesMixed();
    const auto start = Clock::now();
    sleepFor(seconds);
    const uint64_t after = AudioEngine::FramesMixed();
    // Divides by the time that really passed, because a sleep may last longer than asked.
    return static_cast<double>(after - before) /
           std::chrono::duration<double>(Clock::now() - start).count();
  }
};

TEST_F(AudioDeviceTest, DummyDriverMixesAtRealTimeInSmallBuffers) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  AudioEngine::Start(AudioEngine::Output::Device);
  const int frames = AudioEngine::DeviceBufferFrames();
  EXPECT_GT(frames, 0) << "the dummy device opens";
  // Length of one callback in milliseconds; 512 frames at 44100 Hz, for instance, would be about
  // 11.6 ms, inside the 11 to 12 ms window checked below.
  const double ms = 1000.0 * frames / AudioEngine::kSampleRate;
  // SDL mixes once a whole callback is free in the sound server's 35 ms, so what stays
  // queued then is 35 ms less one callback; a note reaches the output within the 35 ms.
  EXPECT_LE(ms, 12.0) << "a longer callback leaves less of the server's 35 ms queued";
  EXPECT_GE(ms, 11.0) << "smaller callbacks wake SDL's thread more often for nothing";
  const double rate = mixRate(0.5);
  // The band is wide because half a second on a busy machine gives only a rough rate; it still
  // catches a mixer that stalls or runs unthrottled.
  EXPECT_GT(rate, 0.5 * AudioEngine::kSampleRate);
  EXPECT_LT(rate, 2.0 * AudioEngine::kSampleRate);
}

TEST_F(AudioDeviceTest, LeavesTheSoundServersLatencyVariableAsItFoundIt) {
  // The engine sets it only while SDL connects, so programs started later get their own.
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  unsetenv("PULSE_LATENCY_MSEC");
  AudioEngine::Start(AudioEngine::Output::Device);
  EXPECT_EQ(std::getenv("PULSE_LATENCY_MSEC"), nullptr);
  // The engine is shut down so that the next Start connects again, this time with a value already
  // in the environment.
  AudioEngine::Shutdown();
  ScopedEnv users("PULSE_LATENCY_MSEC", "60");
  AudioEngine::Start(AudioEngine::Output::Device);
  ASSERT_NE(std::getenv("PULSE_LATENCY_MSEC"), nullptr);
  EXPECT_STREQ(std::getenv("PULSE_LATENCY_MSEC"), "60") << "the user's choice stands";
}

TEST_F(AudioDeviceTest, WithoutAnyDeviceTheSilentClockKeepsTime) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  AudioEngine::Start(AudioEngine::Output::Device);
  // Zero frames is how the engine says that no device was opened.
  EXPECT_EQ(AudioEngine::DeviceBufferFrames(), 0);
  const double rate = mixRate(0.5);
  EXPECT_GT(rate, 0.5 * AudioEngine::kSampleRate);
  EXPECT_LT(rate, 2.0 * AudioEngine::kSampleRate);

  // Sounds are still mixed (so capture sees them) and still end.
  SoundPtr sound = Sound::FromSamples(audiotest::sine(440, 0.3, 0.5f));
  // Capture is on before Play so that the sound's first frames are not missed.
  AudioEngine::SetCapture(true);
  sound->Play();
  const auto start = Clock::now();
  while (sound->IsPlaying()) {
    // Without this limit a sound that never ends would hang the test.
    ASSERT_LT(Clock::now() - start, std::chrono::seconds(5));
    sleepFor(0.005);
  }
  sleepFor(0.1);
  AudioEngine::SetCapture(false);
  const auto captured = AudioEngine::TakeCaptured();
  const size_t span = audiotest::loudSpan(captured, 0.1f);
  // The loud stretch has to last 0.3 s, give or take 10 ms, so the sound is neither cut short nor
  // prolonged.
  EXPECT_NEAR(static_cast<double>(span), static_cast<double>(framesOf(0.3)), framesOf(0.01));
}

TEST_F(AudioDeviceTest, DiskDriverRecordsTheMixAsRawFloatStereo) {
  // The process id keeps test runs at the same time from writing to the same file.
  const auto file = std::filesystem::temp_directory_path() /
                    ("tintamar-disk-" + std::to_string(::getpid()) + ".raw");
  {
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv path("SDL_DISKAUDIOFILE", file.string());
    AudioEngine::Start(AudioEngine::Output::Device);
    ASSERT_GT(AudioEngine::DeviceBufferFrames(), 0);
    // The note further down needs the soundfont, which loads in the background, so the test waits
    // up to 30 s for it.
    ASSERT_TRUE(AudioEngine::WaitForSynth(30000));
    ASSERT_TRUE(AudioEngine::HasSoundfont());

    SoundPtr sound = Sound::FromSamples(audiotest::sine(440, 0.3, 0.5f));
    sound->SetVolume(50);
    sleepFor(0.1);
    sound->Play();
    // Counted from Play, this leaves about 0.2 s of silence between the 0.3 s sound and the note.
    sleepFor(0.5);
    NotePlayer player;
    player.Instrument = 9;
    player.PlayNote(69, 127);
    sleepFor(0.3);
    // Velocity 0 releases the note.
    player.PlayNote(69, 0);
    sleepFor(0.2);
    // Shutting down before the file is opened makes sure that the recording is finished when it is
    // read.
    AudioEngine::Shutdown();
  }

  std::ifstream in(file, std::ios::binary);
  std::vector<float> recorded(std::filesystem::file_size(file) / sizeof(float));
  in.read(reinterpret_cast<char*>(recorded.data()),
          static_cast<std::streamsize>(recorded.size() * sizeof(float)));
  std::filesystem::remove(file);
  // Two interleaved channels make two floats per frame, so this asks for more than one second of
  // sound.
  ASSERT_GT(recorded.size(), framesOf(1.0) * 2);

  // The sound: 0.3 s at a quarter of its level, at its pitch.
  const size_t first = audiotest::firstLoudFrame(recorded, 0.05f);
  ASSERT_NE(first, static_cast<size_t>(-1));
  // The window from 0.05 to 0.25 s stays clear of both ends of the sound. A sine of amplitude 0.5
  // at a quarter of its level has an RMS of 0.125 / 1.414, about 0.088.
  EXPECT_NEAR(audiotest::rms(recorded, first + framesOf(0.05), first + framesOf(0.25)),
              0.25 * 0.5 / std::sqrt(2.0), 0.005);
  EXPECT_NEAR(audiotest::fundamentalHz(
                  audiotest::leftChannel(recorded, first + framesOf(0.05), first + framesOf(0.25))),
              440.0, 4.0);
  // The note: celesta at 440 Hz, some 0.5 s later.
  const size_t noteFrom = first + framesOf(0.55);
  // The note starts about 0.5 s after the sound, so this window begins 0.05 s into it and ends
  // near 0.75 s, before the release at about 0.8 s. The tolerance of 3 percent is 13.2 Hz.
  EXPECT_NEAR(audiotest::fundamentalHz(
                  audiotest::leftChannel(recorded, noteFrom, noteFrom + framesOf(0.2))),
              440.0, 440.0 * 0.03);
}

TEST_F(AudioDeviceTest, ShutdownMidSpeechAndMidLoadIsClean) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  AudioEngine::Start(AudioEngine::Output::Device);
  AudioEngine::Shutdown();  // the soundfont may still be loading
  EXPECT_FALSE(AudioEngine::IsStarted());

  AudioEngine::Start(AudioEngine::Output::Device);
  Speak("Do you know the planets of our solar system?", false);
  sleepFor(0.2);
  AudioEngine::Shutdown();
  EXPECT_FALSE(IsSpeaking());
  // Speech asked for while the engine is down is dropped, not left marked as speaking.
  Speak("Nothing plays while the engine is down.", false);
  EXPECT_FALSE(IsSpeaking());

  // With manual output the test itself pulls the audio through Render, so it can inspect the
  // samples.
  AudioEngine::Start(AudioEngine::Output::Manual);
  Speak("Yes.", false);
  const auto start = Clock::now();
  std::vector<float> out;
  // IsSpeaking has to be true as soon as Speak returns, or the loop is skipped and the peak check
  // has no samples. The 5 s limit guards against speech that never ends.
  while (IsSpeaking() && Clock::now() - start < std::chrono::seconds(5)) {
    const auto block = AudioEngine::Render(framesOf(0.05));
    out.insert(out.end(), block.begin(), block.end());
    sleepFor(0.02);
  }
  EXPECT_GT(audiotest::peak(out), 0.05) << "speech works again after a restart";
}

}  // namespace
