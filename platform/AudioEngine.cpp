#include "platform/AudioEngine.h"

#include <SDL.h>

#include <atomic>
#include <cassert>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/Mixer.h"

namespace platform {
namespace AudioEngine {
namespace {

// SDL 2.26 asks a sound server (PulseAudio, PipeWire's pulse) for a buffer of exactly one
// callback and mixes only once a whole callback's room is free: the server has next to
// nothing queued when SDL's thread starts to mix, and on a busy machine a late wake-up ran
// it dry. The server is therefore asked for 35 ms (libpulse's own override, which the user
// may set instead), leaving 23 ms queued at each wake-up; a note mixed at the next callback
// reaches the server's output 23 to 35 ms after its tick.
constexpr int kDeviceFrames = 512;
constexpr const char* kServerLatencyMs = "35";
// Capture is for tests; past this much it stops growing rather than eat the memory.
constexpr size_t kCaptureLimitFloats = size_t{kSampleRate} * 2 * 300;

struct Engine {
  bool started = false;
  Output output = Output::Manual;
  std::unique_ptr<audio::Mixer> mixer;

  SDL_AudioDeviceID device = 0;
  int deviceFrames = 0;
  bool sdlAudioInit = false;

  // The silent clock that stands in for a device that could not be opened.
  std::thread clock;
  std::mutex clockMutex;
  std::condition_variable clockWake;
  bool clockStop = false;

  std::thread loader;
  std::mutex synthMutex;
  std::condition_variable synthDoneCv;
  bool synthDone = false;
  bool hasSoundfont = false;

  std::atomic<bool> capture{false};
  std::mutex captureMutex;
  std::vector<float> captured;

