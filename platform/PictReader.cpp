#include "platform/PictReader.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace platform {
namespace {

// Pictures beyond this are refused: no window picture comes near it, and a corrupt frame
// must not make us allocate gigabytes.
constexpr int kMaxSide = 8192;
constexpr int64_t kMaxPixels = int64_t(1) << 24;
// What a picture's pixel maps may decode in all: this many times its frame, and at least
// kMinBudget.
constexpr int64_t kBudgetFrames = 4;
constexpr int64_t kMinBudget = int64_t(1) << 20;

constexpr uint32_t kOpaque = 0xff000000u;
constexpr uint32_t kWhite = 0xffffffffu;

// Big-endian reads that stop, and stay stopped, at the end of the data.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool Ok() const { return ok_; }
  size_t Pos() const { return pos_; }
  size_t Left() const { return ok_ ? size_ - pos_ : 0; }

  bool Skip(size_t n) {
    if (!ok_ || n > size_ - pos_) return Fail();
    pos_ += n;
    return true;
  }
  uint8_t U8() {
    if (!ok_ || pos_ >= size_) return Fail(), 0;
    return data_[pos_++];
  }
  uint16_t U16() {
    if (!ok_ || size_ - pos_ < 2) return Fail(), 0;
    uint16_t v = uint16_t(data_[pos_] << 8 | data_[pos_ + 1]);
    pos_ += 2;
    return v;
  }
  int16_t S16() { return int16_t(U16()); }
  uint32_t U32() {
    uint32_t hi = U16();
    return hi << 16 | U16();
  }
  // A view of the next n bytes, or null when there are fewer.
  const uint8_t* Take(size_t n) {
    if (!ok_ || n > size_ - pos_) return Fail(), nullptr;
    const uint8_t* p = data_ + pos_;
    pos_ += n;
    return p;
  }
  bool Fail() { return ok_ = false; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};

struct Rect {
  int top = 0, left = 0, bottom = 0, right = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Empty() const { return Width() <= 0 || Height() <= 0; }
};

Rect ReadRect(Bytes& in) {
  Rect r;
  r.top = in.S16();
  r.left = in.S16();
  r.bottom = in.S16();
  r.right = in.S16();
  return r;
}

bool SizeOk(int width, int height) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
         int64_t(width) * height <= kMaxPixels;
}

// Skips a record whose first word is its own length (regions, polygons).
bool SkipSized(Bytes& in) {
  uint16_t size = in.U16();
  if (size < 2) return in.Fail();
  return in.Skip(size - 2);
}

// PackBits: a flag byte n < 128 copies n + 1 units, n > 128 repeats one unit 257 - n
// times, 128 does nothing. A unit is one byte, or two for 16-bit pixels. Output past `out`
// is dropped; false when the input ends inside a run or the output comes up short.
bool UnpackBits(const uint8_t* in, size_t inSize, int unit, uint8_t* out, size_t outSize) {
  size_t i = 0, o = 0;
  while (i < inSize && o < outSize) {
    const uint8_t flag = in[i++];
    if (flag < 128) {
      size_t n = size_t(flag + 1) * unit;
      if (n > inSize - i) return false;
      size_t copy = std::min(n, outSize - o);
      std::memcpy(out + o, in + i, copy);
      i += n;
      o += copy;
    } else if (flag > 128) {
      if (size_t(unit) > inSize - i) return false;
      for (int rep = 257 - flag; rep > 0 && o < outSize; --rep)
        for (int b = 0; b < unit && o < outSize; ++b) out[o++] = in[i + b];
      i += unit;
    }
  }
  return o == outSize;
}

// What a pixel map opcode says about its pixels.
struct PixMapInfo {
  int rowBytes = 0;
  Rect bounds;
  int packType = 0;
  int pixelSize = 1;
  int cmpCount = 1;
  bool isPixMap = false;
};

// The PixMap record after its rowBytes and bounds.
bool ReadPixMapTail(Bytes& in, PixMapInfo& pm) {
  in.U16();  // pmVersion
  pm.packType = in.U16();
  in.Skip(4 + 4 + 4);  // packSize, hRes, vRes
  in.U16();            // pixelType
  pm.pixelSize = in.U16();
  pm.cmpCount = in.U16();
  in.U16();            // cmpSize
  in.Skip(4 + 4 + 4);  // planeBytes, pmTable, pmReserved
  return in.Ok();
}

