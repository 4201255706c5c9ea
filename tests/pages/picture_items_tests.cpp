// The 102 picture items: one read per picture, retried while missing, never padded names.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "pages/PictureItems.h"
#include "platform/Testing.h"
#include "tests/app/BundleFixture.h"
#include "tests/platform/BmpBuilder.h"
#include "tests/support/OpenWatch.h"

namespace fs = std::filesystem;
using test_support::OpenWatch;

namespace {

// A page whose top-left pixel carries its number, so pictures tell which file they came from.
QImage MarkedPage(int n) {
  QImage image(800, 600, QImage::Format_RGB32);
  image.fill(Qt::white);
  // One channel holds 0 to 255, so a page number from 1 to 100 fits unchanged: page 7 gives the
  // pixel (7, 0, 0).
  image.setPixel(0, 0, qRgb(n, 0, 0));
  return image;
}

int MarkOf(const platform::PicturePtr& pic) {
  return pic->Graphics().Pixel(0, 0).Red;
}

// Tests that load pages use page numbers of their own, so a picture still cached from one test
// cannot answer for another's file.
TEST(PictureItems, APageIsReadOnceAndThenServedFromItsCache) {
  fixture::Bundle bundle;
  bundle.WritePage(7, MarkedPage(7));
  OpenWatch watch(bundle.Resources());

  platform::PicturePtr first = pages::PagePicture(7);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(MarkOf(first), 7);
  EXPECT_EQ(watch.Take()["Picture7.bmp"], 1);

  platform::PicturePtr second = pages::PagePicture(7);
  EXPECT_EQ(second, first);
  // Take has already handed over the first open, so an empty result means that the second call
  // opened no picture file.
  EXPECT_TRUE(watch.Take().empty());

  // Replaced or removed on disk, the first picture stays for the run.
  bundle.WritePage(7, MarkedPage(70));
  // A fresh load would give a new object whose mark is 70; the same pointer here and the mark 7
  // below show that the first picture is still served.
  EXPECT_EQ(pages::PagePicture(7), first);
  fs::remove(bundle.Resources() / "Picture7.bmp");
  EXPECT_EQ(pages::PagePicture(7), first);
  EXPECT_EQ(MarkOf(pages::PagePicture(7)), 7);
}

TEST(PictureItems, AMissingPageIsTriedAgainAndLoadsOnceInPlace) {
  fixture::Bundle bundle;
  EXPECT_EQ(pages::PagePicture(8), nullptr);
  // The second call matters as much as the first: a remembered failure would also make the load
  // after WritePage return null.
  EXPECT_EQ(pages::PagePicture(8), nullptr);
  bundle.WritePage(8, MarkedPage(8));
  platform::PicturePtr loaded = pages::PagePicture(8);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(MarkOf(loaded), 8);
  EXPECT_EQ(pages::PagePicture(8), loaded);
}

TEST(PictureItems, AnUndecodableFileIsTriedAgain) {
  fixture::Bundle bundle;
  // The file starts with the two letters of a BMP signature but has no usable header, so it exists
  // and still fails to decode. The temporary stream closes at the end of the statement, which puts
  // the text on disk before PagePicture looks for it.
  std::ofstream(bundle.Resources() / "Picture9.bmp") << "BM not really";
  EXPECT_EQ(pages::PagePicture(9), nullptr);
  bundle.WritePage(9, MarkedPage(9));
  ASSERT_NE(pages::PagePicture(9), nullptr);
  EXPECT_EQ(MarkOf(pages::PagePicture(9)), 9);
}

TEST(PictureItems, WithoutAResourceFolderEveryItemGivesNone) {
  fixture::Bundle bundle;
  bundle.WritePage(11, MarkedPage(11));
  fs::rename(bundle.Resources(), bundle.Resources().parent_path() / "Elsewhere");
  for (int call = 0; call < 2; ++call) {
    EXPECT_EQ(pages::PagePicture(11), nullptr);
    EXPECT_EQ(pages::bear(), nullptr);
    EXPECT_EQ(pages::Logo(), nullptr);
  }
  fs::rename(bundle.Resources().parent_path() / "Elsewhere", bundle.Resources());
  EXPECT_NE(pages::PagePicture(11), nullptr);
}

TEST(PictureItems, NamesAreNotPaddedAndEachPageOpensOnlyItsOwnFile) {
  fixture::Bundle bundle;
  // Picture1 is the beginning of the other three names, so a loose match could open the wrong
  // file; the map below would then hold a name too many.
  for (int n : {1, 10, 100, 12}) bundle.WritePage(n, MarkedPage(n));
  OpenWatch watch(bundle.Resources());
  EXPECT_EQ(pages::PageItemName(10), "Picture10");
  EXPECT_EQ(pages::PageItemName(100), "Picture100");
  EXPECT_EQ(MarkOf(pages::PagePicture(100)), 100);
  EXPECT_EQ(MarkOf(pages::PagePicture(10)), 10);
  const std::map<std::string, int> opened = watch.Take();
  EXPECT_EQ(opened, (std::map<std::string, int>{{"Picture10.bmp", 1}, {"Picture100.bmp", 1}}));
}

// Page files bigger than the 800 x 600 a page is drawn into: only that part is kept, so a
// page never costs more than a page; one with far more pixels is no page at all.
TEST(PictureItems, AnOversizedPageKeepsOnlyWhatIsDrawnOrIsNone) {
  fixture::Bundle bundle;
  auto write = [&](int n, int width, int height) {
    // Index 1 is black and falls where x + y is a multiple of 7. The diagonal stripes help to show
    // whether the kept part was shifted or scaled.
    const bmp_test::Bmp8 bmp{.width = width,
                             .height = height,
                             .palette = {0xffffff, 0x000000},
                             .index = [](int x, int y) { return (x + y) % 7 == 0 ? 1 : 0; },
                             .rle = true};
    std::ofstream(bundle.Resources() / ("Picture" + std::to_string(n) + ".bmp"), std::ios::binary)
        << bmp.Bytes();
  };
  // Accepted sizes reach 700,000 pixels (1000 x 700) and refused ones start at 2,000,000 (2000 x
  // 1000), so the limit lies between them. A side shorter than the page stays as it is: 1600 x 300
  // gives 800 x 300.
  struct Case {
    int page, width, height;
    int keptWidth, keptHeight;  // 0: none
  } cases[] = {
      {21, 800, 600, 800, 600},  {22, 1000, 700, 800, 600},
      {23, 1600, 300, 800, 300}, {24, 8000, 8000, 0, 0},  // 536 KB on disk, 256 MB once decoded
      {25, 2000, 1000, 0, 0},  // sides a page might have, but eight pages' worth of pixels
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    write(c.page, c.width, c.height);
    platform::PicturePtr pic = pages::PagePicture(c.page);
    if (c.keptWidth == 0) {
      EXPECT_EQ(pic, nullptr);
      continue;
    }
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->Width(), c.keptWidth);
    EXPECT_EQ(pic->Height(), c.keptHeight);
    // Here x + y is 7, so black, and at the next pixel 8, so white. Had the 1000 x 700 page lost
    // its top 100 rows instead of its bottom ones, this pixel would have x + y = 107, which is no
    // multiple of 7, and be white.
    EXPECT_EQ(pic->Graphics().Pixel(7, 0).Value(), 0u);
    EXPECT_EQ(pic->Graphics().Pixel(8, 0).Value(), 0xffffffu);
  }
}

