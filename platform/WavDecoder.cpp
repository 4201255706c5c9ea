// RIFF WAVE decoding into the engine's format. Pure: bytes in, samples out, every read
// checked against the end of the input.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/AudioEngine.h"
#include "platform/Sound.h"

namespace platform {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Rates outside this range are not audio anyone records; rejecting them also bounds the
// resampling factor.
constexpr uint32_t kMinRate = 1000;
constexpr uint32_t kMaxRate = 384000;
// One minute at the engine's rate (21 MB of samples), forty times the longest sound the
// program ships: what a sound may cost in memory.
constexpr uint64_t kMaxOutputFrames = uint64_t{AudioEngine::kSampleRate} * 60;

uint16_t u16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t u32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

struct Format {
  uint16_t tag = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t blockAlign = 0;
  uint16_t bits = 0;
};

std::optional<Format> parseFormat(const uint8_t* p, uint32_t size) {
  if (size < 16) return std::nullopt;
  Format f;
  f.tag = u16(p);
  f.channels = u16(p + 2);
  f.rate = u32(p + 4);
  f.blockAlign = u16(p + 12);
  f.bits = u16(p + 14);
  if (f.tag == kFormatExtensible) {
    // cbSize 22 and more, then valid bits, channel mask and the sub-format GUID, whose
    // first two bytes are the plain format tag.
    if (size < 40 || u16(p + 16) < 22) return std::nullopt;
    f.tag = u16(p + 24);
  }
  const bool pcm =
      f.tag == kFormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
  const bool flt = f.tag == kFormatFloat && f.bits == 32;
  if (!pcm && !flt) return std::nullopt;
  if (f.channels != 1 && f.channels != 2) return std::nullopt;
  if (f.rate < kMinRate || f.rate > kMaxRate) return std::nullopt;
  if (f.blockAlign != f.channels * (f.bits / 8)) return std::nullopt;
  return f;
}

float sampleAt(const uint8_t* p, const Format& f) {
  switch (f.bits) {
    case 8:
      return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16:
      return static_cast<int16_t>(u16(p)) / 32768.0f;
    case 24: {
      int32_t v =
          static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16));
      if (v & 0x800000) v -= 0x1000000;
      return static_cast<float>(v) / 8388608.0f;
    }
    default:
      if (f.tag == kFormatFloat) {
        const uint32_t bits = u32(p);
        float v;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v)) return 0.0f;
        return std::clamp(v, -1.0f, 1.0f);
      }
      return static_cast<float>(static_cast<int32_t>(u32(p)) / 2147483648.0);
  }
}

}  // namespace

std::optional<std::vector<float>> DecodeWav(const uint8_t* data, size_t size) {
  if (data == nullptr || size < 12) return std::nullopt;
  if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
    return std::nullopt;
  }

  std::optional<Format> format;
  const uint8_t* samples = nullptr;
  size_t sampleBytes = 0;
  // The RIFF size is often wrong in files written by streaming tools; the chunks decide.
  size_t pos = 12;
  while (size - pos >= 8 && (!format || !samples)) {
    const uint8_t* chunk = data + pos;
    const uint32_t chunkSize = u32(chunk + 4);
    const size_t bodyAt = pos + 8;
    if (chunkSize > size - bodyAt) return std::nullopt;  // truncated
    if (std::memcmp(chunk, "fmt ", 4) == 0 && !format) {
      format = parseFormat(data + bodyAt, chunkSize);
      if (!format) return std::nullopt;
    } else if (std::memcmp(chunk, "data", 4) == 0 && !samples) {
      samples = data + bodyAt;
      sampleBytes = chunkSize;
    }
    // Chunks are padded to an even size; a missing pad byte at the very end is tolerated.
    pos = bodyAt + chunkSize;
    if ((chunkSize & 1) && pos < size) ++pos;
  }
  if (!format || !samples) return std::nullopt;

  const Format& f = *format;
  const size_t inFrames = sampleBytes / f.blockAlign;
  const uint64_t outFrames = (uint64_t{inFrames} * AudioEngine::kSampleRate + f.rate / 2) / f.rate;
  if (outFrames > kMaxOutputFrames) return std::nullopt;

  // Samples are read from the file's bytes as they are needed: the only buffer is the
  // result, at the engine's rate, whatever the file's rate.
  const size_t bytesPerSample = f.bits / 8;
  auto at = [&](size_t frame, size_t channel) {
    const uint8_t* p = samples + frame * f.blockAlign;
    return sampleAt(f.channels == 2 ? p + channel * bytesPerSample : p, f);
  };
  if (f.rate == static_cast<uint32_t>(AudioEngine::kSampleRate) || inFrames == 0) {
    std::vector<float> out(inFrames * 2);
    for (size_t i = 0; i < inFrames; ++i) {
      out[2 * i] = at(i, 0);
      out[2 * i + 1] = at(i, 1);
    }
    return out;
  }

  // Catmull-Rom interpolation: unlike straight lines between samples it keeps the level of
  // tones well below the file's Nyquist frequency (a 440 Hz tone from 8000 Hz loses 0.1 dB,
  // not 1%). Going down in rate there is no low-pass: the program's sounds have nothing
  // above 20 kHz to fold back.
  std::vector<float> out(static_cast<size_t>(outFrames) * 2);
  const double step = static_cast<double>(f.rate) / AudioEngine::kSampleRate;
  const size_t last = inFrames - 1;
  for (size_t i = 0; i < outFrames; ++i) {
    const double src = static_cast<double>(i) * step;
    const size_t k = std::min(static_cast<size_t>(src), last);
    const float t = static_cast<float>(std::min(1.0, src - static_cast<double>(k)));
    const size_t i0 = k > 0 ? k - 1 : 0, i2 = std::min(k + 1, last), i3 = std::min(k + 2, last);
    for (size_t c = 0; c < 2; ++c) {
      const float x0 = at(i0, c), x1 = at(k, c), x2 = at(i2, c), x3 = at(i3, c);
      const float v =
          x1 + 0.5f * t *
                   (x2 - x0 + t * (2 * x0 - 5 * x1 + 4 * x2 - x3 + t * (3 * (x1 - x2) + x3 - x0)));
      out[2 * i + c] = std::clamp(v, -1.0f, 1.0f);  // the curve may overshoot near full scale
    }
  }
  return out;
}

}  // namespace platform
