// libFuzzer target: the WAV decoder on arbitrary bytes.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/Sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto samples = platform::DecodeWav(data, size);
  if (samples) {
    // What comes back is whole stereo frames of finite samples in -1..1.
    if (samples->size() % 2 != 0) __builtin_trap();
    for (float s : *samples) {
      if (!std::isfinite(s) || s < -1.0f || s > 1.0f) __builtin_trap();
    }
  }
  return 0;
}
