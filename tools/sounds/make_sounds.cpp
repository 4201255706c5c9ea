// Renders the program's four sound files from a few notes of the General MIDI soundfont.
//
//   tintamar_make_sounds <output folder> [soundfont]
//
// The synthesizer runs offline (no audio device) on one thread, so the same FluidSynth and
// soundfont give the same bytes on every run.

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kDrumChannel = 9;
constexpr double kPeakDbfs = -3.0;
// Notes start a few milliseconds in, under the fade-in, so no sample starts with a step.
constexpr double kLead = 0.004;
constexpr double kFadeIn = 0.010;
constexpr double kFadeOut = 0.050;

// One note: start and length in seconds; `program` is the General MIDI program (0-based)
// of its channel, ignored on the drum channel.
struct Note {
  double start;
  double length;
  int channel;
  int program;
  int key;
  int velocity;
};

struct Jingle {
  const char* file;
  double seconds;
  std::vector<Note> notes;
};

// General MIDI programs, 0-based, and drum keys.
constexpr int kCelesta = 8;
constexpr int kGlockenspiel = 9;
constexpr int kMarimba = 12;
constexpr int kXylophone = 13;
constexpr int kHiWoodBlock = 76;
constexpr int kLowWoodBlock = 77;
constexpr int kOpenTriangle = 81;

std::vector<Jingle> Jingles() {
  std::vector<Jingle> out;

  // Start: a C major arpeggio on the glockenspiel over a marimba bass, ending on a chord.
  Jingle start{"dSound.wav", 1.5, {}};
  const int arpeggio[] = {79, 84, 88, 91};
  for (int i = 0; i < 4; ++i)
    start.notes.push_back({0.12 * i, 0.25, 0, kGlockenspiel, arpeggio[i], 100});
  start.notes.push_back({0.54, 0.12, 0, kGlockenspiel, 88, 90});
  start.notes.push_back({0.66, 0.80, 0, kGlockenspiel, 96, 110});
  start.notes.push_back({0.00, 0.34, 1, kMarimba, 60, 100});
  start.notes.push_back({0.36, 0.28, 1, kMarimba, 67, 100});
  start.notes.push_back({0.66, 0.80, 1, kMarimba, 72, 105});
  start.notes.push_back({0.66, 0.80, 1, kMarimba, 76, 95});
  start.notes.push_back({0.66, 0.80, kDrumChannel, 0, kOpenTriangle, 70});
  out.push_back(start);

  // Page forward and page back: three celesta notes up a C major chord, or down it.
  const int chime[] = {84, 91, 96};
  Jingle forward{"cSound.wav", 0.4, {}};
  Jingle back{"bSound.wav", 0.4, {}};
  for (int i = 0; i < 3; ++i) {
    forward.notes.push_back({0.09 * i, 0.3, 0, kCelesta, chime[i], 105});
    back.notes.push_back({0.09 * i, 0.3, 0, kCelesta, chime[2 - i], 105});
  }
  out.push_back(forward);
  out.push_back(back);

  // Random: a bouncing xylophone shuffle over wood blocks, landing on a glockenspiel ding.
  Jingle random{"eSound.wav", 1.0, {}};
  const int shuffle[] = {72, 79, 76, 84, 79, 88, 84, 76, 91, 83, 86, 79};
  for (int i = 0; i < 12; ++i) {
    const double t = 0.06 * i;
    random.notes.push_back({t, 0.06, 0, kXylophone, shuffle[i], 85 + (i % 3) * 10});
    random.notes.push_back(
        {t, 0.05, kDrumChannel, 0, i % 2 == 0 ? kHiWoodBlock : kLowWoodBlock, 70});
  }
  random.notes.push_back({0.76, 0.22, 1, kGlockenspiel, 96, 110});
  out.push_back(random);
  return out;
}

// One MIDI event at a sample position.
struct Event {
  int64_t frame;
  bool on;
  int channel;
  int key;
  int velocity;
};

