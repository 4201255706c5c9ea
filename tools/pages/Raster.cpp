/*
 * Measures distances between pixels, thickens masks, numbers connected areas and stores a page as
 * a bitmap. Distances come from a one-dimensional minimum run down the columns and then along the
 * rows, and dilation is a threshold on that result. Labelling is a separate flood fill with its
 * own stack. The BMP is built whole in memory before the target is opened.
 */
#include "Raster.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace pagetool {

namespace {

// Above any squared distance on an 800 by 600 page (at most 799 * 799 + 599 * 599 = 997202), yet
// it fits the int32_t result.
constexpr int32_t kFar = std::numeric_limits<int32_t>::max() / 4;

// Lower envelope of parabolas (Felzenszwalb and Huttenlocher) along one line of samples.
void distance1d(const std::vector<int64_t>& f, std::vector<int64_t>& d, int n) {
  std::vector<int> v(n);
  std::vector<double> z(n + 1);
  int k = 0;
  v[0] = 0;
  z[0] = -1e300;
  z[1] = 1e300;
  // Where the parabolas rooted at q and p meet: with equal f at 0 and 4 that is 16 / 8 = 2.
  const auto cross = [&](int q, int p) {
    return double((f[q] + int64_t(q) * q) - (f[p] + int64_t(p) * p)) / (2.0 * (q - p));
  };
  for (int q = 1; q < n; ++q) {
    double s = cross(q, v[k]);
    // Drops parabolas whose stretch would start at or after the crossing; z[0] = -1e300 keeps k
    // from falling below 0.
    while (s <= z[k]) {
      --k;
      s = cross(q, v[k]);
    }
    ++k;
    v[k] = q;
    z[k] = s;
    z[k + 1] = 1e300;
  }
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (z[k + 1] < q) ++k;
    const int64_t dq = q - v[k];
    d[q] = dq * dq + f[v[k]];
  }
}

}  // namespace

Grid<int32_t> squaredDistance(const Mask& feature) {
  const int w = feature.w, h = feature.h;
  Grid<int64_t> tmp(w, h);
  std::vector<int64_t> f(std::max(w, h)), d(std::max(w, h));
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) f[y] = feature.at(x, y) ? 0 : kFar;
    distance1d(f, d, h);
    for (int y = 0; y < h; ++y) tmp.at(x, y) = d[y];
  }
  Grid<int32_t> out(w, h);
  // Adds the horizontal part to the squared vertical distances: a feature at (0, 0) gives 16 at
  // (0, 4), then 9 + 16 = 25 at (3, 4).
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) f[x] = tmp.at(x, y);
    distance1d(f, d, w);
    for (int x = 0; x < w; ++x) out.at(x, y) = int32_t(std::min<int64_t>(d[x], kFar));
  }
  return out;
}

Mask dilate(const Mask& m, double radius) {
  const Grid<int32_t> d = squaredDistance(m);
  const double r2 = radius * radius;
  Mask out(m.w, m.h);
  // Compares squares: radius 2.5 gives 6.25, so offset (1, 2) with 5 is in and (2, 2) with 8 is
  // out.
  for (size_t i = 0; i < out.px.size(); ++i) out.px[i] = d.px[i] <= r2 ? 1 : 0;
  return out;
}

Labels label(const Mask& m, uint8_t value, bool eightConnected, int* count) {
  Labels out(m.w, m.h, -1);
  int next = 0;
  std::vector<int> stack;
  static const int d4[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  static const int d8[8][2] = {{1, 0}, {-1, 0}, {0, 1},  {0, -1},
                               {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  const int nd = eightConnected ? 8 : 4;
  const auto& dirs = eightConnected ? d8 : d4;
  for (int y = 0; y < m.h; ++y) {
    for (int x = 0; x < m.w; ++x) {
      if (m.at(x, y) != value || out.at(x, y) >= 0) continue;
      out.at(x, y) = next;
      stack.push_back(y * m.w + x);
      while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        const int cx = i % m.w, cy = i / m.w;
        for (int k = 0; k < nd; ++k) {
          const int nx = cx + dirs[k][0], ny = cy + dirs[k][1];
          if (!m.inside(nx, ny) || m.at(nx, ny) != value || out.at(nx, ny) >= 0) continue;
          // Marked when pushed, not when popped, so no pixel enters the stack twice.
          out.at(nx, ny) = next;
          stack.push_back(ny * m.w + nx);
        }
      }
      ++next;
    }
  }
  if (count) *count = next;
  return out;
}

namespace {

void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, v & 0xffff);
  put16(b, v >> 16);
}

}  // namespace

bool writeMonoBmp(const Page& page, const std::string& path) {
  // Rows are padded to whole 32-bit words: 800 px take 25 words, 100 bytes.
  const uint32_t rowBytes = ((uint32_t(page.w) + 31) / 32) * 4;
  const uint32_t imageBytes = rowBytes * uint32_t(page.h);
  const uint32_t offset = 14 + 40 + 8;
  std::vector<uint8_t> b;
  b.reserve(offset + imageBytes);
  b.push_back('B');
  b.push_back('M');
  put32(b, offset + imageBytes);
  put32(b, 0);
  put32(b, offset);
  put32(b, 40);
  put32(b, uint32_t(page.w));
  put32(b, uint32_t(page.h));
  put16(b, 1);
  put16(b, 1);
  put32(b, 0);
  put32(b, imageBytes);
  put32(b, 2835);  // 72 dpi
  put32(b, 2835);
  put32(b, 2);
  put32(b, 2);
  put32(b, 0x00000000);  // index 0: black
  put32(b, 0x00ffffff);  // index 1: white
  for (int y = page.h - 1; y >= 0; --y) {
    // Palette index 0 is black, so bits are set for white, leftmost pixel highest: x = 10 sets
    // 0x20 in byte 1.
    std::vector<uint8_t> row(rowBytes, 0);
    for (int x = 0; x < page.w; ++x)
      if (!page.at(x, y)) row[x / 8] |= uint8_t(0x80 >> (x % 8));
    b.insert(b.end(), row.begin(), row.end());
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
  // fclose runs first, so the file is closed even after a short write, and a failed close also
  // returns false.
  return std::fclose(f) == 0 && ok;
}

}  // namespace pagetool
