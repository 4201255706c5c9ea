#pragma once

// Writes 8-bit BMP files for tests: plain rows or run-length encoded (RLE8) ones, with runs
// that may stop short of the row's end, so a reader has pixels it is never told.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bmp_test {

inline void Put16(std::string& out, uint32_t v) {
  out.push_back(char(v & 0xff));
  out.push_back(char((v >> 8) & 0xff));
}
inline void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}

struct Bmp8 {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> palette;  // 0xRRGGBB
  // The palette index of each pixel, y from the top; -1 leaves the pixel out (RLE only:
  // the row's run ends there with an end of line).
  std::function<int(int x, int y)> index;
  bool rle = false;

  // The offset of the pixel rows in the file.
  size_t DataOffset() const { return 14 + 40 + 4 * palette.size(); }
  size_t PlainRowBytes() const { return (size_t(width) + 3) / 4 * 4; }

  std::string Bytes() const {
    std::string rows;
    for (int y = height - 1; y >= 0; --y) {  // bottom row first
      if (!rle) {
        std::string row(PlainRowBytes(), '\0');
        for (int x = 0; x < width; ++x) row[size_t(x)] = char(index(x, y));
        rows += row;
        continue;
      }
      for (int x = 0; x < width;) {
        const int v = index(x, y);
        if (v < 0) break;
        int run = 1;
        while (x + run < width && run < 255 && index(x + run, y) == v) ++run;
        rows.push_back(char(run));
        rows.push_back(char(v));
        x += run;
      }
      rows += std::string("\0\0", 2);  // end of line
    }
    if (rle) rows += std::string("\0\1", 2);  // end of picture
    std::string out = "BM";
    Put32(out, uint32_t(DataOffset() + rows.size()));
    Put32(out, 0);
    Put32(out, uint32_t(DataOffset()));
    Put32(out, 40);
    Put32(out, uint32_t(width));
    Put32(out, uint32_t(height));
    Put16(out, 1);
    Put16(out, 8);
    Put32(out, rle ? 1 : 0);
    Put32(out, uint32_t(rows.size()));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, uint32_t(palette.size()));
    Put32(out, 0);
    for (uint32_t c : palette) Put32(out, c);
    return out + rows;
  }
};

}  // namespace bmp_test
