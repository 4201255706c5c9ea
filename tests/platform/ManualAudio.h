#pragma once

// Runs the audio engine on its manual output for a whole test program, so that tests mix
// exactly the frames they ask for.

#include <gtest/gtest.h>

#include "platform/AudioEngine.h"

namespace audiotest {

class ManualAudioEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { platform::AudioEngine::Start(platform::AudioEngine::Output::Manual); }
  void TearDown() override { platform::AudioEngine::Shutdown(); }
};

// Mixes and drops whatever is left from an earlier test (a voice, a note tail, speech).
inline void drain(double seconds = 1.0) {
  platform::AudioEngine::Render(static_cast<size_t>(seconds * platform::AudioEngine::kSampleRate));
}

}  // namespace audiotest