TEST(PictureItems, OutsideOneToHundredThereIsNoItem) {
  fixture::Bundle bundle;
  OpenWatch watch(bundle.Resources());
  EXPECT_EQ(pages::PagePicture(0), nullptr);
  EXPECT_EQ(pages::PagePicture(101), nullptr);
  EXPECT_TRUE(watch.Take().empty());
}

TEST(PictureItems, WindowPicturesUseTheirExactFileNames) {
  fixture::Bundle bundle;
  // Wrong case first: not the item's file.
  QImage small(20, 10, QImage::Format_RGB32);
  small.fill(Qt::red);
  small.save(QString::fromStdString((bundle.Resources() / "Bear.bmp").string()), "BMP");
  const char* source = std::getenv("TINTAMAR_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const fs::path shipped = fs::path(source) / "resources";
  if (!fs::exists(shipped / "bear.pict") || !fs::exists(shipped / "Logo.pict"))
    GTEST_SKIP() << "the window pictures are not in resources/ yet";
  // These names differ from the real ones in case alone, so null below means that the match is
  // exact. This needs a case-sensitive file system: on another, the later copy_file to bear.pict
  // would find the name taken and throw.
  fs::copy_file(shipped / "bear.pict", bundle.Resources() / "BEAR.PICT");
  fs::copy_file(shipped / "Logo.pict", bundle.Resources() / "logo.pict");
  EXPECT_EQ(pages::bear(), nullptr);
  EXPECT_EQ(pages::Logo(), nullptr);

  fs::copy_file(shipped / "bear.pict", bundle.Resources() / "bear.pict");
  fs::copy_file(shipped / "Logo.pict", bundle.Resources() / "Logo.pict");
  platform::PicturePtr bear = pages::bear();
  platform::PicturePtr logo = pages::Logo();
  ASSERT_NE(bear, nullptr);
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(pages::bear(), bear);
  EXPECT_EQ(pages::Logo(), logo);
  EXPECT_NE(bear, logo);
}

}  // namespace
