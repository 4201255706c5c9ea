/*
 * Mixes a synthesizer, playing sounds and queued speech into one stereo float stream. Callers only
 * queue commands under commandMutex_; mix() cuts the request into blocks, and at the start of each
 * it takes over the queue and applies it in order. Voices, the active synthesizer and the channel
 * programs are therefore touched without a lock. Speech bypasses the commands and has its own
 * mutex.
 */
#include "platform/Mixer.h"

#include <algorithm>
#include <cassert>

namespace platform::audio {
namespace {

// Bounds for an engine that nobody pulls (Manual output in a test that never renders):
// commands and speech stop piling up there instead of growing without end.
constexpr size_t kMaxPendingCommands = 4096;
constexpr size_t kMaxSpeechFloats = size_t{44100} * 2 * 120;

}  // namespace

// Out-of-range volumes are clamped first: 150 gives 1, 80 gives 0.64.
float VolumeGain(int volume) {
  const float v = static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f;
  return v * v;
}

Mixer::Mixer() {
  // -1 matches no program, since note() clamps to 0..127, so a channel's first note always sends a
  // program change.
  std::fill(std::begin(programs_), std::end(programs_), -1);
  voices_.reserve(32);
  working_.reserve(64);
  pending_.reserve(64);
}

Mixer::~Mixer() = default;

void Mixer::play(std::shared_ptr<const SoundData> sound) {
  assert(sound && "Mixer::play needs a sound");
  std::lock_guard lock(commandMutex_);
  if (pending_.size() >= kMaxPendingCommands) return;
  pending_.push_back(Play{std::move(sound)});
}

void Mixer::stop(std::shared_ptr<const SoundData> sound) {
  std::lock_guard lock(commandMutex_);
  if (pending_.size() >= kMaxPendingCommands) return;
  pending_.push_back(Stop{std::move(sound)});
}

void Mixer::note(int channel, int program, int note, int velocity) {
  std::lock_guard lock(commandMutex_);
  if (pending_.size() >= kMaxPendingCommands) return;
  pending_.push_back(Note{std::clamp(channel, 0, 15), std::clamp(program, 0, 127),
                          std::clamp(note, 0, 127), std::clamp(velocity, 0, 127)});
}

void Mixer::setSynth(std::unique_ptr<Synth> synth) {
  std::lock_guard lock(commandMutex_);
  // A second synthesizer handed over before the next block replaces the first; null leaves the
  // active one in place.
  pendingSynth_ = std::move(synth);
}

void Mixer::appendSpeech(const float* stereo, size_t frames, uint64_t generation) {
  std::lock_guard lock(speechMutex_);
  if (generation < speechGeneration_) return;
  // The inner min keeps the unsigned subtraction from wrapping. With room for 4 floats, 10 frames
  // add only their first 2; the rest is dropped.
  const size_t floats =
      std::min(frames * 2, kMaxSpeechFloats - std::min(kMaxSpeechFloats, speech_.size()));
  speech_.insert(speech_.end(), stereo, stereo + floats);
}

void Mixer::cutSpeech(uint64_t generation) {
  // Declared outside the lock so that the old speech is freed after the mutex is released and
  // mixing need not wait for it.
  std::deque<float> dropped;
  {
    std::lock_guard lock(speechMutex_);
    speechGeneration_ = generation;
    dropped.swap(speech_);
  }
}

size_t Mixer::speechFramesQueued() const {
  std::lock_guard lock(speechMutex_);
  return speech_.size() / 2;
}

void Mixer::runCommands() {
  {
    std::lock_guard lock(commandMutex_);
    // working_ was left empty by the last run, so the swap empties the queue and both vectors keep
    // their capacity.
    working_.swap(pending_);
    if (pendingSynth_) {
      synth_ = std::move(pendingSynth_);
      // The new synthesizer has received no program changes, so the remembered ones no longer
      // hold.
      std::fill(std::begin(programs_), std::end(programs_), -1);
    }
  }
  for (Command& command : working_) {
    if (auto* play = std::get_if<Play>(&command)) {
      // Sounds are matched by pointer, so one SoundData has at most one voice and playing it again
      // rewinds that voice.
      auto it = std::find_if(voices_.begin(), voices_.end(),
                             [&](const Voice& v) { return v.sound == play->sound; });
      if (it != voices_.end()) {
        it->pos = 0;
      } else {
        voices_.push_back(Voice{std::move(play->sound), 0});
      }
    } else if (auto* stop = std::get_if<Stop>(&command)) {
      std::erase_if(voices_, [&](const Voice& v) { return v.sound == stop->sound; });
    } else if (auto* note = std::get_if<Note>(&command)) {
      // Notes that come before the soundfont has loaded are dropped, not kept for later.
      if (!synth_) continue;
      if (programs_[note->channel] != note->program) {
        synth_->programChange(note->channel, note->program);
        programs_[note->channel] = note->program;
      }
      if (note->velocity > 0) {
        synth_->noteOn(note->channel, note->note, note->velocity);
      } else {
        synth_->noteOff(note->channel, note->note);
      }
    }
  }
  working_.clear();
}

void Mixer::mix(float* out, size_t frames) {
  while (frames > 0) {
    // 1200 frames become blocks of 512, 512 and 176, with commands run before each.
    const size_t n = std::min(frames, kBlockFrames);
    runCommands();
    mixBlock(out, n);
    out += n * 2;
    frames -= n;
  }
}

void Mixer::mixBlock(float* out, size_t frames) {
  const size_t floats = frames * 2;
  // This step must come first because it overwrites the buffer; everything after it adds.
  if (synth_) {
    synth_->render(out, frames);
  } else {
    std::fill(out, out + floats, 0.0f);
  }

  for (Voice& voice : voices_) {
    const auto& samples = voice.sound->samples;
    const float gain = VolumeGain(voice.sound->volume.load(std::memory_order_relaxed));
    // Finished voices are erased after every block, so pos never exceeds the size here and the
    // subtraction cannot wrap.
    const size_t n = std::min(floats, samples.size() - voice.pos);
    const float* src = samples.data() + voice.pos;
    for (size_t i = 0; i < n; ++i) out[i] += gain * src[i];
    voice.pos += n;
  }
  std::erase_if(voices_, [](const Voice& v) { return v.pos >= v.sound->samples.size(); });

  {
    std::lock_guard lock(speechMutex_);
    // Reading and erasing share one lock, so a cut cannot fall between them. When speech runs
    // short, the rest of the block simply gets none.
    const size_t n = std::min(floats, speech_.size());
    auto it = speech_.begin();
    for (size_t i = 0; i < n; ++i, ++it) out[i] += *it;
    speech_.erase(speech_.begin(), speech_.begin() + static_cast<std::ptrdiff_t>(n));
  }

  // Several loud sources at once would wrap around in the device's integer formats.
  for (size_t i = 0; i < floats; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace platform::audio