// Stereo float samples, interleaved, `seconds` long, from a fresh synthesizer.
std::vector<float> Render(fluid_synth_t* synth, const Jingle& jingle) {
  for (const Note& n : jingle.notes)
    if (n.channel != kDrumChannel) fluid_synth_program_change(synth, n.channel, n.program);

  std::vector<Event> events;
  for (const Note& n : jingle.notes) {
    const auto on = static_cast<int64_t>(std::lround((kLead + n.start) * kRate));
    const auto off = static_cast<int64_t>(std::lround((kLead + n.start + n.length) * kRate));
    events.push_back({on, true, n.channel, n.key, n.velocity});
    events.push_back({off, false, n.channel, n.key, 0});
  }
  // Offs before ons at the same frame, so a repeated key restarts cleanly.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return a.frame != b.frame ? a.frame < b.frame : (!a.on && b.on);
  });

  const auto total = static_cast<int64_t>(std::lround(jingle.seconds * kRate));
  std::vector<float> left(total), right(total);
  int64_t done = 0;
  size_t next = 0;
  while (done < total) {
    while (next < events.size() && events[next].frame <= done) {
      const Event& e = events[next++];
      if (e.on)
        fluid_synth_noteon(synth, e.channel, e.key, e.velocity);
      else
        fluid_synth_noteoff(synth, e.channel, e.key);
    }
    int64_t until = total;
    if (next < events.size()) until = std::min(until, events[next].frame);
    const int count = static_cast<int>(std::min<int64_t>(until - done, 512));
    fluid_synth_write_float(synth, count, left.data() + done, 0, 1, right.data() + done, 0, 1);
    done += count;
  }

  std::vector<float> stereo(2 * total);
  for (int64_t i = 0; i < total; ++i) {
    stereo[2 * i] = left[i];
    stereo[2 * i + 1] = right[i];
  }
  return stereo;
}

// Raised-cosine fades: the gain leaves 0 and reaches 0 with zero slope, so neither end clicks.
void Fade(std::vector<float>& stereo) {
  const int64_t frames = static_cast<int64_t>(stereo.size() / 2);
  const auto in = static_cast<int64_t>(kFadeIn * kRate);
  const auto out = static_cast<int64_t>(kFadeOut * kRate);
  for (int64_t i = 0; i < frames; ++i) {
    double gain = 1.0;
    if (i < in) gain *= 0.5 - 0.5 * std::cos(M_PI * static_cast<double>(i) / in);
    const int64_t fromEnd = frames - 1 - i;
    if (fromEnd < out) gain *= 0.5 - 0.5 * std::cos(M_PI * static_cast<double>(fromEnd) / out);
    stereo[2 * i] = static_cast<float>(stereo[2 * i] * gain);
    stereo[2 * i + 1] = static_cast<float>(stereo[2 * i + 1] * gain);
  }
}

std::vector<int16_t> Normalise(const std::vector<float>& stereo) {
  float peak = 0.0f;
  for (float s : stereo) peak = std::max(peak, std::fabs(s));
  const double scale = peak > 0.0f ? 32767.0 * std::pow(10.0, kPeakDbfs / 20.0) / peak : 0.0;
  std::vector<int16_t> pcm(stereo.size());
  for (size_t i = 0; i < stereo.size(); ++i) {
    const long v = std::lround(stereo[i] * scale);
    pcm[i] = static_cast<int16_t>(std::clamp<long>(v, -32768, 32767));
  }
  return pcm;
}

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void PutU16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}

// A plain 44-byte-header RIFF WAVE: PCM, 2 channels, 16 bits, 44100 Hz.
bool WriteWav(const std::string& path, const std::vector<int16_t>& pcm) {
  const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
  std::string out;
  out += "RIFF";
  PutU32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, 2);
  PutU32(out, kRate);
  PutU32(out, kRate * 4);
  PutU16(out, 4);
  PutU16(out, 16);
  out += "data";
  PutU32(out, dataBytes);
  for (int16_t s : pcm) PutU16(out, static_cast<uint16_t>(s));
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s <output folder> [soundfont]\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const std::string soundfont = argc == 3 ? argv[2] : "/usr/share/sounds/sf2/TimGM6mb.sf2";

  fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
  fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
  fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setnum(settings, "synth.sample-rate", kRate);
  fluid_settings_setint(settings, "synth.cpu-cores", 1);
  fluid_settings_setint(settings, "synth.chorus.active", 0);
  fluid_settings_setint(settings, "synth.reverb.active", 1);
  fluid_settings_setnum(settings, "synth.gain", 0.4);

  int status = 0;
  for (const Jingle& jingle : Jingles()) {
    // A new synthesizer for each file, so no reverb tail carries over from the one before.
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (synth == nullptr || fluid_synth_sfload(synth, soundfont.c_str(), 1) == FLUID_FAILED) {
      std::fprintf(stderr, "cannot load the soundfont %s\n", soundfont.c_str());
      if (synth != nullptr) delete_fluid_synth(synth);
      status = 1;
      break;
    }
    fluid_synth_set_reverb_group_roomsize(synth, -1, 0.3);
    fluid_synth_set_reverb_group_level(synth, -1, 0.25);
    std::vector<float> stereo = Render(synth, jingle);
    delete_fluid_synth(synth);
    Fade(stereo);
    const std::string path = folder + "/" + jingle.file;
    if (!WriteWav(path, Normalise(stereo))) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      status = 1;
    }
  }
  delete_fluid_settings(settings);
  return status;
}
