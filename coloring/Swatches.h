#pragma once

#include <array>

#include "platform/Color.h"

namespace coloring {

constexpr int kSwatchCount = 20;

// The working fill colors of swatches 1..20 (entry N-1 is swatch N).
constexpr std::array<platform::Color, kSwatchCount> kSwatchColors = {{
    {255, 0, 0},      // 1
    {255, 102, 153},  // 2
    {255, 204, 204},  // 3
    {255, 204, 0},    // 4
    {255, 255, 0},    // 5
    {255, 255, 204},  // 6
    {0, 153, 0},      // 7
    {0, 255, 0},      // 8
    {102, 255, 102},  // 9
    {0, 0, 153},      // 10
    {0, 0, 255},      // 11
    {102, 255, 255},  // 12
    {102, 102, 255},  // 13
    {102, 0, 255},    // 14
    {10, 10, 10},     // 15: near-black, so areas painted with it can be painted again
    {255, 255, 255},  // 16
    {153, 51, 0},     // 17
    {153, 102, 0},    // 18
    {68, 68, 68},     // 19
    {136, 136, 136},  // 20
}};

// Each swatch has its own note, two steps apart: 88 for swatch 1 down to 50 for swatch 20.
constexpr int SwatchNote(int n) {
  return 90 - 2 * n;
}

}  // namespace coloring
