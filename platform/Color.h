#pragma once

#include <cstdint>

namespace platform {

// A 24-bit RGB color. Colors compare exactly, channel by channel.
struct Color {
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;

  // 0x00RRGGBB: red in bits 16..23, green in 8..15, blue in 0..7.
  constexpr uint32_t Value() const { return (uint32_t(Red) << 16) | (uint32_t(Green) << 8) | Blue; }
  static constexpr Color FromValue(uint32_t v) {
    return Color{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  }
  friend constexpr bool operator==(Color a, Color b) = default;
};

// Components outside 0..255 are clamped.
constexpr Color RGB(int red, int green, int blue) {
  auto clamp = [](int c) { return uint8_t(c < 0 ? 0 : c > 255 ? 255 : c); };
  return Color{clamp(red), clamp(green), clamp(blue)};
}

}  // namespace platform