using Palette = std::array<uint32_t, 256>;

bool ReadColorTable(Bytes& in, Palette& palette) {
  palette.fill(kOpaque);
  in.U32();  // ctSeed
  const uint16_t flags = in.U16();
  const int count = in.U16() + 1;
  if (!in.Ok() || count > 256) return in.Fail();
  for (int i = 0; i < count; ++i) {
    const uint16_t value = in.U16();
    const uint16_t r = in.U16(), g = in.U16(), b = in.U16();
    // A device table (flags bit 15) is indexed by position, others by the stored value.
    const int index = (flags & 0x8000) ? i : (value & 0xff);
    palette[index] = kOpaque | uint32_t(r >> 8) << 16 | uint32_t(g >> 8) << 8 | (b >> 8);
  }
  return in.Ok();
}

// Decoded pixels of one pixel map, 0xffRRGGBB, bounds width by bounds height.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> data;
};

// How the rows of a pixel map are stored.
struct RowLayout {
  enum class Store { Raw, Packed8, Packed16, Planes, Rgb24 } store = Store::Raw;
  size_t rowSize = 0;  // the bytes one decoded row holds
  int planes = 0;
  size_t unit = 1;  // PackBits unit
  bool Packed() const {
    return store == Store::Packed8 || store == Store::Packed16 || store == Store::Planes;
  }
};

bool LayRows(const PixMapInfo& pm, bool alwaysUnpacked, RowLayout& layout) {
  using Store = RowLayout::Store;
  const int width = pm.bounds.Width();
  const int height = pm.bounds.Height();
  if (!SizeOk(width, height)) return false;
  const int depth = pm.pixelSize;
  const int64_t minRowBytes = (int64_t(width) * depth + 7) / 8;
  if (pm.rowBytes < minRowBytes) return false;

  layout.rowSize = size_t(pm.rowBytes);
  if (depth == 32) {
    int packType = pm.packType == 0 ? 4 : pm.packType;
    if (packType == 1) {
      layout.store = Store::Raw;
    } else if (packType == 2) {
      layout.store = Store::Rgb24;
      layout.rowSize = size_t(width) * 3;
    } else if (packType == 4) {
      layout.store = Store::Planes;
      layout.planes = pm.cmpCount == 4 ? 4 : 3;
      layout.rowSize = size_t(width) * layout.planes;
    } else {
      return false;
    }
  } else if (depth == 16) {
    int packType = pm.packType == 0 ? 3 : pm.packType;
    if (packType == 1)
      layout.store = Store::Raw;
    else if (packType == 3)
      layout.store = Store::Packed16;
    else
      return false;
  } else if (depth == 1 || depth == 2 || depth == 4 || depth == 8) {
    layout.store = pm.packType == 1 ? Store::Raw : Store::Packed8;
  } else {
    return false;
  }
  // Narrow rows are never packed.
  if (alwaysUnpacked || pm.rowBytes < 8) {
    layout.store = Store::Raw;
    layout.rowSize = size_t(pm.rowBytes);
  }
  layout.unit = layout.store == Store::Packed16 ? 2 : 1;
  return true;
}

// Every row needs some bytes of its own: false when the rows cannot all be there.
bool RowsCanBeThere(const Bytes& in, const PixMapInfo& pm, const RowLayout& layout) {
  const size_t perRow =
      layout.Packed() ? (pm.rowBytes > 250 ? 2 : 1) +
                            2 * ((layout.rowSize + 128 * layout.unit - 1) / (128 * layout.unit))
                      : layout.rowSize;
  return in.Left() / perRow >= size_t(pm.bounds.Height());
}

// Steps over the rows of a pixel map without decoding them.
bool SkipRows(Bytes& in, const PixMapInfo& pm, bool alwaysUnpacked) {
  RowLayout layout;
  if (!LayRows(pm, alwaysUnpacked, layout) || !RowsCanBeThere(in, pm, layout)) return in.Fail();
  const size_t height = size_t(pm.bounds.Height());
  if (!layout.Packed()) return in.Skip(layout.rowSize * height);
  for (size_t y = 0; y < height; ++y) {
    const size_t count = pm.rowBytes > 250 ? in.U16() : in.U8();
    if (!in.Skip(count)) return false;
  }
  return in.Ok();
}

