#include <fluidsynth.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/AudioEngine.h"
#include "platform/Mixer.h"
#include "platform/Sound.h"

namespace platform {
namespace audio {
namespace {

// Where Debian and other distributions install General MIDI soundfonts. The system's chosen
// default comes first; then the ones known to be complete GM sets; then anything found.
const char* const kSoundfontFolders[] = {"/usr/share/sounds/sf2", "/usr/share/soundfonts",
                                         "/usr/local/share/soundfonts"};
const char* const kPreferredSoundfonts[] = {
    "/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/soundfonts/default.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",   "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/soundfonts/FluidR3_GM.sf2",
};

std::vector<std::filesystem::path> soundfontCandidates() {
  std::vector<std::filesystem::path> found;
  std::error_code ec;
  for (const char* path : kPreferredSoundfonts) {
    if (std::filesystem::is_regular_file(path, ec)) found.emplace_back(path);
  }
  for (const char* folder : kSoundfontFolders) {
    std::vector<std::filesystem::path> inFolder;
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
      const auto& path = it->path();
      std::string ext = path.extension().string();
      std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
      if (ext == ".sf2" && std::filesystem::is_regular_file(path, ec)) inFolder.push_back(path);
    }
    std::sort(inFolder.begin(), inFolder.end());
    found.insert(found.end(), inFolder.begin(), inFolder.end());
  }
  return found;
}

class FluidSynth final : public Synth {
 public:
  FluidSynth(fluid_settings_t* settings, fluid_synth_t* synth)
      : settings_(settings), synth_(synth) {}
  ~FluidSynth() override {
    delete_fluid_synth(synth_);
    delete_fluid_settings(settings_);
  }
  void programChange(int channel, int program) override {
    fluid_synth_program_change(synth_, channel, program);
  }
  void noteOn(int channel, int note, int velocity) override {
    fluid_synth_noteon(synth_, channel, note, velocity);
  }
  void noteOff(int channel, int note) override { fluid_synth_noteoff(synth_, channel, note); }
  void render(float* stereo, size_t frames) override {
    fluid_synth_write_float(synth_, static_cast<int>(frames), stereo, 0, 2, stereo, 1, 2);
  }

 private:
  fluid_settings_t* settings_;
  fluid_synth_t* synth_;
};

}  // namespace

std::unique_ptr<Synth> LoadGeneralMidiSynth() {
  const auto candidates = soundfontCandidates();
  if (candidates.empty()) return nullptr;

  fluid_settings_t* settings = new_fluid_settings();
  if (!settings) return nullptr;
  fluid_settings_setnum(settings, "synth.sample-rate", AudioEngine::kSampleRate);
  // The notes are short (cut off after 100 ms) and come in quick runs; reverb and chorus
  // would smear them into each other, so they are heard dry.
  fluid_settings_setint(settings, "synth.reverb.active", 0);
  fluid_settings_setint(settings, "synth.chorus.active", 0);
  // Only the mixing thread touches the synthesizer once it is handed over.
  fluid_settings_setint(settings, "synth.threadsafe-api", 0);
  // One or two notes sound at a time; at FluidSynth's default gain of 0.2 they would be
  // far quieter than the page sounds.
  fluid_settings_setnum(settings, "synth.gain", 1.0);
  fluid_synth_t* synth = new_fluid_synth(settings);
  if (!synth) {
    delete_fluid_settings(settings);
    return nullptr;
  }
  for (const auto& path : candidates) {
    if (fluid_synth_sfload(synth, path.c_str(), 1) != FLUID_FAILED) {
      return std::make_unique<FluidSynth>(settings, synth);
    }
  }
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  return nullptr;
}

}  // namespace audio

void NotePlayer::PlayNote(int note, int velocity) {
  auto* mixer = audio::ActiveMixer();
  if (!mixer) return;
  mixer->note(0, std::clamp(Instrument, 1, 128) - 1, note, velocity);
}

}  // namespace platform
