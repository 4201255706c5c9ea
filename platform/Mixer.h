#pragma once

// The audio engine's insides, shared by the engine, sounds, notes and speech. Not a public
// service: the program talks to AudioEngine.h, Sound.h and Speech.h.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <variant>
#include <vector>

namespace platform::audio {

// One loaded sound as the mixer sees it. The samples never change after load; the volume
// may change while the sound plays and is read once per block.
struct SoundData {
  explicit SoundData(std::vector<float> stereo) : samples(std::move(stereo)) {}
  const std::vector<float> samples;  // interleaved stereo at AudioEngine::kSampleRate
  std::atomic<int> volume{100};      // 0..100
};

// Gain of a sound volume: (volume / 100)^2, so that equal steps of the volume sound like
// roughly equal steps of loudness and 50 is about 12 dB below 100.
float VolumeGain(int volume);

// A General MIDI synthesizer. Once handed to the mixer it is used by the mixing thread only.
class Synth {
 public:
  virtual ~Synth() = default;
  virtual void programChange(int channel, int program) = 0;
  virtual void noteOn(int channel, int note, int velocity) = 0;
  virtual void noteOff(int channel, int note) = 0;
  // Writes (does not add) `frames` frames of interleaved stereo.
  virtual void render(float* stereo, size_t frames) = 0;
};

// Loads FluidSynth with the system's General MIDI soundfont; null when none is installed or
// it cannot be loaded. Slow (it reads the whole soundfont): call it off the UI thread.
std::unique_ptr<Synth> LoadGeneralMidiSynth();

// Mixes sounds, notes and the speech stream. The command side may be called from any thread
// and only ever holds a lock for a few copies; mix() runs on one thread at a time.
class Mixer {
 public:
  static constexpr size_t kBlockFrames = 512;  // commands take effect at block starts

  Mixer();
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Starts `sound` from its beginning, or restarts it if it is already playing.
  void play(std::shared_ptr<const SoundData> sound);
  void stop(std::shared_ptr<const SoundData> sound);
  // Velocity 0 releases the note. The program (0..127) is changed first when it differs
  // from the channel's last one. Dropped while no synthesizer has been handed over.
  void note(int channel, int program, int note, int velocity);
  void setSynth(std::unique_ptr<Synth> synth);

  // Speech is one stream of frames played in the order appended. Appends tagged with a
  // generation older than the last cutSpeech are dropped, so a worker that is still
  // finishing an interrupted text cannot slip its audio in after the cut.
  void appendSpeech(const float* stereo, size_t frames, uint64_t generation);
  void cutSpeech(uint64_t generation);
  size_t speechFramesQueued() const;

  // Writes `frames` frames of interleaved stereo, -1..1.
  void mix(float* out, size_t frames);

 private:
  struct Play {
    std::shared_ptr<const SoundData> sound;
  };
  struct Stop {
    std::shared_ptr<const SoundData> sound;
  };
  struct Note {
    int channel, program, note, velocity;
  };
  using Command = std::variant<Play, Stop, Note>;
  struct Voice {
    std::shared_ptr<const SoundData> sound;
    size_t pos;  // in floats
  };

  void runCommands();
  void mixBlock(float* out, size_t frames);

  std::mutex commandMutex_;
  std::vector<Command> pending_;
  std::unique_ptr<Synth> pendingSynth_;

  mutable std::mutex speechMutex_;
  std::deque<float> speech_;
  uint64_t speechGeneration_ = 0;

  // Mixing thread only.
  std::vector<Command> working_;
  std::vector<Voice> voices_;
  std::unique_ptr<Synth> synth_;
  int programs_[16];
};

// The running engine's mixer, or null before Start and after Shutdown. Read on the UI
// thread and by the speech worker, which is stopped before the mixer goes.
Mixer* ActiveMixer();

// Stops the speech worker and releases espeak-ng; part of AudioEngine::Shutdown.
void ShutdownSpeech();

}  // namespace platform::audio
