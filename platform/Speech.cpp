#include "platform/Speech.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/AudioEngine.h"
#include "platform/Mixer.h"
#include "platform/SpeechText.h"

// espeak-ng 1.51 (Debian 12) asks pcaudiolib for a sound device while it initialises, even
// in synchronous mode, where it only hands samples to our callback; pcaudiolib answers by
// opening and closing a PulseAudio stream ("eSpeak"), and libpulse writes ~/.config/pulse.
// Speech reaches the speakers through the mixer alone, so the program answers that call
// itself: the dynamic linker finds the executable's definition before libpcaudio's, and
// with no device espeak-ng never touches the sound server (later versions ask for none).
extern "C" struct audio_object* create_audio_device_object(const char* /*device*/,
                                                           const char* /*application*/,
                                                           const char* /*description*/) {
  return nullptr;
}

namespace platform {
namespace {

// Slower than espeak-ng's default of 175 words a minute: the listeners are small children.
constexpr int kWordsPerMinute = 150;
// Short synthesis buffers, so speech starts soon and an interrupt takes hold soon.
constexpr int kBufferMs = 50;

int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Linear interpolation from espeak-ng's rate to the engine's, carried across buffers.
class Resampler {
 public:
  explicit Resampler(int inRate) : step_(static_cast<double>(inRate) / AudioEngine::kSampleRate) {}
  void feed(const short* in, size_t n, std::vector<float>& stereo) {
    if (n == 0) return;
    auto at = [&](long i) { return i < 0 ? prev_ : static_cast<float>(in[i]) / 32768.0f; };
    const double last = static_cast<double>(n - 1);
    while (t_ <= last) {
      const long i = static_cast<long>(std::floor(t_));
      const float f = static_cast<float>(t_ - static_cast<double>(i));
      const float a = at(i);
      const float b = static_cast<double>(i) < last ? at(i + 1) : a;
      const float v = a + (b - a) * f;
      stereo.push_back(v);
      stereo.push_back(v);
      t_ += step_;
    }
    prev_ = at(static_cast<long>(n) - 1);
    t_ -= static_cast<double>(n);
  }

 private:
  double step_;
  double t_ = 0;  // time of the next output sample, in input samples from this buffer's first
  float prev_ = 0;
};

struct Job;

// espeak-ng is one global synthesizer, not safe to enter twice: every call into it holds
// this lock. The synth callback runs inside espeak_Synth, under the same lock.
struct Espeak {
  std::mutex mutex;
  bool ready = false;
  bool failed = false;
  int rate = 0;
  Job* job = nullptr;
};

Espeak& espeak() {
  static Espeak* e = new Espeak;
  return *e;
}

struct Job {
  bool keepAudio = false;  // false for phoneme look-ups
  uint64_t generation = 0;
  Resampler resampler;
  std::vector<float> stereo;
};

struct Service {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::string> queue;
  uint64_t generation = 0;  // raised by every interrupt; audio of older texts is dropped
  bool busy = false;
  bool quit = false;
  int64_t endsAtNs = 0;  // when the speech handed to the mixer so far will have been played
  std::thread worker;
};

Service& service() {
  static Service* s = new Service;
  return *s;
}

int onSynth(short* wav, int samples, espeak_EVENT*) {
  Job* job = espeak().job;
  if (!job || !job->keepAudio || !wav || samples <= 0) return 0;
  job->stereo.clear();
  job->resampler.feed(wav, static_cast<size_t>(samples), job->stereo);
  const size_t frames = job->stereo.size() / 2;

  Service& s = service();
  std::lock_guard lock(s.mutex);
  // Cut off: the rest is synthesized but dropped. Stopping espeak-ng part-way (returning 1)
  // loses the voice copies it has queued for itself, 1,344 bytes each, for good.
  if (s.generation != job->generation || s.quit) return 0;
  if (auto* mixer = audio::ActiveMixer()) {
    mixer->appendSpeech(job->stereo.data(), frames, job->generation);
  }
  const int64_t now = nowNs();
  s.endsAtNs = std::max(s.endsAtNs, now) +
               static_cast<int64_t>(frames) * 1'000'000'000LL / AudioEngine::kSampleRate;
  return 0;
}

// Needs espeak().mutex held.
bool ensureEspeak() {
  Espeak& e = espeak();
  if (e.ready) return true;
  if (e.failed) return false;
  const int rate =
      espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, kBufferMs, nullptr, espeakINITIALIZE_DONT_EXIT);
  if (rate <= 0) {
    e.failed = true;
    return false;
  }
  if (espeak_SetVoiceByName("en-us") != EE_OK && espeak_SetVoiceByName("en") != EE_OK) {
    espeak_Terminate();
    e.failed = true;
    return false;
  }
  espeak_SetParameter(espeakRATE, kWordsPerMinute, 0);
  espeak_SetSynthCallback(onSynth);
  e.rate = rate;
  e.ready = true;
  return true;
}

// Needs espeak().mutex held and espeak ready.
void synthesize(const std::string& text, Job& job) {
  const speech::Markup markup = speech::MarkupForSpeech(text);
  unsigned flags = espeakCHARS_AUTO | espeakENDPAUSE;
  if (markup.ssml) flags |= espeakSSML;
  espeak().job = &job;
  espeak_Synth(markup.text.c_str(), markup.text.size() + 1, 0, POS_CHARACTER, 0, flags, nullptr,
               nullptr);
  espeak().job = nullptr;
}

void runWorker() {
  Service& s = service();
  std::unique_lock lock(s.mutex);
  for (;;) {
    s.wake.wait(lock, [&] { return s.quit || !s.queue.empty(); });
    if (s.quit) return;
    std::string text = std::move(s.queue.front());
    s.queue.pop_front();
    const uint64_t generation = s.generation;
    s.busy = true;
    lock.unlock();
    {
      std::lock_guard espeakLock(espeak().mutex);
      if (ensureEspeak()) {
        Job job{true, generation, Resampler(espeak().rate), {}};
        synthesize(text, job);
      }
    }
    lock.lock();
    s.busy = false;
  }
}

}  // namespace

