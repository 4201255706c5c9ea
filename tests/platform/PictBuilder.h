#pragma once

// Writes QuickDraw PICT version 2 files for tests: the frame and header, any opcode with
// hand-written data, and pixel maps packed the way QuickDraw packs them.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pict_test {

// PackBits with `unit`-byte units: runs of three or more equal units become repeats.
inline std::vector<uint8_t> PackBits(const std::vector<uint8_t>& row, int unit) {
  std::vector<uint8_t> out;
  const size_t units = row.size() / unit;
  auto same = [&](size_t a, size_t b) {
    for (int i = 0; i < unit; ++i)
      if (row[a * unit + i] != row[b * unit + i]) return false;
    return true;
  };
  size_t i = 0;
  while (i < units) {
    size_t run = 1;
    while (i + run < units && run < 128 && same(i, i + run)) ++run;
    if (run >= 3) {
      out.push_back(uint8_t(257 - run));
      out.insert(out.end(), row.begin() + i * unit, row.begin() + (i + 1) * unit);
      i += run;
      continue;
    }
    size_t lit = 0;
    while (i + lit < units && lit < 128) {
      if (i + lit + 2 < units && same(i + lit, i + lit + 1) && same(i + lit, i + lit + 2)) break;
      ++lit;
    }
    out.push_back(uint8_t(lit - 1));
    out.insert(out.end(), row.begin() + i * unit, row.begin() + (i + lit) * unit);
    i += lit;
  }
  return out;
}

class PictBuilder {
 public:
  // A picture with frame (0, 0, height, width) and the extended version 2 header.
  PictBuilder(int width, int height, bool fileHeader = true) {
    if (fileHeader) bytes_.assign(512, 0);
    start_ = bytes_.size();
    U16(0);
    Rect(0, 0, height, width);
    U16(0x0011);
    U16(0x02ff);
    Op(0x0c00);
    U16(0xfffe);
    U16(0);
    U32(0x00480000);
    U32(0x00480000);
    Rect(0, 0, height, width);
    U32(0);
  }

  PictBuilder& Op(uint16_t op) {
    if ((bytes_.size() - start_) & 1) U8(0);
    return U16(op);
  }
  PictBuilder& U8(uint8_t v) {
    bytes_.push_back(v);
    return *this;
  }
  PictBuilder& U16(uint16_t v) { return U8(uint8_t(v >> 8)).U8(uint8_t(v)); }
  PictBuilder& U32(uint32_t v) { return U16(uint16_t(v >> 16)).U16(uint16_t(v)); }
  PictBuilder& Rect(int top, int left, int bottom, int right) {
    return U16(uint16_t(top)).U16(uint16_t(left)).U16(uint16_t(bottom)).U16(uint16_t(right));
  }
  PictBuilder& Bytes(const std::vector<uint8_t>& b) {
    bytes_.insert(bytes_.end(), b.begin(), b.end());
    return *this;
  }

  // rowBytes (flag bit added), bounds, and the rest of a PixMap record.
  PictBuilder& PixMap(int rowBytes, int width, int height, int packType, int pixelSize,
                      int cmpCount, int cmpSize) {
    U16(uint16_t(rowBytes | 0x8000));
    Rect(0, 0, height, width);
    U16(0);  // pmVersion
    U16(uint16_t(packType));
    U32(0);  // packSize
    U32(0x00480000);
    U32(0x00480000);
    U16(pixelSize > 8 ? 16 : 0);  // pixelType
    U16(uint16_t(pixelSize));
    U16(uint16_t(cmpCount));
    U16(uint16_t(cmpSize));
    return U32(0).U32(0).U32(0);
  }

  // A color table; `device` tables are indexed by position and get junk values.
  PictBuilder& ColorTable(const std::vector<uint32_t>& colors, bool device = false) {
    U32(0);
    U16(device ? 0x8000 : 0);
    U16(uint16_t(colors.size() - 1));
    // Stored back to front, so a reader that ignores the values gets the colors wrong.
    for (size_t k = colors.size(); k-- > 0;) {
      const size_t i = device ? colors.size() - 1 - k : k;
      U16(device ? 0x7777 : uint16_t(i));
      const uint32_t c = colors[i];
      U16(uint16_t(((c >> 16) & 255) * 0x101));
      U16(uint16_t(((c >> 8) & 255) * 0x101));
      U16(uint16_t((c & 255) * 0x101));
    }
    return *this;
  }

  PictBuilder& PackedRows(const std::vector<std::vector<uint8_t>>& rows, int rowBytes,
                          int unit = 1) {
    for (const auto& row : rows) {
      std::vector<uint8_t> packed = PackBits(row, unit);
      if (rowBytes > 250)
        U16(uint16_t(packed.size()));
      else
        U8(uint8_t(packed.size()));
      Bytes(packed);
    }
    return *this;
  }
  PictBuilder& RawRows(const std::vector<std::vector<uint8_t>>& rows) {
    for (const auto& row : rows) Bytes(row);
    return *this;
  }

  std::vector<uint8_t> End() {
    Op(0x00ff);
    return bytes_;
  }
  std::vector<uint8_t> Unfinished() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  size_t start_ = 0;
};

}  // namespace pict_test
