#pragma once

// The two ways FloodFill works, open to the tests so each can be checked on its own.
// Both keep FloodFill's contract; they differ only in speed.

#include <cstdint>

namespace platform::floodfill {

// When the scanline fill hands over to the bitmap fill: every `window` spans it looks at the
// pixels those spans painted, and below `minPixelsPerSpan` on average (short runs, as in a
// maze) it switches. A window of 0 never switches.
struct Handover {
  int window = 1024;
  int minPixelsPerSpan = 8;
};

// FloodFill with the given hand-over rule.
int64_t FillWithHandover(uint32_t* pixels, int width, int height, int stridePixels, int x, int y,
                         uint32_t newValue, Handover handover);

// The bitmap fill alone, from the seed.
int64_t FillByBitmap(uint32_t* pixels, int width, int height, int stridePixels, int x, int y,
                     uint32_t newValue);

}  // namespace platform::floodfill