// Reads the rows of a pixel map and turns them into colors.
bool ReadRows(Bytes& in, const PixMapInfo& pm, const Palette& palette, bool alwaysUnpacked,
              Pixels& out) {
  using Store = RowLayout::Store;
  RowLayout layout;
  if (!LayRows(pm, alwaysUnpacked, layout) || !RowsCanBeThere(in, pm, layout)) return in.Fail();
  const int width = pm.bounds.Width();
  const int height = pm.bounds.Height();
  const int depth = pm.pixelSize;
  const Store store = layout.store;
  const size_t rowSize = layout.rowSize;
  const int planes = layout.planes;
  const size_t unit = layout.unit;

  out.width = width;
  out.height = height;
  out.data.assign(size_t(width) * height, kWhite);
  std::vector<uint8_t> row(rowSize);
  for (int y = 0; y < height; ++y) {
    if (store == Store::Raw || store == Store::Rgb24) {
      const uint8_t* src = in.Take(rowSize);
      if (!src) return false;
      std::memcpy(row.data(), src, rowSize);
    } else {
      const size_t count = pm.rowBytes > 250 ? in.U16() : in.U8();
      const uint8_t* src = in.Take(count);
      if (!src) return false;
      if (!UnpackBits(src, count, int(unit), row.data(), rowSize)) return in.Fail();
    }

    uint32_t* dst = out.data.data() + size_t(y) * width;
    if (depth == 32) {
      if (store == Store::Planes) {
        const uint8_t* r = row.data() + size_t(planes - 3) * width;  // alpha comes first
        const uint8_t* g = r + width;
        const uint8_t* b = g + width;
        for (int x = 0; x < width; ++x)
          dst[x] = kOpaque | uint32_t(r[x]) << 16 | uint32_t(g[x]) << 8 | b[x];
      } else if (store == Store::Rgb24) {
        for (int x = 0; x < width; ++x) {
          const uint8_t* p = row.data() + size_t(x) * 3;
          dst[x] = kOpaque | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        }
      } else {
        for (int x = 0; x < width; ++x) {
          const uint8_t* p = row.data() + size_t(x) * 4;  // pad byte, then red, green, blue
          dst[x] = kOpaque | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        }
      }
    } else if (depth == 16) {
      for (int x = 0; x < width; ++x) {
        const unsigned v = unsigned(row[size_t(x) * 2] << 8 | row[size_t(x) * 2 + 1]);
        auto five = [](unsigned c) { return (c << 3) | (c >> 2); };
        dst[x] = kOpaque | five((v >> 10) & 31) << 16 | five((v >> 5) & 31) << 8 | five(v & 31);
      }
    } else {
      const int perByte = 8 / depth;
      const unsigned mask = (1u << depth) - 1;
      for (int x = 0; x < width; ++x) {
        const uint8_t byte = row[size_t(x / perByte)];
        const int shift = 8 - depth * (x % perByte + 1);
        dst[x] = palette[(byte >> shift) & mask];
      }
    }
  }
  return in.Ok();
}

// The picture being drawn: its frame and, once a pixel map arrives, its pixels.
struct Canvas {
  Rect frame;
  std::vector<uint32_t> pixels;
  // Pixels the picture's maps may still decode. Tied to the frame: a picture may layer a
  // few maps over its frame, but a tiny frame over a pile of huge maps is no picture.
  int64_t budget = 0;

  void SetFrame(const Rect& r) {
    frame = r;
    budget = std::max(kBudgetFrames * int64_t(r.Width()) * r.Height(), kMinBudget);
  }
  bool Shows(const Rect& dst) const {
    return !dst.Empty() && dst.left < frame.right && dst.right > frame.left &&
           dst.top < frame.bottom && dst.bottom > frame.top;
  }

