#include "platform/Sound.h"

#include <algorithm>
#include <chrono>

#include "platform/AudioEngine.h"
#include "platform/Mixer.h"

namespace platform {
namespace {

int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

struct Sound::Impl : audio::SoundData {
  using SoundData::SoundData;
  // When the sound started last will have ended, on the steady clock; 0 when stopped.
  // IsPlaying reads the clock rather than the mixer, so it ends on time with no device.
  std::atomic<int64_t> endsAtNs{0};
};

Sound::Sound(std::vector<float> stereo) : impl_(std::make_shared<Impl>(std::move(stereo))) {}

// A sound dropped while it plays is played to its end: the mixer holds its samples.
Sound::~Sound() = default;

SoundPtr Sound::FromSamples(std::vector<float> stereo) {
  if (stereo.size() % 2 != 0) stereo.pop_back();
  return SoundPtr(new Sound(std::move(stereo)));
}

int Sound::Volume() const {
  return impl_->volume.load();
}

void Sound::SetVolume(int volume) {
  impl_->volume = std::clamp(volume, 0, 100);
}

void Sound::Play() {
  const auto lengthNs = static_cast<int64_t>(LengthSeconds() * 1e9);
  impl_->endsAtNs = nowNs() + lengthNs;
  if (auto* mixer = audio::ActiveMixer()) mixer->play(impl_);
}

void Sound::Stop() {
  impl_->endsAtNs = 0;
  if (auto* mixer = audio::ActiveMixer()) mixer->stop(impl_);
}

bool Sound::IsPlaying() const {
  return nowNs() < impl_->endsAtNs.load();
}

double Sound::LengthSeconds() const {
  return static_cast<double>(impl_->samples.size() / 2) / AudioEngine::kSampleRate;
}

}  // namespace platform
