#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Plain pixel grids and the few raster operations the page renderer needs. Everything here is
// integer or exact arithmetic so that a page renders to the same bytes on every run.
namespace pagetool {

constexpr int kPageWidth = 800;
constexpr int kPageHeight = 600;

template <class T>
struct Grid {
  int w = 0;
  int h = 0;
  std::vector<T> px;

  Grid() = default;
  Grid(int width, int height, T fill = T{})
      : w(width), h(height), px(size_t(width) * height, fill) {}
  T& at(int x, int y) { return px[size_t(y) * w + x]; }
  const T& at(int x, int y) const { return px[size_t(y) * w + x]; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
};

using Mask = Grid<uint8_t>;    // 1 = set
using Labels = Grid<int32_t>;  // -1 = not part of any component

// Squared Euclidean distance from every pixel to the nearest pixel where `feature` is set
// (exact, separable). Pixels on a feature get 0; with no feature at all, a large value.
Grid<int32_t> squaredDistance(const Mask& feature);

// Every pixel within `radius` of a set pixel (a round pen of diameter 2 * radius + 1).
Mask dilate(const Mask& m, double radius);

// Connected components of the pixels equal to `value`; 4- or 8-neighbourhood. Components are
// numbered in scan order of their first pixel. `count` receives the number of components.
Labels label(const Mask& m, uint8_t value, bool eightConnected, int* count);

// Pure black/white page: 1 = black.
using Page = Mask;

// Writes a 1-bit BMP (palette black, white), bottom-up rows; the bytes depend only on `page`.
bool writeMonoBmp(const Page& page, const std::string& path);

}  // namespace pagetool
