// Plays the shipped sounds through the program's own loader and mixer and measures what
// comes out of the engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/AudioEngine.h"
#include "platform/Files.h"
#include "platform/Sound.h"

namespace {

namespace fs = std::filesystem;
namespace engine = platform::AudioEngine;

fs::path ResourceFolder() {
  const char* root = std::getenv("TINTAMAR_SOURCE_DIR");
  return fs::path(root != nullptr ? root : ".") / "resources";
}

double Dbfs(double v) {
  return 20.0 * std::log10(std::max(v, 1e-9));
}

struct PlayCase {
  const char* file;
  double minSeconds;
  double maxSeconds;
};

void PrintTo(const PlayCase& c, std::ostream* os) {
  *os << c.file;
}

class ShippedSoundPlayed : public testing::TestWithParam<PlayCase> {};

// At volume 100 the mixer adds the samples unchanged, so what it renders shows the file's
// own length and peak.
TEST_P(ShippedSoundPlayed, SoundsForItsLengthPeakingNearMinus3Dbfs) {
  const PlayCase& c = GetParam();
  const platform::SoundPtr sound = platform::FolderItem(ResourceFolder() / c.file).OpenAsSound();
  ASSERT_NE(sound, nullptr) << c.file << " does not open as a sound";
  EXPECT_GE(sound->LengthSeconds(), c.minSeconds);
  EXPECT_LE(sound->LengthSeconds(), c.maxSeconds);

  engine::Render(engine::kSampleRate / 10);  // anything still sounding from before
  sound->SetVolume(100);
  sound->Play();
  const std::vector<float> out = engine::Render(2 * engine::kSampleRate);
  sound->Stop();

  float peak = 0;
  size_t first = out.size(), last = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const float v = std::fabs(out[i]);
    peak = std::max(peak, v);
    if (v > 1e-3f) {  // about -60 dBFS
      first = std::min(first, i / 2);
      last = std::max(last, i / 2);
    }
  }
  ASSERT_LT(first, last) << "nothing was heard";
  const double heardSeconds = static_cast<double>(last - first + 1) / engine::kSampleRate;
  EXPECT_GE(heardSeconds, c.minSeconds - 0.1);
  EXPECT_LE(heardSeconds, c.maxSeconds);
  EXPECT_GE(Dbfs(peak), -4.0);
  EXPECT_LE(Dbfs(peak), -2.0);
}

INSTANTIATE_TEST_SUITE_P(
    Resources, ShippedSoundPlayed,
    testing::Values(PlayCase{"dSound.wav", 1.2, 1.8}, PlayCase{"cSound.wav", 0.3, 0.5},
                    PlayCase{"bSound.wav", 0.3, 0.5}, PlayCase{"eSound.wav", 0.7, 1.2}),
    [](const auto& info) { return std::string(info.param.file).substr(0, 6); });

}  // namespace
