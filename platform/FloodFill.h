#pragma once

#include <cstdint>

namespace platform {

// Seed fill on a raw 32-bit pixel buffer: every pixel 4-connected to (x, y) whose value
// equals the seed's value, compared on the low 24 bits (RGB), becomes newValue.
// Alpha bits of newValue are written as given. Rows are `stridePixels` apart.
// A seed outside width x height, or a seed that already has newValue's RGB, changes
// nothing. Never touches memory outside the buffer. Returns the pixels changed.
int64_t FloodFill(uint32_t* pixels, int width, int height, int stridePixels, int x, int y,
                  uint32_t newValue);

}  // namespace platform