  std::atomic<uint64_t> framesMixed{0};
};

// Never destroyed: SDL's thread or a worker may still be running if the program exits
// without Shutdown, and a static destructor would pull the engine from under them.
Engine& engine() {
  static Engine* e = new Engine;
  return *e;
}

std::atomic<audio::Mixer*> activeMixer{nullptr};

void mixInto(float* out, size_t frames) {
  Engine& e = engine();
  e.mixer->mix(out, frames);
  e.framesMixed.fetch_add(frames, std::memory_order_relaxed);
  if (e.capture.load(std::memory_order_relaxed)) {
    std::lock_guard lock(e.captureMutex);
    const size_t room = kCaptureLimitFloats - std::min(kCaptureLimitFloats, e.captured.size());
    e.captured.insert(e.captured.end(), out, out + std::min(room, frames * 2));
  }
}

void SDLCALL deviceCallback(void*, Uint8* stream, int len) {
  // The device was opened for exactly our format, so the buffer is float stereo.
  mixInto(reinterpret_cast<float*>(stream), static_cast<size_t>(len) / (2 * sizeof(float)));
}

// Asks SDL for float32 stereo at 44100 Hz and accepts no changes, so SDL converts to the
// hardware's format itself. With SDL_AUDIODRIVER=disk the file SDL_DISKAUDIOFILE therefore
// holds the raw mix: float32 in native byte order (little-endian on x86), stereo
// interleaved, 44100 Hz, no header, written at real-time pace.
bool openDevice(Engine& e) {
  // SDL's own handlers would turn SIGINT and SIGTERM into a quit event that nothing reads;
  // the program handles them itself (TerminationSignals.h).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  e.sdlAudioInit = true;
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kDeviceFrames;
  want.callback = deviceCallback;
  SDL_AudioSpec have{};
  // libpulse reads it while the stream connects; unset again after, so that programs
  // started from here (a browser for a link) get their own choice.
  const bool setLatency = std::getenv("PULSE_LATENCY_MSEC") == nullptr;
  if (setLatency) setenv("PULSE_LATENCY_MSEC", kServerLatencyMs, 0);
  e.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (setLatency) unsetenv("PULSE_LATENCY_MSEC");
  if (e.device == 0) return false;
  e.deviceFrames = have.samples;
  SDL_PauseAudioDevice(e.device, 0);
  return true;
}

void closeDevice(Engine& e) {
  if (e.device != 0) {
    SDL_CloseAudioDevice(e.device);  // returns after the last callback has finished
    e.device = 0;
  }
  e.deviceFrames = 0;
  if (e.sdlAudioInit) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    e.sdlAudioInit = false;
  }
}

// Pulls the mixer at real-time pace with nowhere to send the result, so that everything
// that follows the mix (speech, capture, the frame clock) behaves as with a device.
void runClock() {
  Engine& e = engine();
  using Clock = std::chrono::steady_clock;
  std::vector<float> block(size_t{kDeviceFrames} * 2);
  const auto period = std::chrono::nanoseconds(1'000'000'000LL * kDeviceFrames / kSampleRate);
  auto next = Clock::now();
  std::unique_lock lock(e.clockMutex);
  while (!e.clockStop) {
    lock.unlock();
    mixInto(block.data(), kDeviceFrames);
    lock.lock();
    next += period;
    const auto now = Clock::now();
    if (now - next > std::chrono::milliseconds(200)) next = now;  // after a stall, no burst
    e.clockWake.wait_until(lock, next, [&] { return e.clockStop; });
  }
}

void loadSynth(audio::Mixer* mixer) {
  Engine& e = engine();
  std::unique_ptr<audio::Synth> synth = audio::LoadGeneralMidiSynth();
  const bool ok = synth != nullptr;
  if (ok) mixer->setSynth(std::move(synth));
  std::lock_guard lock(e.synthMutex);
  e.synthDone = true;
  e.hasSoundfont = ok;
  e.synthDoneCv.notify_all();
}

}  // namespace

// After Shutdown the engine may be started again, with either output.
void Start(Output output) {
  Engine& e = engine();
  if (e.started) return;
  e.started = true;
  e.output = output;
  e.framesMixed = 0;
  {
    std::lock_guard lock(e.synthMutex);
    e.synthDone = false;
    e.hasSoundfont = false;
  }
  e.mixer = std::make_unique<audio::Mixer>();
  activeMixer.store(e.mixer.get());

  if (output == Output::Device && !openDevice(e)) {
    closeDevice(e);
    e.clockStop = false;
    e.clock = std::thread(runClock);
  }
  // FluidSynth lists SDL's audio devices while it sets itself up, so the loader starts only
  // once SDL's audio is set up, and Shutdown waits for it before closing SDL's audio.
  e.loader = std::thread(loadSynth, e.mixer.get());
}

void Shutdown() {
  Engine& e = engine();
  if (!e.started) return;
  audio::ShutdownSpeech();
  if (e.loader.joinable()) e.loader.join();
  closeDevice(e);
  if (e.clock.joinable()) {
    {
      std::lock_guard lock(e.clockMutex);
      e.clockStop = true;
    }
    e.clockWake.notify_all();
    e.clock.join();
  }
  activeMixer.store(nullptr);
  e.mixer.reset();
  e.capture = false;
  {
    std::lock_guard lock(e.captureMutex);
    e.captured = {};
  }
  e.started = false;
}

bool IsStarted() {
  return engine().started;
}

bool WaitForSynth(int timeoutMs) {
  Engine& e = engine();
  if (!e.started) return false;
  std::unique_lock lock(e.synthMutex);
  return e.synthDoneCv.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                [&] { return e.synthDone; });
}

bool HasSoundfont() {
  Engine& e = engine();
  std::lock_guard lock(e.synthMutex);
  return e.hasSoundfont;
}

std::vector<float> Render(size_t frames) {
  Engine& e = engine();
  assert(e.started && e.output == Output::Manual &&
         "Render needs AudioEngine::Start(Output::Manual) first");
  if (!e.started || e.output != Output::Manual) return {};
  std::vector<float> out(frames * 2);
  mixInto(out.data(), frames);
  return out;
}

void SetCapture(bool on) {
  engine().capture = on;
}

std::vector<float> TakeCaptured() {
  Engine& e = engine();
  std::lock_guard lock(e.captureMutex);
  std::vector<float> out;
  out.swap(e.captured);
  return out;
}

uint64_t FramesMixed() {
  return engine().framesMixed.load();
}

int DeviceBufferFrames() {
  return engine().deviceFrames;
}

}  // namespace AudioEngine

audio::Mixer* audio::ActiveMixer() {
  return AudioEngine::activeMixer.load();
}

}  // namespace platform
