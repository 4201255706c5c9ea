#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Control.h"

namespace platform {

class Sound;
using SoundPtr = std::shared_ptr<Sound>;

// A sound loaded whole into memory, mixed by the audio engine.
class Sound : public std::enable_shared_from_this<Sound> {
 public:
  // Samples already at the engine's rate (44100 Hz), interleaved stereo, -1..1.
  static SoundPtr FromSamples(std::vector<float> stereo);
  ~Sound();

  // 0..100, taken at each Play and while playing; values outside are clamped. 100 at load.
  // The gain is (volume / 100) squared, so 50 is about 12 dB below 100.
  int Volume() const;
  void SetVolume(int volume);
  // Starts from the beginning (restarts if already playing) and returns at once.
  void Play();
  void Stop();
  // True from Play until the sound's length has passed, also with no audio device, so a
  // loop that waits on it always ends.
  bool IsPlaying() const;
  double LengthSeconds() const;

 private:
  struct Impl;
  explicit Sound(std::vector<float> stereo);
  std::shared_ptr<Impl> impl_;  // shared with the mixer, which may outlive the Sound
};

// Decodes a RIFF WAVE file: PCM 8, 16, 24 and 32 bits and float 32, mono or stereo, any
// rate; the result is resampled to 44100 Hz stereo. Empty for anything else, for corrupt
// or truncated data and for sounds over a minute long; never reads outside `data`. The
// result is the only memory it takes, whatever the file's rate.
std::optional<std::vector<float>> DecodeWav(const uint8_t* data, size_t size);

// General MIDI notes through the engine's synthesizer (FluidSynth and a GM soundfont).
class NotePlayer : public Control {
 public:
  // General MIDI program, 1 (acoustic grand piano) to 128; 9 is celesta.
  int Instrument = 1;
  // Starts `note` (MIDI number, 60 is middle C) at `velocity` 1..127 on the current
  // instrument; velocity 0 silences that note. Returns at once; the note starts within
  // one device buffer (about 12 ms). Silent until the soundfont has loaded, and silent
  // for good when no soundfont is installed.
  void PlayNote(int note, int velocity);
};

}  // namespace platform