  // Copies the src rectangle of `map` (in the map's bounds coordinates) into dst (picture
  // coordinates), scaling by nearest pixel, clipped to the frame and to the map.
  void Blank() {
    if (pixels.empty()) pixels.assign(size_t(frame.Width()) * frame.Height(), kWhite);
  }
  void Draw(const Pixels& map, const Rect& bounds, const Rect& src, const Rect& dst) {
    Blank();
    if (src.Empty() || dst.Empty()) return;
    const int64_t dw = dst.Width(), dh = dst.Height();
    const int64_t sw = src.Width(), sh = src.Height();
    const int x0 = std::max(dst.left, frame.left), x1 = std::min(dst.right, frame.right);
    const int y0 = std::max(dst.top, frame.top), y1 = std::min(dst.bottom, frame.bottom);
    for (int y = y0; y < y1; ++y) {
      const int64_t sy = src.top + (y - dst.top) * sh / dh - bounds.top;
      if (sy < 0 || sy >= map.height) continue;
      uint32_t* out = pixels.data() + size_t(y - frame.top) * frame.Width();
      const uint32_t* in = map.data.data() + size_t(sy) * map.width;
      for (int x = x0; x < x1; ++x) {
        const int64_t sx = src.left + (x - dst.left) * sw / dw - bounds.left;
        if (sx >= 0 && sx < map.width) out[x - frame.left] = in[sx];
      }
    }
  }
};

// BitsRect, BitsRgn, PackBitsRect, PackBitsRgn, DirectBitsRect, DirectBitsRgn, and the
// pixel map inside a full-color pattern (drawn == false).
bool ReadPixelOpcode(Bytes& in, uint16_t op, Canvas* canvas) {
  const bool direct = op == 0x009a || op == 0x009b;
  const bool region = op == 0x0091 || op == 0x0099 || op == 0x009b;
  PixMapInfo pm;
  Palette palette;
  palette.fill(kOpaque);
  if (direct) in.U32();  // baseAddr
  const uint16_t rowBytes = in.U16();
  pm.isPixMap = direct || (rowBytes & 0x8000);
  pm.rowBytes = pm.isPixMap ? (rowBytes & 0x3fff) : (rowBytes & 0x7fff);
  pm.bounds = ReadRect(in);
  if (pm.isPixMap) {
    if (!ReadPixMapTail(in, pm)) return false;
    if (!direct && !ReadColorTable(in, palette)) return false;
    if (direct && pm.pixelSize != 16 && pm.pixelSize != 32) return in.Fail();
    if (!direct && pm.pixelSize > 8) return in.Fail();
  } else {
    // A plain bitmap: one bit a pixel, set bits black.
    pm.pixelSize = 1;
    palette[0] = kWhite;
    palette[1] = kOpaque;
  }
  if (!in.Ok()) return false;

  Rect src, dst;
  if (canvas) {
    src = ReadRect(in);
    dst = ReadRect(in);
    in.U16();  // transfer mode: every mode is drawn as a plain copy
    if (region && !SkipSized(in)) return false;
  }
  const bool unpacked = op == 0x0090 || op == 0x0091;
  // A pattern's map, or one drawn wholly outside the frame, is never seen.
  if (!canvas) return SkipRows(in, pm, unpacked);
  if (src.Empty() || !canvas->Shows(dst)) {
    if (!SkipRows(in, pm, unpacked)) return false;
    canvas->Blank();
    return true;
  }
  const int64_t mapPixels = int64_t(pm.bounds.Width()) * pm.bounds.Height();
  if (mapPixels > canvas->budget) return in.Fail();
  canvas->budget -= mapPixels;
  Pixels map;
  if (!ReadRows(in, pm, palette, unpacked, map)) return false;
  canvas->Draw(map, pm.bounds, src, dst);
  return in.Ok();
}

bool SkipPixPat(Bytes& in) {
  const uint16_t type = in.U16();
  in.Skip(8);  // the 1-bit pattern
  if (type == 1) return ReadPixelOpcode(in, 0x0098, nullptr);
  if (type == 2) return in.Skip(6);  // dither color
  return in.Ok();
}

bool SkipText(Bytes& in, size_t before) {
  in.Skip(before);
  return in.Skip(in.U8());
}

