/*
 * Assembles WAVE files in memory from a format and float samples, writing numbers low byte first
 * whatever the machine's own order. makeWav is the whole path: fmtBody and encodeSamples make the
 * two bodies, putChunk frames them, and riff puts the outer header in front. The pieces can also
 * be called alone to leave out, reorder or misstate chunks, because the format's fields are not
 * checked against each other.
 */
#pragma once

// Builds RIFF WAVE files byte by byte, so tests can make every format and every fault.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace audiotest {

struct WavFormat {
  uint16_t tag = 1;  // 1 PCM, 3 float, 0xFFFE extensible
  uint16_t channels = 1;
  uint32_t rate = 44100;
  uint16_t bits = 16;
  uint16_t subTag = 1;  // the extensible format's sub-format
};

inline void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void putId(std::vector<uint8_t>& out, const char* id) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(id[i]));
}

inline void putChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body,
                     bool pad = true) {
  putId(out, id);
  put32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  // The pad byte is not counted in the size field: a 3-byte body is stored with size 3 and takes 4
  // bytes. Without it the next chunk starts at an odd offset.
  if (pad && body.size() % 2) out.push_back(0);
}

inline std::vector<uint8_t> fmtBody(const WavFormat& f) {
  std::vector<uint8_t> body;
  const uint16_t blockAlign = static_cast<uint16_t>(f.channels * (f.bits / 8));
  put16(body, f.tag);
  put16(body, f.channels);
  put32(body, f.rate);
  put32(body, f.rate * blockAlign);
  put16(body, blockAlign);
  put16(body, f.bits);
  if (f.tag == 0xFFFE) {
    // Counts the bytes that follow: 2 for the bits, 4 for the speaker mask, 2 for subTag and 14
    // for the tail, 22 together.
    put16(body, 22);
    put16(body, f.bits);
    put32(body, f.channels == 2 ? 3 : 4);
    put16(body, f.subTag);
    const uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                  0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    body.insert(body.end(), guidTail, guidTail + 14);
  }
  return body;
}

// Encodes interleaved samples (-1..1) in the format's sample type.
inline std::vector<uint8_t> encodeSamples(const WavFormat& f, const std::vector<float>& samples) {
  std::vector<uint8_t> out;
  const bool isFloat = f.tag == 3 || (f.tag == 0xFFFE && f.subTag == 3);
  for (float s : samples) {
    // Float samples are written as 4 bytes, unclamped and whatever bits says, so bits must be 32
    // for the block size in fmtBody to agree.
    if (isFloat) {
      uint32_t bits;
      std::memcpy(&bits, &s, 4);
      put32(out, bits);
      continue;
    }
    const double v = std::fmax(-1.0, std::fmin(1.0, double{s}));
    // Full scale is a power of two, so +1 would land one past the largest value and is capped:
    // 16-bit turns 1.0 into 32767, -1.0 into -32768 and 0.5 into 16384. 8-bit samples are
    // unsigned, with silence at 128.
    switch (f.bits) {
      case 8:
        out.push_back(static_cast<uint8_t>(std::lround(std::fmin(255.0, v * 128.0 + 128.0))));
        break;
      case 16:
        put16(out, static_cast<uint16_t>(
                       static_cast<int16_t>(std::lround(std::fmin(32767.0, v * 32768.0)))));
        break;
      case 24: {
        const auto x = static_cast<int32_t>(std::lround(std::fmin(8388607.0, v * 8388608.0)));
        for (int i = 0; i < 3; ++i) out.push_back(static_cast<uint8_t>(x >> (8 * i)));
        break;
      }
      default:
        put32(out, static_cast<uint32_t>(static_cast<int32_t>(
                       std::llround(std::fmin(2147483647.0, v * 2147483648.0)))));
    }
  }
  return out;
}

// "RIFF" size "WAVE" and the given chunks, with a correct RIFF size.
inline std::vector<uint8_t> riff(const std::vector<uint8_t>& chunks) {
  std::vector<uint8_t> out;
  putId(out, "RIFF");
  // The size leaves out the id and the size field itself but includes "WAVE": chunks of 36 bytes
  // give 40 in a file of 48.
  put32(out, static_cast<uint32_t>(chunks.size() + 4));
  putId(out, "WAVE");
  out.insert(out.end(), chunks.begin(), chunks.end());
  return out;
}

inline std::vector<uint8_t> makeWav(const WavFormat& f, const std::vector<float>& samples) {
  std::vector<uint8_t> chunks;
  putChunk(chunks, "fmt ", fmtBody(f));
  putChunk(chunks, "data", encodeSamples(f, samples));
  return riff(chunks);
}

}  // namespace audiotest