void Speak(const std::string& text, bool interrupt) {
  auto* mixer = audio::ActiveMixer();
  if (!mixer) return;
  Service& s = service();
  std::lock_guard lock(s.mutex);
  if (interrupt) {
    ++s.generation;
    s.queue.clear();
    s.endsAtNs = 0;
    mixer->cutSpeech(s.generation);
  }
  if (text.empty()) return;
  if (!s.worker.joinable()) {
    s.quit = false;
    s.worker = std::thread(runWorker);
  }
  s.queue.push_back(text);
  s.wake.notify_one();
}

bool IsSpeaking() {
  Service& s = service();
  std::lock_guard lock(s.mutex);
  return s.busy || !s.queue.empty() || nowNs() < s.endsAtNs;
}

std::string SpeechPhonemes(const std::string& text) {
  Espeak& e = espeak();
  std::lock_guard lock(e.mutex);
  if (!ensureEspeak()) return {};
  char* buffer = nullptr;
  size_t length = 0;
  FILE* trace = open_memstream(&buffer, &length);
  if (!trace) return {};
  espeak_SetPhonemeTrace(espeakPHONEMES_SHOW, trace);
  Job job{false, 0, Resampler(e.rate), {}};
  synthesize(text, job);
  espeak_SetPhonemeTrace(0, nullptr);
  std::fclose(trace);
  std::string raw(buffer ? buffer : "", length);
  std::free(buffer);

  // One line per clause, as espeak-ng -x prints them; joined here by single blanks.
  std::istringstream lines(raw);
  std::string line, out;
  while (std::getline(lines, line)) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    const auto last = line.find_last_not_of(" \t\r");
    if (!out.empty()) out += ' ';
    out += line.substr(first, last - first + 1);
  }
  return out;
}

namespace audio {

void ShutdownSpeech() {
  Service& s = service();
  {
    std::lock_guard lock(s.mutex);
    s.quit = true;
    ++s.generation;
    s.queue.clear();
    s.endsAtNs = 0;
  }
  s.wake.notify_all();
  if (s.worker.joinable()) s.worker.join();
  std::lock_guard lock(s.mutex);
  s.quit = false;
  // espeak-ng stays loaded until the process ends: its espeak_Terminate waits forever on
  // its own event thread after synchronous synthesis (seen with 1.51), and it holds no
  // device, only memory.
}

}  // namespace audio
}  // namespace platform