// Reads the opcodes after the version; true at the end-of-picture opcode.
bool ReadOpcodes(Bytes& in, size_t start, Canvas& canvas) {
  for (;;) {
    if ((in.Pos() - start) & 1) in.Skip(1);  // opcodes sit on even offsets
    const uint16_t op = in.U16();
    if (!in.Ok()) return false;
    bool ok = true;
    if (op == 0x00ff) {
      return true;
    } else if (op == 0x0000 || op == 0x0011) {
      ok = op == 0x0011 ? in.Skip(2) : true;
    } else if (op == 0x0001) {
      ok = SkipSized(in);
    } else if (op >= 0x0012 && op <= 0x0014) {
      ok = SkipPixPat(in);
    } else if (op <= 0x0023) {
      static constexpr uint8_t kSizes[0x24] = {
          0, 0, 8, 2, 1, 2, 4, 4, 2, 8, 8, 4, 4, 2, 4, 4, 8, 2,  // 0x00..0x11
          0, 0, 0, 2, 2, 0, 0, 0, 6, 6, 0, 6, 0, 6, 8, 4, 6, 2,  // 0x12..0x23
      };
      ok = in.Skip(kSizes[op]);
    } else if (op == 0x0028) {
      ok = SkipText(in, 4);
    } else if (op == 0x0029 || op == 0x002a) {
      ok = SkipText(in, 1);
    } else if (op == 0x002b) {
      ok = SkipText(in, 2);
    } else if (op <= 0x002f) {
      ok = in.Skip(in.U16());
    } else if (op <= 0x006f) {
      // Rectangles, rounded rectangles, ovals (8 bytes) and arcs (12); their "same" forms
      // carry nothing, but the "same" arc still has its angles (4).
      static constexpr uint8_t kShape[4][2] = {{8, 0}, {8, 0}, {8, 0}, {12, 4}};
      const int group = (op - 0x0030) >> 4;
      ok = in.Skip(kShape[group][(op & 0x08) ? 1 : 0]);
    } else if (op <= 0x008f) {
      ok = (op & 0x08) ? true : SkipSized(in);  // polygons and regions
    } else if (op == 0x0090 || op == 0x0091 || op == 0x0098 || op == 0x0099 || op == 0x009a ||
               op == 0x009b) {
      ok = ReadPixelOpcode(in, op, &canvas);
    } else if (op <= 0x009f) {
      ok = in.Skip(in.U16());
    } else if (op == 0x00a0) {
      ok = in.Skip(2);
    } else if (op == 0x00a1) {
      in.Skip(2);
      ok = in.Skip(in.U16());
    } else if (op <= 0x00af) {
      ok = in.Skip(in.U16());
    } else if (op <= 0x00cf) {
      ok = true;
    } else if (op <= 0x00fe) {
      ok = in.Skip(in.U32());
    } else if (op <= 0x7fff) {
      ok = in.Skip(size_t(op >> 8) * 2);  // reserved: two bytes per unit of the high byte
    } else if (op <= 0x80ff) {
      ok = true;
    } else {
      ok = in.Skip(in.U32());  // QuickTime and other long records
    }
    if (!ok || !in.Ok()) return false;
  }
}

// A version 2 picture starting at `start`: size word, frame, then 0x0011 0x02ff.
bool LooksLikeVersion2(const uint8_t* data, size_t size, size_t start) {
  if (size < start + 14) return false;
  const uint8_t* p = data + start + 10;
  return p[0] == 0x00 && p[1] == 0x11 && p[2] == 0x02 && p[3] == 0xff;
}

std::optional<DecodedImage> ReadAt(const uint8_t* data, size_t size, size_t start) {
  Bytes in(data + start, size - start);
  in.U16();  // picture size: only the low 16 bits of it, unreliable
  Canvas canvas;
  canvas.SetFrame(ReadRect(in));
  if (!in.Ok() || !SizeOk(canvas.frame.Width(), canvas.frame.Height())) return std::nullopt;
  in.Skip(4);  // version opcode and version
  if (!ReadOpcodes(in, 0, canvas)) return std::nullopt;
  if (canvas.pixels.empty()) return std::nullopt;  // nothing we can show
  DecodedImage image;
  image.width = canvas.frame.Width();
  image.height = canvas.frame.Height();
  image.pixels = std::move(canvas.pixels);
  return image;
}

}  // namespace

std::optional<DecodedImage> ReadPict(const uint8_t* data, size_t size) {
  if (!data) return std::nullopt;
  // Files carry a 512-byte header that QuickDraw ignores; resources and clipboards do not.
  if (LooksLikeVersion2(data, size, 512)) return ReadAt(data, size, 512);
  if (LooksLikeVersion2(data, size, 0)) return ReadAt(data, size, 0);
  return std::nullopt;
}

}  // namespace platform
