#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

// The one mixer behind sounds, notes and speech: 44100 Hz, stereo float.
// Its output is one seam: a real SDL2 device, or a capture buffer that tests read.
namespace AudioEngine {

constexpr int kSampleRate = 44100;

enum class Output {
  Device,  // SDL2 device (SDL_AUDIODRIVER applies); falls back to a silent real-time clock
           // when no device can be opened, so timing still holds. With SDL_AUDIODRIVER=disk
           // the file SDL_DISKAUDIOFILE gets the raw mix: float32 little-endian, stereo
           // interleaved, 44100 Hz, no header
  Manual,  // no thread: the mixer advances only in Render(); for exact tests
};

// Starts the engine once; later calls are ignored. The soundfont loads on a worker thread,
// so this returns at once. Called by the framework before the first sound or note.
void Start(Output output = Output::Device);
void Shutdown();
bool IsStarted();

// True once the GM soundfont has loaded (or has failed to: see HasSoundfont).
bool WaitForSynth(int timeoutMs);
bool HasSoundfont();

// Manual output only: mixes the next `frames` frames and returns them, interleaved stereo.
std::vector<float> Render(size_t frames);

// With capture on, everything mixed (in either output) is also appended to a buffer.
void SetCapture(bool on);
std::vector<float> TakeCaptured();

// Frames mixed since Start, the engine's clock.
uint64_t FramesMixed();

// Frames per callback of the open SDL device (512, so the next mix is never more than 12 ms
// away; a sound server is asked to buffer 35 ms); 0 when no device is open (Manual
// output, or the silent clock without a device).
int DeviceBufferFrames();

}  // namespace AudioEngine
}  // namespace platform
