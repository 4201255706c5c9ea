/*
 * Checks that pictures are created, drawn, filled and decoded with exact pixel values. Each test
 * builds a small source, or takes a fixture from the data folder, runs one operation and compares
 * the result with a formula or a reference PNG. Drawing goes through the object returned by
 * Graphics() and filling through RGBSurface(), while Bits() gives the tests raw access to the same
 * pixels. Decoding is reached either by FolderItem, which starts from a path, or by
 * DecodePictureBytes, which takes bytes, an extension and optionally the largest area wanted. A
 * null picture is the expected answer for bad sizes and unreadable files, so tests check for null
 * before reading pixels.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/Files.h"
#include "platform/Picture.h"
#include "platform/PictureFiles.h"
#include "tests/platform/BmpBuilder.h"

namespace {

using platform::Color;
using platform::FolderItem;
using platform::Picture;
using platform::PicturePtr;
using platform::RGB;

namespace fs = std::filesystem;

// Without the environment variable the fixtures are looked up relative to the working directory,
// so the tests must then be started from the source root.
fs::path DataDir() {
  const char* root = std::getenv("TINTAMAR_SOURCE_DIR");
  return fs::path(root ? root : ".") / "tests" / "platform" / "data";
}

// A picture whose pixel (x, y) is RGB(x * 10, y * 10, 7).
PicturePtr Numbered(int w, int h) {
  // The colour encodes the position, so a pixel that lands in the wrong place shows where it came
  // from: RGB(30, 20, 7) is (3, 2). This holds only while x * 10 and y * 10 fit in a byte, that is
  // up to 25.
  PicturePtr pic = Picture::New(w, h, 32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      pic->Bits()[size_t(y) * pic->StridePixels() + x] =
          0xff000000u | RGB(x * 10, y * 10, 7).Value();
  return pic;
}

// Every pixel equals `color` except those inside the rectangle.
bool AllOutsideAre(const PicturePtr& pic, const QRect& inside, Color color) {
  // An empty QRect contains no point, so passing QRect() checks the whole picture. QRect(10, 10,
  // 40, 40) leaves out columns and rows 10 to 49.
  auto g = pic->Graphics();
  for (int y = 0; y < pic->Height(); ++y)
    for (int x = 0; x < pic->Width(); ++x)
      if (!inside.contains(x, y) && !(g.Pixel(x, y) == color)) return false;
  return true;
}

// Gives each test a directory of its own and removes it afterwards. The process id and the test
// name are both in the path, so tests running in parallel processes do not share files.
class ScratchDir : public testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() / ("picture_tests_" + std::to_string(::getpid()) + "_" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path Write(const std::string& name, const std::string& bytes) {
    // The stream is a temporary, so it is closed at the end of this statement and the bytes are on
    // disk before the path is returned.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return dir_ / name;
  }
  fs::path Copy(const std::string& fixture, const std::string& name) {
    // copy_file throws if the target exists, so a test must use a new name for each copy.
    fs::copy_file(DataDir() / fixture, dir_ / name);
    return dir_ / name;
  }
  fs::path dir_;
};

// ---- New ----

struct SizeCase {
  // The arguments for Picture::New, and whether it should return a picture at all.
  int width, height, depth;
  bool made;
};

class PictureNew : public testing::TestWithParam<SizeCase> {};

TEST_P(PictureNew, MakesOnlySensibleSizes) {
  const SizeCase c = GetParam();
  PicturePtr pic = Picture::New(c.width, c.height, c.depth);
  // Null is the right answer for refused sizes, so the test goes on to the dimensions only when a
  // picture was both expected and made.
  ASSERT_EQ(pic != nullptr, c.made);
  if (!pic) return;
  EXPECT_EQ(pic->Width(), c.width);
  EXPECT_EQ(pic->Height(), c.height);
  EXPECT_EQ(pic->Image().format(), QImage::Format_RGB32);
}

// The cases fix the limits: a side of 32767 is accepted and 32768 is not, zero and negative sides
// are refused, and 32 is the one depth accepted among those tried.
INSTANTIATE_TEST_SUITE_P(Sizes, PictureNew,
                         testing::Values(SizeCase{800, 600, 32, true}, SizeCase{1, 1, 32, true},
                                         SizeCase{32767, 2, 32, true}, SizeCase{0, 600, 32, false},
                                         SizeCase{800, 0, 32, false},
                                         SizeCase{-800, 600, 32, false},
                                         SizeCase{800, 600, 24, false},
                                         SizeCase{800, 600, 8, false}, SizeCase{800, 600, 0, false},
                                         SizeCase{32768, 2, 32, false},
                                         SizeCase{100000, 100000, 32, false}));

TEST(PictureNewBlank, EveryPixelIsWhite) {
  PicturePtr pic = Picture::New(800, 600, 32);
  ASSERT_TRUE(pic);
  // Raw words are compared here, so the top byte must be 0xff as well; Pixel() below looks at the
  // colour alone.
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x)
      ASSERT_EQ(pic->Bits()[size_t(y) * pic->StridePixels() + x], 0xffffffffu) << x << "," << y;
  EXPECT_EQ(pic->Graphics().Pixel(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(pic->Graphics().Pixel(799, 599), RGB(255, 255, 255));
}

// ---- Graphics ----

TEST(PictureGraphics, PixelOutsideAndOnANullSurfaceIsBlack) {
  PicturePtr pic = Picture::New(800, 600, 32);
  auto g = pic->Graphics();
  EXPECT_EQ(g.Width(), 800);
  EXPECT_EQ(g.Height(), 600);
  // Valid coordinates run from 0 to 799 and 0 to 599, so 800 and 600 are the first ones outside.
  // Reading there must give black and not a neighbouring row's pixel.
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {800, 0}, {0, 600}, {800, 600}, {9999, -9999}})
    EXPECT_EQ(g.Pixel(x, y), RGB(0, 0, 0)) << x << "," << y;
  platform::Graphics none;
  EXPECT_FALSE(none);
  EXPECT_EQ(none.Pixel(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(none.Width(), 0);
  none.DrawPicture(pic, 0, 0);  // draws nothing, does not fail
}

TEST(PictureGraphics, KeepsItsPictureAlive) {
  PicturePtr pic = Numbered(4, 3);
  auto g = pic->Graphics();
  // Drops the test's own reference. The graphics object must hold one itself, or the reads below
  // would touch freed pixels.
  pic.reset();
  EXPECT_EQ(g.Width(), 4);
  EXPECT_EQ(g.Pixel(3, 2), RGB(30, 20, 7));
}

// The name becomes the suffix of the generated test's name, so it has to be unique and made of
// characters GoogleTest accepts there.
struct PlaceCase {
  const char* name;
  int x, y;
};

class NaturalDraw : public testing::TestWithParam<PlaceCase> {};

// A 5 x 4 picture drawn at its natural size into a 12 x 9 one, anywhere, partly outside or
// wholly outside: what lands inside is a plain copy, the rest stays white.
TEST_P(NaturalDraw, CopiesAndClips) {
  const PlaceCase c = GetParam();
  PicturePtr dst = Picture::New(12, 9, 32);
  PicturePtr src = Numbered(5, 4);
  dst->Graphics().DrawPicture(src, c.x, c.y);
  auto g = dst->Graphics();
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 12; ++x) {
      // Maps a destination pixel back to its source. For "aboveLeft" at (-2, -3), destination (0,
      // 0) is source (2, 3), so RGB(20, 30, 7) is expected, and only columns 0 to 2 of row 0 are
      // covered.
      const int sx = x - c.x, sy = y - c.y;
      const bool inside = sx >= 0 && sy >= 0 && sx < 5 && sy < 4;
      ASSERT_EQ(g.Pixel(x, y), inside ? RGB(sx * 10, sy * 10, 7) : RGB(255, 255, 255))
          << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, NaturalDraw,
    testing::Values(PlaceCase{"origin", 0, 0}, PlaceCase{"inside", 3, 2},
                    PlaceCase{"rightEdge", 9, 1}, PlaceCase{"bottomEdge", 2, 7},
                    PlaceCase{"aboveLeft", -2, -3}, PlaceCase{"outsideRight", 12, 0},
                    PlaceCase{"outsideBelow", 0, 9}, PlaceCase{"farOutside", -100, 50}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PictureGraphics, LargerPictureIsCutAtTheRightAndBottom) {
  PicturePtr page = Picture::New(800, 600, 32);
  PicturePtr big = Numbered(900, 700);
  page->Graphics().DrawPicture(big, 0, 0);
  // At this size x * 10 goes far beyond a byte, so the expected colour is read from the source
  // picture and not worked out from the formula.
  EXPECT_EQ(page->Graphics().Pixel(799, 599), big->Graphics().Pixel(799, 599));
  EXPECT_EQ(page->Graphics().Pixel(0, 0), RGB(0, 0, 7));
}

TEST(PictureGraphics, NullPictureDrawsNothing) {
  PicturePtr page = Picture::New(10, 10, 32);
  page->Graphics().DrawPicture(nullptr, 0, 0);
  page->Graphics().DrawPicture(nullptr, 0, 0, 10, 10, 0, 0, 5, 5);
  // The empty rectangle excludes nothing, so this shows that neither form of the call changed a
  // single pixel.
  EXPECT_TRUE(AllOutsideAre(page, QRect(), RGB(255, 255, 255)));
}

TEST(PictureGraphics, DrawingAPictureIntoItselfShiftsIt) {
  PicturePtr pic = Numbered(6, 5);
  // The source must be read as it was before the draw. Pixel (5, 4) comes from (3, 3); a plain
  // top-down copy would have overwritten that row already and would give RGB(10, 20, 7) instead of
  // RGB(30, 30, 7).
  pic->Graphics().DrawPicture(pic, 2, 1);  // overlapping, downwards and to the right
  auto g = pic->Graphics();
  EXPECT_EQ(g.Pixel(2, 1), RGB(0, 0, 7));
  EXPECT_EQ(g.Pixel(5, 4), RGB(30, 30, 7));
  EXPECT_EQ(g.Pixel(1, 4), RGB(10, 40, 7));  // left of the copy: unchanged
  PicturePtr back = Numbered(6, 5);
  // The opposite direction catches a copy that always runs bottom-up: (0, 0) comes from (2, 1),
  // which such a copy would already have replaced.
  back->Graphics().DrawPicture(back, -2, -1);  // upwards and to the left
  EXPECT_EQ(back->Graphics().Pixel(0, 0), RGB(20, 10, 7));
  EXPECT_EQ(back->Graphics().Pixel(3, 3), RGB(50, 40, 7));
}

// Two halves of flat color scaled up: inside each half the color is exact, and nothing is
// drawn outside the destination.
TEST(PictureGraphics, ScaledDrawFillsTheDestinationOnly) {
  PicturePtr src = Picture::New(4, 4, 32);
  // Fills the whole blank picture red, then the loop turns columns 2 and 3 blue; 0xc8 is 200.
  src->RGBSurface().FloodFill(0, 0, RGB(200, 0, 0));
  for (int y = 0; y < 4; ++y)
    for (int x = 2; x < 4; ++x) src->Bits()[size_t(y) * src->StridePixels() + x] = 0xff0000c8;
  PicturePtr dst = Picture::New(60, 60, 32);
  // Each source pixel becomes a 10 x 10 block, so the colours meet at x = 30. The samples at x =
  // 20 and x = 40 are 10 pixels from that border and from the left and right edges.
  dst->Graphics().DrawPicture(src, 10, 10, 40, 40, 0, 0, 4, 4);
  auto g = dst->Graphics();
  // Away from the edges, where smooth scaling blends with what lies beyond.
  EXPECT_EQ(g.Pixel(20, 20), RGB(200, 0, 0));
  EXPECT_EQ(g.Pixel(20, 40), RGB(200, 0, 0));
  EXPECT_EQ(g.Pixel(40, 20), RGB(0, 0, 200));
  EXPECT_EQ(g.Pixel(40, 40), RGB(0, 0, 200));
  EXPECT_TRUE(AllOutsideAre(dst, QRect(10, 10, 40, 40), RGB(255, 255, 255)));
}

// The printed page's placement: the whole page at 60 % from (35, 35).
TEST(PictureGraphics, ScaledDrawOfAWholePage) {
  PicturePtr page = Picture::New(800, 600, 32);
  page->RGBSurface().FloodFill(0, 0, RGB(10, 120, 30));
  PicturePtr sheet = Picture::New(600, 500, 32);
  // 800 x 600 at 60 % is 480 x 360, so the last pixel covered is (35 + 480 - 1, 35 + 360 - 1) =
  // (514, 394). Both corners must keep the exact colour: the scaling may not blend the white of
  // the sheet into the edge.
  sheet->Graphics().DrawPicture(page, 35, 35, 480, 360, 0, 0, 800, 600);
  EXPECT_EQ(sheet->Graphics().Pixel(35, 35), RGB(10, 120, 30));
  EXPECT_EQ(sheet->Graphics().Pixel(514, 394), RGB(10, 120, 30));
  EXPECT_TRUE(AllOutsideAre(sheet, QRect(35, 35, 480, 360), RGB(255, 255, 255)));
}

TEST(PictureGraphics, ScaledDrawTakesOnlyTheSourceRectangle) {
  PicturePtr src = Numbered(10, 10);
  PicturePtr dst = Picture::New(8, 8, 32);
  // The neighbours of (6, 6) have other colours, so smooth scaling that reads beyond the source
  // rectangle would show up as a blend.
  dst->Graphics().DrawPicture(src, 0, 0, 8, 8, 6, 6, 1, 1);  // one pixel, blown up
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(dst->Graphics().Pixel(x, y), RGB(60, 60, 7));
}

TEST(PictureGraphics, EmptyRectanglesDrawNothing) {
  PicturePtr src = Numbered(4, 4);
  PicturePtr dst = Picture::New(8, 8, 32);
  // Covers in turn a zero destination width, a negative destination height and a zero source
  // width.
  dst->Graphics().DrawPicture(src, 0, 0, 0, 8, 0, 0, 4, 4);
  dst->Graphics().DrawPicture(src, 0, 0, 8, -1, 0, 0, 4, 4);
  dst->Graphics().DrawPicture(src, 0, 0, 8, 8, 0, 0, 0, 4);
  EXPECT_TRUE(AllOutsideAre(dst, QRect(), RGB(255, 255, 255)));
}

// ---- RGBSurface ----

TEST(PictureSurface, FloodFillRecolorsTheRegionOnly) {
  PicturePtr pic = Picture::New(800, 600, 32);
  // A black line from top to bottom at x = 400 splits the page, leaving columns 0 to 399 as the
  // region around the seed.
  for (int y = 0; y < 600; ++y) pic->Bits()[size_t(y) * pic->StridePixels() + 400] = 0xff000000;
  // The return value is the number of pixels recoloured, here 400 x 600 = 240000.
  EXPECT_EQ(pic->RGBSurface().FloodFill(10, 10, RGB(1, 2, 3)), 400 * 600);
  EXPECT_EQ(pic->RGBSurface().Pixel(399, 599), RGB(1, 2, 3));
  EXPECT_EQ(pic->RGBSurface().Pixel(400, 0), RGB(0, 0, 0));
  EXPECT_EQ(pic->RGBSurface().Pixel(401, 0), RGB(255, 255, 255));
  // Pixel() does not show the top byte, so the raw word of a filled pixel is checked to see that
  // the fill keeps it at 0xff.
  EXPECT_EQ(pic->Bits()[5] >> 24, 0xffu);
}

TEST(PictureSurface, SeedOnePastThePageChangesNothing) {
  PicturePtr pic = Picture::New(800, 600, 32);
  EXPECT_EQ(pic->RGBSurface().FloodFill(800, 300, RGB(1, 2, 3)), 0);
  EXPECT_EQ(pic->RGBSurface().FloodFill(300, 600, RGB(1, 2, 3)), 0);
  EXPECT_EQ(pic->RGBSurface().Pixel(799, 599), RGB(255, 255, 255));
  EXPECT_EQ(pic->RGBSurface().Pixel(800, 600), RGB(0, 0, 0));
}

TEST(PictureFromImage, TransparencyShowsWhite) {
  QImage image(2, 1, QImage::Format_ARGB32);
  // The stored colour is black, so dropping the alpha without blending would give a black pixel
  // where the page should show through as white.
  image.setPixel(0, 0, 0x00000000);  // fully transparent black
  image.setPixel(1, 0, 0xff102030);
  PicturePtr pic = Picture::FromImage(image);
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->Graphics().Pixel(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(pic->Graphics().Pixel(1, 0), RGB(0x10, 0x20, 0x30));
  EXPECT_FALSE(Picture::FromImage(QImage()));
}

// ---- Files ----

using PictureFiles = ScratchDir;

// Compares a decoded picture with its reference PNG pixel by pixel. The ASSERT macros return from
// this helper only, so the calling test carries on with its next file after a failure.
void ExpectLike(const PicturePtr& pic, const fs::path& png) {
  QImage want(png.string().c_str());
  ASSERT_FALSE(want.isNull());
  ASSERT_TRUE(pic);
  ASSERT_EQ(pic->Width(), want.width());
  ASSERT_EQ(pic->Height(), want.height());
  EXPECT_EQ(pic->Image().format(), QImage::Format_RGB32);
  for (int y = 0; y < want.height(); ++y)
    for (int x = 0; x < want.width(); ++x)
      ASSERT_EQ(pic->Graphics().Pixel(x, y).Value(), want.pixel(x, y) & 0xffffff) << x << "," << y;
}

TEST_F(PictureFiles, BmpOfEveryDepthOpens) {
  for (const char* name : {"bmp_1bit", "bmp_8bit", "bmp_24bit"}) {
    SCOPED_TRACE(name);
    ExpectLike(FolderItem(DataDir() / (std::string(name) + ".bmp")).OpenAsPicture(),
               DataDir() / (std::string(name) + ".png"));
  }
}

TEST_F(PictureFiles, PictOpensWhateverTheCaseOfItsExtension) {
  for (const char* name : {"a.pict", "b.PICT", "c.Pict"}) {
    SCOPED_TRACE(name);
    ExpectLike(FolderItem(Copy("pict_direct.pict", name)).OpenAsPicture(),
               DataDir() / "pict_direct.png");
  }
}

TEST_F(PictureFiles, ContentMustMatchTheReader) {
  // A BMP named .pict goes to the PICT reader and fails there; any other name is read by
  // content.
  EXPECT_FALSE(FolderItem(Copy("bmp_24bit.bmp", "x.pict")).OpenAsPicture());
  // ".picture" begins with ".pict", so this also shows that the whole extension is compared and
  // not just its start.
  ExpectLike(FolderItem(Copy("bmp_24bit.bmp", "x.picture")).OpenAsPicture(),
             DataDir() / "bmp_24bit.png");
  EXPECT_FALSE(FolderItem(Copy("pict_direct.pict", "y.bmp")).OpenAsPicture());
}

TEST_F(PictureFiles, WhatIsNotAPictureGivesNothing) {
  EXPECT_FALSE(FolderItem(dir_ / "missing.bmp").OpenAsPicture());
  EXPECT_FALSE(FolderItem(dir_ / "missing.pict").OpenAsPicture());
  EXPECT_FALSE(FolderItem(Write("text.bmp", "just some words\n")).OpenAsPicture());
  EXPECT_FALSE(FolderItem(Write("empty.bmp", "")).OpenAsPicture());
  EXPECT_FALSE(FolderItem(Write("empty.pict", "")).OpenAsPicture());
  EXPECT_FALSE(FolderItem(dir_).OpenAsPicture());
  // A folder with a picture's extension must be refused too, so the name alone cannot decide.
  fs::create_directory(dir_ / "folder.bmp");
  EXPECT_FALSE(FolderItem(dir_ / "folder.bmp").OpenAsPicture());
}

TEST_F(PictureFiles, TruncatedBmpNeverCrashes) {
  std::ifstream file(DataDir() / "bmp_8bit.bmp", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), {});
  // Steps through lengths 0, 7, 14 and so on, cutting within the headers, the palette and the
  // pixels. Either answer is accepted, null or a picture, but a picture must have the usual
  // format.
  for (size_t length = 0; length < bytes.size(); length += 7) {
    PicturePtr pic = platform::DecodePictureBytes(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                  length, ".bmp");
    if (pic) {
      EXPECT_EQ(pic->Image().format(), QImage::Format_RGB32);
    }
  }
}

// ---- Damaged and oversized files ----

constexpr QRgb kWhite = 0xffffffffu;

// Red, black and blue, but no white: a white pixel is one the file never gave.
bmp_test::Bmp8 ThreeColours(int width, int height, bool rle) {
  // Colours change every three pixels and shift by one on each row: (4, 2) gives (1 + 2) % 3 = 0,
  // red. The runs of three give the run-length form something to encode.
  return {.width = width,
          .height = height,
          .palette = {0xff0000, 0x000000, 0x0000ff},
          .index = [](int x, int y) { return (x / 3 + y) % 3; },
          .rle = rle};
}

// Must follow the same formula and palette order as ThreeColours, since it supplies the expected
// pixels for the files built there.
QRgb ThreeColoursAt(int x, int y) {
  static const QRgb colours[] = {0xffff0000u, 0xff000000u, 0xff0000ffu};
  return colours[(x / 3 + y) % 3];
}

std::string File(const char* name) {
  std::ifstream file(DataDir() / name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), {});
}

// Reads a little-endian number. Each char goes through uint8_t first, because a negative char
// would otherwise spread its sign over the higher bytes.
uint32_t Le32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
         uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}

// A committed BMP cut after `rows` rows of pixels (they are stored bottom row first): the
// rows kept are the picture's, those above them white.
struct Cut {
  std::string bytes;
  QImage expected;
};
Cut CutBmp(const char* name, int rows) {
  const std::string whole = File((std::string(name) + ".bmp").c_str());
  QImage expected =
      QImage(QString::fromStdString((DataDir() / (std::string(name) + ".png")).string()))
          .convertToFormat(QImage::Format_RGB32);
  // The BMP header keeps the bits per pixel at byte 28 and the start of the pixel data at byte 10.
  const int depth = int(uint8_t(whole[28]));
  // BMP rows are padded to a multiple of 4 bytes. A 1-bit row of 37 pixels needs 5 bytes but takes
  // (37 + 31) / 32 * 4 = 8.
  const size_t stride = (size_t(expected.width()) * depth + 31) / 32 * 4;
  // With the bottom rows stored first, the rows lost by the cut are the top ones, 0 to height -
  // rows - 1.
  for (int y = 0; y < expected.height() - rows; ++y)
    for (int x = 0; x < expected.width(); ++x) expected.setPixel(x, y, kWhite);
  return {whole.substr(0, Le32(whole, 10) + stride * size_t(rows)), expected};
}

// The file is built by a function, so this work is done inside the test that needs it and not
// while the cases are listed.
struct DamagedCase {
  const char* name;
  std::function<Cut()> make;
  bool none = false;  // a file that gives no row at all is no picture
};

// GoogleTest finds this by argument type and uses it to describe the parameter; otherwise it would
// print the struct's raw bytes.
void PrintTo(const DamagedCase& c, std::ostream* os) {
  *os << c.name;
}

class DamagedBmp : public testing::TestWithParam<DamagedCase> {};

// Pixels the file never gave are white, never what the memory happened to hold.
TEST_P(DamagedBmp, PixelsTheFileNeverGaveAreWhite) {
  const Cut c = GetParam().make();
  // Dirty the heap, so memory the decoder leaves alone is not zero by chance.
  for (int i = 0; i < 64; ++i) {
    // Sizes go from 4 KiB to 128 KiB and the fill bytes from 0x5a to 0x99, which are neither zero
    // nor white. Each block is freed at the end of its turn, so the decoder's allocations may be
    // given this memory.
    std::vector<uint8_t> dirt(size_t(4096) << (i % 6), uint8_t(0x5a + i));
    (void)dirt;
  }
  PicturePtr pic = platform::DecodePictureBytes(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                                c.bytes.size(), ".bmp");
  if (GetParam().none) {
    EXPECT_FALSE(pic);
    return;
  }
  ASSERT_TRUE(pic);
  ASSERT_EQ(pic->Width(), c.expected.width());
  ASSERT_EQ(pic->Height(), c.expected.height());
  int wrong = 0;
  for (int y = 0; y < c.expected.height(); ++y)
    for (int x = 0; x < c.expected.width(); ++x)
      if ((pic->Graphics().Pixel(x, y).Value() | 0xff000000u) != c.expected.pixel(x, y)) {
        // Every wrong pixel is counted but only the first five are reported, so a badly decoded
        // picture does not flood the log.
        if (wrong++ < 5)
          ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex
                        << pic->Graphics().Pixel(x, y).Value() << ", expected "
                        << c.expected.pixel(x, y);
      }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedBmp,
    testing::Values(DamagedCase{"one_bit_cut_after_5_rows", [] { return CutBmp("bmp_1bit", 5); }},
                    DamagedCase{"eight_bit_cut_after_8_rows", [] { return CutBmp("bmp_8bit", 8); }},
                    DamagedCase{"24_bit_cut_after_11_rows", [] { return CutBmp("bmp_24bit", 11); }},
                    DamagedCase{"24_bit_with_no_rows", [] { return CutBmp("bmp_24bit", 0); }, true},
                    DamagedCase{"rle8_cut_after_4_rows",
                                [] {
                                  const bmp_test::Bmp8 bmp = ThreeColours(40, 30, true);
                                  const std::string whole = bmp.Bytes();
                                  // Each row of 40 pixels is 14 runs and an end of line: 30 bytes.
                                  QImage expected(40, 30, QImage::Format_RGB32);
                                  // Four stored rows are the bottom four of thirty, y = 26 to 29.
                                  for (int y = 0; y < 30; ++y)
                                    for (int x = 0; x < 40; ++x)
                                      expected.setPixel(x, y,
                                                        y >= 26 ? ThreeColoursAt(x, y) : kWhite);
                                  return Cut{whole.substr(0, bmp.DataOffset() + 4 * 30), expected};
                                }},
                    DamagedCase{
                        "rle8_rows_that_end_early",
                        [] {
                          // Row 0 gives no pixels and row 29 gives 29 of 40, so no row is
                          // complete. The file still counts as a picture, with the gaps white.
                          bmp_test::Bmp8 bmp = ThreeColours(40, 30, true);
                          // Row y gives only its first y pixels.
                          bmp.index = [](int x, int y) { return x < y ? (x / 3 + y) % 3 : -1; };
                          QImage expected(40, 30, QImage::Format_RGB32);
                          for (int y = 0; y < 30; ++y)
                            for (int x = 0; x < 40; ++x)
                              expected.setPixel(x, y, x < y ? ThreeColoursAt(x, y) : kWhite);
                          return Cut{bmp.Bytes(), expected};
                        }}),
    [](const auto& info) { return std::string(info.param.name); });

// A caller that draws only 800 x 600 of a picture: a bigger one keeps only that part, and
// one far too big is no picture, refused before its pixels are decoded.
struct OversizeCase {
  const char* name;
  int width, height;
  bool rle;
  int keptWidth, keptHeight;  // 0: no picture
};

void PrintTo(const OversizeCase& c, std::ostream* os) {
  *os << c.name;
}

class OversizeBmp : public testing::TestWithParam<OversizeCase> {};

TEST_P(OversizeBmp, KeepsNoMoreThanTheCallerDraws) {
  const OversizeCase& c = GetParam();
  // The whole image is built at its full size; the limit of 800 x 600 is passed to the decoder
  // below.
  const std::string bytes = ThreeColours(c.width, c.height, c.rle).Bytes();
  PicturePtr pic = platform::DecodePictureBytes(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                bytes.size(), ".bmp", 800, 600);
  if (c.keptWidth == 0) {
    EXPECT_FALSE(pic);
    return;
  }
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->Width(), c.keptWidth);
  EXPECT_EQ(pic->Height(), c.keptHeight);
  // The corners and the middle are compared with the source at the same coordinates, so the part
  // kept must be the top left one, cut and not scaled down.
  for (auto [x, y] : {std::pair{0, 0},
                      {c.keptWidth - 1, 0},
                      {0, c.keptHeight - 1},
                      {c.keptWidth - 1, c.keptHeight - 1},
                      {c.keptWidth / 2, c.keptHeight / 2}})
    EXPECT_EQ(pic->Graphics().Pixel(x, y).Value() | 0xff000000u, ThreeColoursAt(x, y))
        << x << "," << y;
}

// Refusal depends on the pixel count as well as the sides: 3000 x 100 is 300000 pixels and is cut
// to 800 x 100, while 2000 x 1000 has a shorter long side but 2000000 pixels and is refused. 8000
// x 8000 would take 256 MB at 4 bytes a pixel.
INSTANTIATE_TEST_SUITE_P(
    Cases, OversizeBmp,
    testing::Values(OversizeCase{"page_size", 800, 600, false, 800, 600},
                    OversizeCase{"smaller", 300, 200, false, 300, 200},
                    OversizeCase{"a_little_bigger", 1000, 700, false, 800, 600},
                    OversizeCase{"wide_and_low", 3000, 100, true, 800, 100},
                    OversizeCase{"far_too_big_rle", 8000, 8000, true, 0, 0},
                    OversizeCase{"too_many_pixels_for_its_sides", 2000, 1000, true, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureFiles, HugeFileIsNotRead) {
  // A valid BMP start followed by 65 MiB of nothing: refused by size, without reading it.
  const fs::path path = Copy("bmp_24bit.bmp", "huge.bmp");
  fs::resize_file(path, (uintmax_t(65) << 20));
  EXPECT_FALSE(FolderItem(path).OpenAsPicture());
}

}  // namespace

// A page kept in its 1-bit form must draw exactly as its 32-bit pixels would, wherever it
// lands: odd source offsets inside a byte, clipped on every side, and with either colour
// table order.
TEST(CompactPicture, DrawsExactlyAsItsExpandedPixels) {
  for (bool inverted : {false, true}) {
    // 37 pixels fill four bytes and five bits, so the last byte of each row is only partly used.
    QImage mono(37, 23, QImage::Format_Mono);
    mono.setColorCount(2);
    // Swaps which index means black. The bits written below are the same in both rounds, so a
    // drawing routine that assumes 1 is white fails in the second.
    mono.setColor(inverted ? 1 : 0, qRgb(0, 0, 0));
    mono.setColor(inverted ? 0 : 1, qRgb(255, 255, 255));
    // The pattern repeats every 5 pixels across, out of step with the 8 pixels of a byte, so a
    // wrong bit offset cannot give the same picture by chance.
    for (int y = 0; y < mono.height(); ++y)
      for (int x = 0; x < mono.width(); ++x) mono.setPixel(x, y, (x * 7 + y * 3) % 5 == 0);
    const PicturePtr compact = Picture::FromImage(mono);
    ASSERT_TRUE(compact);
    const QImage want = mono.convertToFormat(QImage::Format_RGB32);

    // In a 41 x 29 target, (0, 0) fits whole, (-5, -3) starts at bit 5 of the first byte and loses
    // three rows at the top, (20, 9) is cut at the right and bottom, and (-1, 15) at the left and
    // bottom.
    for (QPoint at : {QPoint(0, 0), QPoint(-5, -3), QPoint(20, 9), QPoint(-1, 15)}) {
      SCOPED_TRACE(testing::Message()
                   << "inverted " << inverted << " at " << at.x() << "," << at.y());
      PicturePtr target = Picture::New(41, 29, 32);
      target->Graphics().DrawPicture(compact, at.x(), at.y());
      for (int y = 0; y < target->Height(); ++y)
        for (int x = 0; x < target->Width(); ++x) {
          // Maps the target pixel back to the source; points outside it keep the white that a new
          // picture starts with.
          const QPoint from(x - at.x(), y - at.y());
          const uint32_t expected =
              want.rect().contains(from) ? want.pixel(from) & 0xffffff : 0xffffff;
          ASSERT_EQ(target->Graphics().Pixel(x, y).Value(), expected) << x << "," << y;
        }
    }
    // Reading its own pixels gives the same picture too.
    EXPECT_EQ(compact->Graphics().Pixel(0, 0).Value(), want.pixel(0, 0) & 0xffffff);
    EXPECT_EQ(compact->Width(), 37);
    EXPECT_EQ(compact->Height(), 23);
  }
}
