/*
 * Decodes pictures with ReadPict and compares size and pixels with values known beforehand. The
 * input comes from committed files with a PNG beside each, from files that ImageMagick converts
 * during the test, and from PictBuilder, which assembles a picture opcode by opcode while the test
 * works out the expected pixels from the same formulas. Other tests cut, damage or inflate the
 * input and expect no picture, or one whose size and pixel count agree. The last group also
 * records the largest allocation during decoding, which must stay within a limit set for each
 * case.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <random>
#include <string>

#include "platform/PictReader.h"
#include "tests/platform/PictBuilder.h"
#include "tests/support/AllocWatch.h"

namespace {

using pict_test::PictBuilder;
using platform::DecodedImage;
using platform::ReadPict;

// Without the variable the path is relative, so the tests must then run from the source root.
std::filesystem::path DataDir() {
  const char* root = std::getenv("TINTAMAR_SOURCE_DIR");
  return std::filesystem::path(root ? root : ".") / "tests" / "platform" / "data";
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// Decodes from an exact-size heap copy, so a read past the end is caught by the sanitizer.
std::optional<DecodedImage> Decode(const std::vector<uint8_t>& bytes, size_t length) {
  // length must not exceed bytes.size(). Zero still gets a one-byte block, while ReadPict is told
  // 0.
  std::unique_ptr<uint8_t[]> copy(new uint8_t[length ? length : 1]);
  std::copy(bytes.begin(), bytes.begin() + length, copy.get());
  return ReadPict(copy.get(), length);
}
std::optional<DecodedImage> Decode(const std::vector<uint8_t>& bytes) {
  return Decode(bytes, bytes.size());
}

// Every pixel's RGB must match; reports the first difference.
void ExpectSamePixels(const DecodedImage& got, const QImage& want) {
  // A failing ASSERT leaves only this helper, and the test that called it goes on. The size checks
  // come first because the loop indexes got.pixels by them.
  ASSERT_EQ(got.width, want.width());
  ASSERT_EQ(got.height, want.height());
  ASSERT_EQ(got.pixels.size(), size_t(got.width) * got.height);
  const QImage argb = want.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < got.height; ++y)
    for (int x = 0; x < got.width; ++x) {
      const uint32_t g = got.pixels[size_t(y) * got.width + x];
      // Decoded pixels are opaque even when the file carries an alpha plane; the PNG's own alpha
      // is masked out below.
      ASSERT_EQ(g >> 24, 0xffu) << "alpha at " << x << "," << y;
      ASSERT_EQ(g & 0xffffff, argb.pixel(x, y) & 0xffffff) << "at " << x << "," << y;
    }
}

void ExpectPixels(const DecodedImage& got, int width, int height,
                  const std::vector<uint32_t>& want) {
  ASSERT_EQ(got.width, width);
  ASSERT_EQ(got.height, height);
  ASSERT_EQ(got.pixels.size(), want.size());
  // want lists rows from the top, alpha included. In a frame 6 wide, index 13 is reported as 1,2.
  for (size_t i = 0; i < want.size(); ++i)
    ASSERT_EQ(got.pixels[i], want[i]) << "at " << i % width << "," << i / width;
}

// ---- Files as ImageMagick writes them ----

// Each committed .pict was made from the .png beside it by `convert x.png PICT:x.pict`:
// 32-bit component-packed (three and four planes), 8-bit indexed, gray, two-color, and rows
// over 250 bytes (two-byte row counts).
const char* const kImageMagickFiles[] = {"pict_direct",  "pict_direct_alpha", "pict_direct_wide",
                                         "pict_indexed", "pict_indexed_wide", "pict_gray",
                                         "pict_twocolor"};

class ImageMagickPict : public testing::TestWithParam<const char*> {};

TEST_P(ImageMagickPict, DecodesPixelExact) {
  const std::string name = GetParam();
  const std::vector<uint8_t> bytes = ReadBytes(DataDir() / (name + ".pict"));
  ASSERT_GT(bytes.size(), 512u);
  QImage png((DataDir() / (name + ".png")).string().c_str());
  ASSERT_FALSE(png.isNull());
  auto image = Decode(bytes);
  ASSERT_TRUE(image);
  ExpectSamePixels(*image, png);
}

TEST_P(ImageMagickPict, DecodesTheSameWithoutTheFileHeader) {
  const std::vector<uint8_t> bytes = ReadBytes(DataDir() / (std::string(GetParam()) + ".pict"));
  // Drops the 512-byte header: the reader has to recognize a picture that starts at once as well
  // as one behind a header.
  const std::vector<uint8_t> bare(bytes.begin() + 512, bytes.end());
  auto withHeader = Decode(bytes);
  auto without = Decode(bare);
  ASSERT_TRUE(withHeader);
  ASSERT_TRUE(without);
  EXPECT_EQ(without->pixels, withHeader->pixels);
}

TEST_P(ImageMagickPict, EveryTruncationIsRefused) {
  const std::vector<uint8_t> bytes = ReadBytes(DataDir() / (std::string(GetParam()) + ".pict"));
  // Runs from 0 to one byte short of the whole, so the loss of the last byte alone must be noticed
  // too.
  for (size_t length = 0; length < bytes.size(); ++length)
    ASSERT_FALSE(Decode(bytes, length)) << "cut at " << length;
}

TEST_P(ImageMagickPict, RandomByteChangesNeverCrash) {
  const std::vector<uint8_t> bytes = ReadBytes(DataDir() / (std::string(GetParam()) + ".pict"));
  // A fixed seed repeats the same damage in each run, so a failure can be reproduced.
  std::mt19937 rng(0x5eed);
  for (int round = 0; round < 1500; ++round) {
    std::vector<uint8_t> damaged = bytes;
    const int changes = 1 + int(rng() % 8);
    for (int c = 0; c < changes; ++c) {
      // Mostly the picture itself; the 512-byte header is ignored anyway.
      const size_t at = 512 + rng() % (damaged.size() - 512);
      damaged[at] = uint8_t(rng());
    }
    // Damage may or may not leave a decodable picture; either is accepted, but a returned one must
    // have a buffer that fits its size.
    auto image = Decode(damaged);
    if (image) {
      ASSERT_GT(image->width, 0);
      ASSERT_GT(image->height, 0);
      ASSERT_EQ(image->pixels.size(), size_t(image->width) * image->height);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, ImageMagickPict, testing::ValuesIn(kImageMagickFiles));

// A full page made here and converted now, so the reader keeps up with the ImageMagick
// that is installed.
TEST(ImageMagickPictNow, PageSizedPicturesDecodePixelExact) {
  if (std::system("convert -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ImageMagick";
  // The process id keeps test runs going on at the same time out of each other's files.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("pict_tests_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  QImage page(800, 600, QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    // The painter lives in its own block so that it has finished with page before the image is
    // saved.
    QPainter p(&page);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 3));
    p.drawEllipse(QPoint(400, 300), 200, 150);
    p.drawRect(50, 50, 300, 120);
    for (int i = 0; i < 800; i += 23) p.drawLine(i, 0, 799 - i, 599);
    p.fillRect(600, 400, 120, 80, QColor(200, 30, 90));
    for (int x = 0; x < 256; ++x) p.fillRect(20 + x, 500, 1, 60, QColor(x, 255 - x, x / 2));
  }
  struct Variant {
    const char* name;
    const char* options;
  } variants[] = {{"truecolor", ""}, {"palette", "-colors 64"}, {"bilevel", "-monochrome"}};
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    const std::filesystem::path png = dir / (std::string(v.name) + ".png");
    const std::filesystem::path pict = dir / (std::string(v.name) + ".pict");
    const std::filesystem::path ref = dir / (std::string(v.name) + "_ref.png");
    ASSERT_TRUE(page.save(png.string().c_str()));
    // The reference is what ImageMagick itself made of the picture (after -colors).
    const std::string command = "convert '" + png.string() + "' " + v.options + " '" +
                                ref.string() + "' && convert '" + ref.string() +
                                "' 'PICT:" + pict.string() + "'";
    // The && makes the second conversion depend on the first, so one status covers both.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    auto image = Decode(ReadBytes(pict));
    ASSERT_TRUE(image);
    QImage want(ref.string().c_str());
    ASSERT_FALSE(want.isNull());
    ExpectSamePixels(*image, want);
  }
  // Reached only if no ASSERT in this test failed; otherwise the files stay in the directory.
  std::filesystem::remove_all(dir);
}

// ---- Pixel maps of every kind ----

uint32_t Rgb(int r, int g, int b) {
  // Opaque 0xffRRGGBB, as the reader returns it; components must lie in 0..255. Rgb(200, 30, 90)
  // is 0xffc81e5a.
  return 0xff000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

std::vector<uint32_t> SomeColors(size_t n) {
  std::vector<uint32_t> colors;
  std::mt19937 rng{uint32_t(n)};
  for (size_t i = 0; i < n; ++i) colors.push_back(0xff000000u | (rng() & 0xffffff));
  return colors;
}

// Indices in a pattern that has runs (for repeats) and changes (for literals).
int IndexAt(int x, int y, int colors) {
  // With 16 colors in row 1, x = 3 to 5 give (7 + 5) % 16 = 12, a run of three; past x = 20 adding
  // x breaks the runs, so 21 gives 75 % 16 = 11 and 22 gives 12.
  return ((x / 3) * 7 + y * 5 + (x > 20 ? x : 0)) % colors;
}

// op chooses the drawing opcode: 0x0098 with packed rows, 0x0099 with a region as well, 0x0090
// with plain rows. device is passed on to the color table.
struct IndexedCase {
  const char* name;
  int depth;
  int width;
  uint16_t op;
  bool device;
};

class IndexedPixMap : public testing::TestWithParam<IndexedCase> {};

TEST_P(IndexedPixMap, DecodesThroughItsColorTable) {
  const IndexedCase c = GetParam();
  const int height = 6;
  const int colors = 1 << c.depth;
  // Rows fill whole 16-bit words: 70 pixels of 1 bit take 5 words, 10 bytes, and 5 pixels of 8
  // bits take 3 words, 6 bytes.
  const int rowBytes = ((c.width * c.depth + 15) / 16) * 2;
  const std::vector<uint32_t> table = SomeColors(size_t(colors));
  std::vector<std::vector<uint8_t>> rows;
  std::vector<uint32_t> want;
  for (int y = 0; y < height; ++y) {
    std::vector<uint8_t> row(size_t(rowBytes), 0);
    for (int x = 0; x < c.width; ++x) {
      const int index = IndexAt(x, y, colors);
      const int bit = x * c.depth;
      // The leftmost pixel sits in the highest bits. At depth 2, x = 5 starts at bit 10, so its
      // index goes into byte 1 shifted left by 8 - 2 - 2 = 4. The depths used divide 8, so no
      // index straddles two bytes.
      row[size_t(bit / 8)] |= uint8_t(index << (8 - c.depth - bit % 8));
      want.push_back(table[size_t(index)]);
    }
    rows.push_back(row);
  }
  PictBuilder b(c.width, height);
  b.Op(c.op).PixMap(rowBytes, c.width, height, 0, c.depth, 1, c.depth).ColorTable(table, c.device);
  b.Rect(0, 0, height, c.width).Rect(0, 0, height, c.width).U16(0);
  // The region's size counts its own two bytes: 2 + 8 for the rectangle = 10.
  if (c.op == 0x0099) b.U16(10).Rect(0, 0, height, c.width);
  // Rows shorter than 8 bytes are stored unpacked even under an opcode for packed rows.
  if (c.op == 0x0090 || rowBytes < 8)
    b.RawRows(rows);
  else
    b.PackedRows(rows, rowBytes);
  auto image = Decode(b.End());
  ASSERT_TRUE(image);
  ExpectPixels(*image, c.width, height, want);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, IndexedPixMap,
    testing::Values(
        IndexedCase{"packed1", 1, 70, 0x0098, false}, IndexedCase{"packed2", 2, 70, 0x0098, false},
        IndexedCase{"packed4", 4, 70, 0x0098, false}, IndexedCase{"packed8", 8, 70, 0x0098, false},
        IndexedCase{"wide8", 8, 300, 0x0098, false},  // two-byte row counts
        IndexedCase{"narrow8", 8, 5, 0x0098, false},  // rowBytes < 8: unpacked
        IndexedCase{"narrow1", 1, 30, 0x0098, false}, IndexedCase{"device8", 8, 40, 0x0098, true},
        IndexedCase{"region8", 8, 40, 0x0099, false},
        IndexedCase{"bitsRect8", 8, 40, 0x0090, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain bitmap (rowBytes without the pixel map flag): set bits are black.
TEST(PictBitMap, SetBitsAreBlackClearBitsWhite) {
  for (int width : {20, 100}) {  // rowBytes 4 (unpacked) and 14 (packed)
    SCOPED_TRACE(width);
    const int height = 5;
    const int rowBytes = ((width + 15) / 16) * 2;
    std::vector<std::vector<uint8_t>> rows;
    std::vector<uint32_t> want;
    for (int y = 0; y < height; ++y) {
      std::vector<uint8_t> row(size_t(rowBytes), 0);
      for (int x = 0; x < width; ++x) {
        // Mixes single set bits with a solid stretch past x = 60, which only the wider picture
        // has.
        const bool set = (x + y) % 3 == 0 || x > 60;
        // Bit 7 is the leftmost pixel: x = 10 sets mask 0x20 in byte 1.
        if (set) row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        want.push_back(set ? Rgb(0, 0, 0) : Rgb(255, 255, 255));
      }
      rows.push_back(row);
    }
    PictBuilder b(width, height);
    b.Op(0x0098).U16(uint16_t(rowBytes)).Rect(0, 0, height, width);
    b.Rect(0, 0, height, width).Rect(0, 0, height, width).U16(0);
    if (rowBytes < 8)
      b.RawRows(rows);
    else
      b.PackedRows(rows, rowBytes);
    auto image = Decode(b.End());
    ASSERT_TRUE(image);
    ExpectPixels(*image, width, height, want);
  }
}

// packType is the value written into the map; 0 leaves the choice to the depth, 4 for 32 bits and
// 3 for 16. With cmpCount 4 a row stored in planes also has an alpha plane.
struct DirectCase {
  const char* name;
  int depth;
  int packType;
  int cmpCount;
  uint16_t op;
  int width;
};

class DirectPixMap : public testing::TestWithParam<DirectCase> {};

TEST_P(DirectPixMap, DecodesEveryPacking) {
  const DirectCase c = GetParam();
  const int height = 4;
  const int rowBytes = c.width * (c.depth / 8);
  std::vector<std::vector<uint8_t>> rows;
  std::vector<uint32_t> want;
  // Widens 5 bits to 8 by repeating the top ones below, so 31 becomes 255 and 25 becomes 200 + 6 =
  // 206.
  auto five = [](int v) { return (v << 3) | (v >> 2); };
  for (int y = 0; y < height; ++y) {
    std::vector<uint8_t> row;
    for (int x = 0; x < c.width; ++x) {
      // Runs in some columns, changes in others.
      const int r = x < 10 ? 200 : (x * 9) & 255, g = (y * 40) & 255, b = (x * y * 3) & 255;
      if (c.depth == 16) {
        const int r5 = r >> 3, g5 = g >> 3, b5 = b >> 3;
        // Five bits each for red, green and blue from the top down, with the highest bit 0; the
        // high byte is stored first.
        const uint16_t v = uint16_t(r5 << 10 | g5 << 5 | b5);
        row.push_back(uint8_t(v >> 8));
        row.push_back(uint8_t(v));
        want.push_back(Rgb(five(r5), five(g5), five(b5)));
      } else {
        want.push_back(Rgb(r, g, b));
      }
    }
    if (c.depth == 32) {
      // A row under 8 bytes is laid out as packing 1 whatever packType says, which the one-pixel
      // case with its 4 bytes checks.
      const int effective = rowBytes < 8 ? 1 : c.packType == 0 ? 4 : c.packType;
      const auto& px = want;
      // want already holds this row, pushed by the loop above, so its planes can be read back from
      // base on.
      const size_t base = size_t(y) * c.width;
      auto comp = [&](int x, int shift) { return uint8_t(px[base + x] >> shift); };
      if (effective == 1) {
        for (int x = 0; x < c.width; ++x) {
          row.push_back(0);
          row.push_back(comp(x, 16));
          row.push_back(comp(x, 8));
          row.push_back(comp(x, 0));
        }
      } else if (effective == 2) {
        for (int x = 0; x < c.width; ++x) {
          row.push_back(comp(x, 16));
          row.push_back(comp(x, 8));
          row.push_back(comp(x, 0));
        }
      } else {
        // The alpha plane precedes red; its values are x * 17, so a reader that used them would
        // fail the opaque comparison.
        if (c.cmpCount == 4)
          for (int x = 0; x < c.width; ++x) row.push_back(uint8_t(x * 17));  // alpha, ignored
        // Component packing stores the row's reds together, then its greens, then its blues.
        for (int shift : {16, 8, 0})
          for (int x = 0; x < c.width; ++x) row.push_back(comp(x, shift));
      }
    }
    rows.push_back(row);
  }
  PictBuilder b(c.width, height);
  b.Op(c.op).U32(0x000000ff);
  b.PixMap(rowBytes, c.width, height, c.packType, c.depth, c.cmpCount, c.depth == 16 ? 5 : 8);
  b.Rect(0, 0, height, c.width).Rect(0, 0, height, c.width).U16(0x0040);
  // 18 is 2 for the size itself, 8 for the rectangle and 8 bytes of region data.
  if (c.op == 0x009b) b.U16(18).Rect(0, 0, height, c.width).Bytes({1, 2, 3, 4, 5, 6, 7, 8});
  // Decides how the finished rows are written. 16-bit rows are packed in units of two bytes, a
  // whole pixel, and 32-bit planes in single bytes.
  const int effective = c.packType == 0 ? (c.depth == 16 ? 3 : 4) : c.packType;
  if (rowBytes < 8 || effective == 1 || effective == 2)
    b.RawRows(rows);
  else
    b.PackedRows(rows, rowBytes, c.depth == 16 ? 2 : 1);
  auto image = Decode(b.End());
  ASSERT_TRUE(image);
  ExpectPixels(*image, c.width, height, want);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DirectPixMap,
                         testing::Values(DirectCase{"planes3", 32, 4, 3, 0x009a, 37},
                                         DirectCase{"planes4", 32, 4, 4, 0x009a, 37},
                                         DirectCase{"defaultPacking32", 32, 0, 3, 0x009a, 37},
                                         DirectCase{"unpacked32", 32, 1, 3, 0x009a, 37},
                                         DirectCase{"noPadByte32", 32, 2, 3, 0x009a, 37},
                                         DirectCase{"wide32", 32, 4, 3, 0x009a, 300},
                                         DirectCase{"narrow32", 32, 4, 3, 0x009a,
                                                    1},  // rowBytes 4: unpacked
                                         DirectCase{"region32", 32, 4, 3, 0x009b, 37},
                                         DirectCase{"packed16", 16, 3, 3, 0x009a, 37},
                                         DirectCase{"defaultPacking16", 16, 0, 3, 0x009a, 37},
                                         DirectCase{"unpacked16", 16, 1, 3, 0x009a, 37},
                                         DirectCase{"wide16", 16, 3, 3, 0x009a, 200}),
                         [](const auto& info) { return std::string(info.param.name); });

// A 3 x 2 direct pixel map with colors 1..6, drawn from src into dst.
std::vector<uint8_t> SmallDirect(PictBuilder& b, int srcTop, int srcLeft, int srcBottom,
                                 int srcRight, int dstTop, int dstLeft, int dstBottom,
                                 int dstRight) {
  b.Op(0x009a).U32(0xff).PixMap(12, 3, 2, 1, 32, 3, 8);
  b.Rect(srcTop, srcLeft, srcBottom, srcRight).Rect(dstTop, dstLeft, dstBottom, dstRight).U16(0);
  // Pixel i is pad, red i + 1, green 0, blue 0, so the upper row has reds 1 to 3 and the lower 4
  // to 6.
  for (int i = 0; i < 6; ++i) b.U8(0).U8(uint8_t(i + 1)).U8(0).U8(0);
  return b.End();
}

TEST(PictPlacement, PixelMapLandsAtItsDestinationAndTheRestStaysWhite) {
  PictBuilder b(6, 5);
  // The destination is rows 2 to 3 and columns 1 to 3, since bottom and right lie just outside it.
  auto image = Decode(SmallDirect(b, 0, 0, 2, 3, 2, 1, 4, 4));
  ASSERT_TRUE(image);
  const uint32_t W = Rgb(255, 255, 255);
  auto c = [](int i) { return Rgb(i, 0, 0); };
  ExpectPixels(*image, 6, 5, {W, W,    W,    W,    W, W,  //
                              W, W,    W,    W,    W, W,  //
                              W, c(1), c(2), c(3), W, W,  //
                              W, c(4), c(5), c(6), W, W,  //
                              W, W,    W,    W,    W, W});
}

// Source pixels 5 and 6 fill four columns, two each, and the single source row is repeated for
// both rows.
TEST(PictPlacement, SourceRectangleIsScaledIntoTheDestination) {
  PictBuilder b(4, 2);
  // Columns 1..2 of row 1, doubled in width, two rows tall.
  auto image = Decode(SmallDirect(b, 1, 1, 2, 3, 0, 0, 2, 4));
  ASSERT_TRUE(image);
  auto c = [](int i) { return Rgb(i, 0, 0); };
  ExpectPixels(*image, 4, 2, {c(5), c(5), c(6), c(6), c(5), c(5), c(6), c(6)});
}

// The map's upper row falls at -1, above the frame, and its right two columns beyond the frame's
// edge, leaving one pixel visible.
TEST(PictPlacement, DestinationOutsideTheFrameIsClipped) {
  PictBuilder b(2, 2);
  auto image = Decode(SmallDirect(b, 0, 0, 2, 3, -1, 1, 1, 4));
  ASSERT_TRUE(image);
  const uint32_t W = Rgb(255, 255, 255);
  ExpectPixels(*image, 2, 2, {W, Rgb(4, 0, 0), W, W});  // map column 0 of row 1
}

// Opcodes that draw nothing we show must be stepped over by their exact size, including
// odd sizes that leave a pad byte.
TEST(PictOpcodes, ThoseWithoutPixelsAreSkipped) {
  // A wrong size for one of these opcodes would shift the bytes after it, so the pixel map near
  // the end would no longer decode as expected.
  PictBuilder b(3, 2);
  b.Op(0x0001).U16(10).Rect(0, 0, 2, 3);                      // clip region
  b.Op(0x001e);                                               // DefHilite
  b.Op(0x0003).U16(4);                                        // TxFont
  b.Op(0x0004).U8(1);                                         // TxFace: odd, padded
  b.Op(0x001a).U16(1).U16(2).U16(3);                          // RGBFgCol
  b.Op(0x00a0).U16(100);                                      // ShortComment
  b.Op(0x00a1).U16(200).U16(3).Bytes({1, 2, 3});              // LongComment, odd
  b.Op(0x002c).U16(5).Bytes({0, 3, 'A', 'B', 'C'});           // fontName
  b.Op(0x0028).U16(1).U16(1).U8(3).Bytes({'a', 'b', 'c'});    // LongText
  b.Op(0x002b).U8(1).U8(2).U8(1).Bytes({'z'});                // DHDVText
  b.Op(0x0030).Rect(0, 0, 1, 1);                              // frameRect
  b.Op(0x0038);                                               // frameSameRect
  b.Op(0x0060).Rect(0, 0, 1, 1).U16(0).U16(90);               // frameArc
  b.Op(0x0068).U16(0).U16(90);                                // frameSameArc
  b.Op(0x0071).U16(18).Rect(0, 0, 1, 1).U32(0).U32(0x10001);  // paintPoly
  b.Op(0x0081).U16(10).Rect(0, 0, 1, 1);                      // paintRgn
  b.Op(0x0013).U16(2).Bytes(std::vector<uint8_t>(8, 0xaa)).U16(1).U16(2).U16(3);  // dither
  b.Op(0x0014).U16(1).Bytes(std::vector<uint8_t>(8, 0x55));  // FillPixPat, full color:
  // A pattern of this type carries a pixel map with its own color table and data; its one row of 2
  // bytes is unpacked.
  b.PixMap(2, 2, 1, 0, 8, 1, 8).ColorTable({Rgb(1, 2, 3), Rgb(4, 5, 6)}).Bytes({0, 1});
  b.Op(0x0024).U16(3).Bytes({9, 9, 9});             // reserved, with a length
  b.Op(0x00b5);                                     // reserved, no data
  b.Op(0x00d0).U32(5).Bytes({1, 2, 3, 4, 5});       // reserved, long length
  b.Op(0x0100).U16(0);                              // reserved, two bytes
  b.Op(0x0c01).Bytes(std::vector<uint8_t>(24, 0));  // reserved, 24 bytes
  b.Op(0x8000);                                     // reserved, none
  b.Op(0x8201).U32(3).Bytes({7, 7, 7});             // uncompressed QuickTime
  b.Op(0x0000);                                     // NOP
  b.Op(0x009a).U32(0xff).PixMap(12, 3, 2, 1, 32, 3, 8);
  b.Rect(0, 0, 2, 3).Rect(0, 0, 2, 3).U16(0);
  for (int i = 0; i < 6; ++i) b.U8(0).U8(0).U8(uint8_t(10 * i)).U8(0);
  b.Op(0x00a1).U16(1).U16(1).Bytes({0});  // after the pixels too
  auto image = Decode(b.End());
  ASSERT_TRUE(image);
  ExpectPixels(
      *image, 3, 2,
      {Rgb(0, 0, 0), Rgb(0, 10, 0), Rgb(0, 20, 0), Rgb(0, 30, 0), Rgb(0, 40, 0), Rgb(0, 50, 0)});
}

TEST(PictOpcodes, LaterPixelMapsDrawOverEarlierOnes) {
  PictBuilder b(3, 2);
  for (int pass = 0; pass < 2; ++pass) {
    b.Op(0x009a).U32(0xff).PixMap(12, 3, 2, 1, 32, 3, 8);
    // The second pass covers columns 1 and 2 only, leaving column 0 from the first; each map has a
    // single color, so squeezing three columns into two changes nothing.
    b.Rect(0, 0, 2, 3).Rect(0, pass, 2, 3).U16(0);
    for (int i = 0; i < 6; ++i) b.U8(0).U8(uint8_t(pass ? 200 : 100)).U8(0).U8(0);
  }
  auto image = Decode(b.End());
  ASSERT_TRUE(image);
  const uint32_t a = Rgb(100, 0, 0), z = Rgb(200, 0, 0);
  ExpectPixels(*image, 3, 2, {a, z, z, a, z, z});
}

// ---- Damaged and unsupported pictures ----

struct BadCase {
  const char* name;
  // A function, so the bytes are built when the case runs and not while the tests are being
  // registered.
  std::function<std::vector<uint8_t>()> make;
};

// With (12, 1, 32) this is a complete picture: 24 bytes are two rows of 12. The cases below that
// pass other arguments change one value and keep the 24 bytes.
std::vector<uint8_t> Direct3x2(int rowBytes, int packType, int pixelSize) {
  PictBuilder b(3, 2);
  b.Op(0x009a).U32(0xff).PixMap(rowBytes, 3, 2, packType, pixelSize, 3, 8);
  b.Rect(0, 0, 2, 3).Rect(0, 0, 2, 3).U16(0);
  b.Bytes(std::vector<uint8_t>(24, 1));
  return b.End();
}

class BadPict : public testing::TestWithParam<BadCase> {};

TEST_P(BadPict, GivesNothing) {
  EXPECT_FALSE(Decode(GetParam().make()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadPict,
    testing::Values(
        BadCase{"empty", [] { return std::vector<uint8_t>{}; }},
        BadCase{"notAPicture", [] { return std::vector<uint8_t>(2000, 0x42); }},
        BadCase{"noPixelMap", [] { return PictBuilder(3, 2).End(); }},
        BadCase{"noEnd",
                [] {
                  auto bytes = Direct3x2(12, 1, 32);
                  // Takes off the two-byte opcode that ends the picture.
                  bytes.resize(bytes.size() - 2);
                  return bytes;
                }},
        BadCase{"emptyFrame", [] { return PictBuilder(0, 2).End(); }},
        BadCase{"hugeFrame",
                [] {
                  // A frame of 900 million pixels, 3.6 GB at 4 bytes each.
                  PictBuilder b(30000, 30000);
                  return b.End();
                }},
        BadCase{"version1",
                [] {
                  std::vector<uint8_t> v(512, 0);
                  for (uint8_t x : {0, 0, 0, 0, 0, 0, 0, 2, 0, 3, 0x11, 0x01, 0xa0, 0, 1, 0xff})
                    v.push_back(x);
                  return v;
                }},
        BadCase{"pixelSize24", [] { return Direct3x2(12, 1, 24); }},
        BadCase{"rowBytesTooSmall", [] { return Direct3x2(8, 1, 32); }},
        BadCase{"packType3On32Bits", [] { return Direct3x2(12, 3, 32); }},
        BadCase{"colorTableTooLong",
                [] {
                  PictBuilder b(8, 1);
                  b.Op(0x0098).PixMap(8, 8, 1, 0, 8, 1, 8);
                  // The stored count is one less than the number of entries, so 299 announces 300,
                  // more than the 256 an 8-bit index can reach.
                  b.U32(0).U16(0).U16(299);
                  return b.End();
                }},
        BadCase{"indexedPixelSize16",
                [] {
                  PictBuilder b(8, 1);
                  b.Op(0x0098).PixMap(16, 8, 1, 0, 16, 1, 8).ColorTable({Rgb(1, 1, 1)});
                  b.Rect(0, 0, 1, 8).Rect(0, 0, 1, 8).U16(0).U8(0).U8(0);
                  return b.End();
                }},
        BadCase{"literalPastItsRow",
                [] {
                  PictBuilder b(8, 1);
                  b.Op(0x0098).PixMap(8, 8, 1, 0, 8, 1, 8).ColorTable({Rgb(1, 1, 1)});
                  b.Rect(0, 0, 1, 8).Rect(0, 0, 1, 8).U16(0);
                  b.U8(3).U8(7).Bytes({1, 2, 3});  // says 8 literals, row holds 3
                  return b.End();
                }},
        BadCase{"rowComesUpShort",
                [] {
                  PictBuilder b(8, 1);
                  b.Op(0x0098).PixMap(8, 8, 1, 0, 8, 1, 8).ColorTable({Rgb(1, 1, 1)});
                  b.Rect(0, 0, 1, 8).Rect(0, 0, 1, 8).U16(0);
                  // 0xfe is -2 as a signed byte and repeats the next byte 1 + 2 = 3 times.
                  b.U8(2).U8(0xfe).U8(0);  // three pixels of eight
                  return b.End();
                }},
        BadCase{"regionTooSmall",
                [] {
                  PictBuilder b(3, 2);
                  // A region's size includes its own two bytes, so 0 is impossible.
                  b.Op(0x0001).U16(0);
                  return b.End();
                }},
        BadCase{"rowsMissing",
                [] {
                  PictBuilder b(3, 200);
                  // Announces 200 rows of 12 bytes, 2400 in all, and then ends without one.
                  b.Op(0x009a).U32(0xff).PixMap(12, 3, 200, 1, 32, 3, 8);
                  b.Rect(0, 0, 200, 3).Rect(0, 0, 200, 3).U16(0);
                  return b.End();
                }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// ---- Hostile pictures: what a picture may cost is tied to its frame ----

namespace {

// An 8-bit PackBitsRect of one colour, `width` x `height`, drawn into `dst`.
void AddMap(PictBuilder& b, int width, int height, int top, int left, int bottom, int right) {
  // Index 1 is blue for each pixel, the color the test looks for at the frame's corner. Rows go
  // out packed, so width must be at least 8. A run packs up to 128 equal bytes into 2, so a few
  // hundred kilobytes can stand for 16 million pixels.
  b.Op(0x0098).PixMap(width, width, height, 0, 8, 1, 8).ColorTable({Rgb(0, 0, 0), Rgb(0, 0, 255)});
  b.Rect(0, 0, height, width).Rect(top, left, bottom, right).U16(0);
  const std::vector<std::vector<uint8_t>> rows(size_t(height), std::vector<uint8_t>(width, 1));
  b.PackedRows(rows, width);
}

// A full-color background pattern whose pixel map is `width` x `height`.
void AddPattern(PictBuilder& b, int width, int height) {
  b.Op(0x0012).U16(1).Bytes(std::vector<uint8_t>(8, 0));
  b.PixMap(width, width, height, 0, 8, 1, 8).ColorTable({Rgb(0, 0, 0), Rgb(255, 0, 0)});
  const std::vector<std::vector<uint8_t>> rows(size_t(height), std::vector<uint8_t>(width, 1));
  b.PackedRows(rows, width);
}

struct HostileCase {
  const char* name;
  std::function<std::vector<uint8_t>()> make;
  bool decodes;          // false: no picture
  size_t maxAllocation;  // the most the reader may ask for at once
};

// googletest uses this to show a case by its name instead of dumping its bytes.
void PrintTo(const HostileCase& c, std::ostream* os) {
  *os << c.name;
}

class HostilePict : public testing::TestWithParam<HostileCase> {};

// The bytes are made before watching starts, so the builder's own memory does not count. ReadPict
// is called directly because the copy made by Decode would count too.
TEST_P(HostilePict, CostsNoMoreThanItsFrameAllows) {
  const HostileCase& c = GetParam();
  const std::vector<uint8_t> bytes = c.make();
  alloc_watch::largest = 0;
  alloc_watch::watching = true;
  std::optional<DecodedImage> image = ReadPict(bytes.data(), bytes.size());
  // Turned off before the checks, so that memory they take is not recorded.
  alloc_watch::watching = false;
  EXPECT_EQ(image.has_value(), c.decodes);
  EXPECT_LE(alloc_watch::largest.load(), c.maxAllocation);
  if (image && c.decodes) {
    // Whatever was skipped, the map inside the frame is drawn.
    EXPECT_EQ(image->pixels[0], Rgb(0, 0, 255));
  }
}

constexpr size_t kMiB = size_t(1) << 20;

INSTANTIATE_TEST_SUITE_P(
    Cases, HostilePict,
    testing::Values(
        // A 1 x 1 frame over forty maps of a million pixels each: far beyond its budget.
        HostileCase{"many_maps_over_a_tiny_frame",
                    [] {
                      PictBuilder b(1, 1);
                      // One decoded map of 1024 x 1024 takes 4 MiB at four bytes a pixel. The
                      // limit leaves room for one such buffer plus 64 KiB, not for forty.
                      for (int i = 0; i < 40; ++i) AddMap(b, 1024, 1024, 0, 0, 1, 1);
                      return b.End();
                    },
                    false, 4 * kMiB + 64 * 1024},
        // One map far bigger than the frame's budget.
        HostileCase{"one_huge_map_over_a_small_frame",
                    [] {
                      PictBuilder b(16, 16);
                      // 16.8 million pixels for a frame of 256: decoded whole they would take 64
                      // MiB, against a limit of 64 KiB.
                      AddMap(b, 4096, 4096, 0, 0, 16, 16);
                      return b.End();
                    },
                    false, 64 * 1024},
        // Huge maps drawn wholly outside the frame are stepped over, not decoded.
        HostileCase{"huge_maps_outside_the_frame",
                    [] {
                      PictBuilder b(16, 16);
                      // The destination starts at 100, beyond the 16 x 16 frame; the small map
                      // added afterwards shows that the reader found its way past the huge ones.
                      for (int i = 0; i < 4; ++i) AddMap(b, 4096, 4096, 100, 100, 4196, 4196);
                      AddMap(b, 16, 16, 0, 0, 16, 16);
                      return b.End();
                    },
                    true, 64 * 1024},
        // A pattern's pixel map is never drawn, so it is never decoded.
        HostileCase{"huge_pattern",
                    [] {
                      PictBuilder b(16, 16);
                      AddPattern(b, 4096, 4096);
                      AddMap(b, 16, 16, 0, 0, 16, 16);
                      return b.End();
                    },
                    true, 64 * 1024},
        // A few maps layered over the frame are an ordinary picture.
        HostileCase{"a_few_layers",
                    [] {
                      PictBuilder b(600, 400);
                      // The limit is the frame's own 960,000 bytes plus 64 KiB, so a layer cannot
                      // ask for more than a buffer of frame size and that margin.
                      for (int i = 0; i < 3; ++i) AddMap(b, 600, 400, 0, 0, 400, 600);
                      return b.End();
                    },
                    true, 600 * 400 * 4 + 64 * 1024}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
