#pragma once

// Measurements on captured engine output (interleaved stereo at 44100 Hz).

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace audiotest {

constexpr double kRate = 44100.0;
constexpr double kPi = 3.14159265358979323846;

inline size_t framesOf(double seconds) {
  return static_cast<size_t>(seconds * kRate + 0.5);
}

// The left channel of frames [from, to).
inline std::vector<float> leftChannel(const std::vector<float>& stereo, size_t from, size_t to) {
  to = std::min(to, stereo.size() / 2);
  std::vector<float> out;
  for (size_t i = from; i < to; ++i) out.push_back(stereo[2 * i]);
  return out;
}

inline double rms(const std::vector<float>& stereo, size_t fromFrame, size_t toFrame) {
  toFrame = std::min(toFrame, stereo.size() / 2);
  if (toFrame <= fromFrame) return 0.0;
  double sum = 0;
  for (size_t i = 2 * fromFrame; i < 2 * toFrame; ++i) sum += double{stereo[i]} * stereo[i];
  return std::sqrt(sum / static_cast<double>(2 * (toFrame - fromFrame)));
}

inline double rms(const std::vector<float>& stereo) {
  return rms(stereo, 0, stereo.size() / 2);
}

inline double peak(const std::vector<float>& stereo) {
  double p = 0;
  for (float v : stereo) p = std::max(p, double{std::fabs(v)});
  return p;
}

// Index of the first frame whose left or right sample exceeds `threshold`, or npos.
inline size_t firstLoudFrame(const std::vector<float>& stereo, float threshold) {
  for (size_t i = 0; i < stereo.size(); ++i) {
    if (std::fabs(stereo[i]) > threshold) return i / 2;
  }
  return static_cast<size_t>(-1);
}

// Frames from the first to the last sample above `threshold`; 0 when there is none.
inline size_t loudSpan(const std::vector<float>& stereo, float threshold) {
  size_t first = static_cast<size_t>(-1), last = 0;
  for (size_t i = 0; i < stereo.size(); ++i) {
    if (std::fabs(stereo[i]) > threshold) {
      first = std::min(first, i / 2);
      last = i / 2;
    }
  }
  return first == static_cast<size_t>(-1) ? 0 : last - first + 1;
}

// In-place radix-2 FFT; the size must be a power of two.
inline void fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2 * kPi / static_cast<double>(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1;
      for (size_t k = 0; k < len / 2; ++k, wk *= w) {
        const auto u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

// Fundamental frequency: the lowest spectral peak between 50 and 5000 Hz that reaches a
// fifth of the strongest one. Bells and celestas have strong inharmonic partials, which
// throw autocorrelation off; their lowest strong peak is still the pitch heard.
inline double fundamentalHz(const std::vector<float>& mono) {
  constexpr size_t kSize = size_t{1} << 16;
  if (mono.empty()) return 0;
  const size_t n = std::min(mono.size(), kSize);
  std::vector<std::complex<double>> a(kSize);
  for (size_t i = 0; i < n; ++i) {
    const double hann = 0.5 - 0.5 * std::cos(2 * kPi * static_cast<double>(i) / (n - 1));
    a[i] = mono[i] * hann;
  }
  fft(a);
  const double binHz = kRate / kSize;
  const size_t lo = static_cast<size_t>(50 / binHz), hi = static_cast<size_t>(5000 / binHz);
  std::vector<double> mag(hi + 2);
  double best = 0;
  for (size_t i = lo - 1; i <= hi + 1; ++i) {
    mag[i] = std::abs(a[i]);
    if (i >= lo && i <= hi) best = std::max(best, mag[i]);
  }
  if (best <= 0) return 0;
  for (size_t i = lo; i <= hi; ++i) {
    if (mag[i] >= 0.2 * best && mag[i] >= mag[i - 1] && mag[i] >= mag[i + 1]) {
      const double l = std::log(mag[i - 1] + 1e-12), m = std::log(mag[i]),
                   r = std::log(mag[i + 1] + 1e-12);
      const double denom = l - 2 * m + r;
      const double shift = denom != 0 ? 0.5 * (l - r) / denom : 0;
      return (static_cast<double>(i) + shift) * binHz;
    }
  }
  return 0;
}

inline double midiHz(int note) {
  return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Interleaved stereo sine, the same on both channels.
inline std::vector<float> sine(double hz, double seconds, float amplitude) {
  const size_t frames = framesOf(seconds);
  std::vector<float> out(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    const float v = amplitude * static_cast<float>(std::sin(2 * kPi * hz * i / kRate));
    out[2 * i] = v;
    out[2 * i + 1] = v;
  }
  return out;
}

}  // namespace audiotest
