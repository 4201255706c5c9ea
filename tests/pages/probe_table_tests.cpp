/*
 * Checks the table of page probes, pixels that must be exactly black or white, both against the
 * page pictures on disk and against its own layout rules. The fixture loads the pages once for its
 * whole suite, and its tests share them through picture(), so they work on copies when they change
 * a pixel. pagePasses joins the single probe results into a verdict for a page, which a damaged
 * page or a page of one colour must not get. The remaining tests read the table alone and need no
 * picture files.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <array>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "pages/PageProbeTable.h"

namespace {

using pages::kPageCount;
using pages::kPageProbes;
using pages::kProbesPerPage;
using pages::PageProbe;

QString pagePath(int page) {
  const char* root = std::getenv("TINTAMAR_SOURCE_DIR");
  return QString("%1/resources/Picture%2.bmp").arg(root ? root : ".").arg(page);
}

// The same exact test the program makes: the pixel is pure black or pure white as expected.
bool probePasses(const QImage& img, const PageProbe& p) {
  // The range test comes first because QImage::pixel has no valid result outside the picture. A
  // null image has width and height 0, so it fails here for every probe.
  if (p.x < 0 || p.y < 0 || p.x >= img.width() || p.y >= img.height()) return false;
  // The mask drops the alpha byte, which is 0xff in an RGB32 picture: white reads as 0xffffffff
  // and becomes 0xffffff.
  const QRgb c = img.pixel(p.x, p.y) & 0xffffff;
  if (p.expected == 'w') return c == 0xffffff;
  if (p.expected == 'b') return c == 0x000000;
  return false;
}

bool pagePasses(const QImage& img, int page) {
  bool all = true;
  // Pages count from 1 and rows from 0, so page must lie in 1 to kPageCount. With the call on the
  // left of &&, the remaining probes are still tested after one has failed.
  for (const PageProbe& p : kPageProbes[page - 1]) all = probePasses(img, p) && all;
  return all;
}

// All shipped pages, loaded once, as 32-bit pictures like the program's working picture.
class ShippedPages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pictures_ = new std::vector<QImage>();
    for (int n = 1; n <= kPageCount; ++n) {
      QImage raw(pagePath(n));
      // The depth has to be taken before the conversion, after which a loaded picture is 32 bits
      // deep. A file that cannot be read gets depth 0 and a null picture, which keeps later pages
      // at their index.
      rawDepth_[n - 1] = raw.isNull() ? 0 : raw.depth();
      pictures_->push_back(raw.convertToFormat(QImage::Format_RGB32));
    }
  }
  static void TearDownTestSuite() {
    delete pictures_;
    pictures_ = nullptr;
  }
  static const QImage& picture(int page) { return (*pictures_)[page - 1]; }

  static std::vector<QImage>* pictures_;
  static std::array<int, kPageCount> rawDepth_;
};
std::vector<QImage>* ShippedPages::pictures_ = nullptr;
std::array<int, kPageCount> ShippedPages::rawDepth_{};

TEST_F(ShippedPages, AreOneBitPicturesOfPureBlackAndWhite) {
  for (int n = 1; n <= kPageCount; ++n) {
    SCOPED_TRACE(pagePath(n).toStdString());
    const QImage& img = picture(n);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.width(), 800);
    EXPECT_EQ(img.height(), 600);
    EXPECT_EQ(rawDepth_[n - 1], 1);
    // One bit per pixel takes 100 bytes a row, so 60,000 bytes for 600 rows, and the headers still
    // fit below 65,536. Uncompressed 8-bit rows would need 480,000.
    EXPECT_LT(QFileInfo(pagePath(n)).size(), 64 * 1024);
    int grey = 0, black = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QRgb c = img.pixel(x, y) & 0xffffff;
        black += c == 0;
        grey += c != 0 && c != 0xffffff;
      }
    EXPECT_EQ(grey, 0);
    // A real drawing, not so much line that the page turns dark.
    const double share = double(black) / (800.0 * 600.0);
    EXPECT_GT(share, 0.02);
    EXPECT_LT(share, 0.16);
  }
}

TEST_F(ShippedPages, EveryPagePassesItsProbes) {
  for (int n = 1; n <= kPageCount; ++n) {
    for (const PageProbe& p : kPageProbes[n - 1])
      EXPECT_TRUE(probePasses(picture(n), p))
          << "page " << n << " probe (" << p.x << ", " << p.y << ", '" << p.expected << "')";
  }
}

TEST_F(ShippedPages, ChangingAnyOneProbePixelFails) {
  for (int n = 1; n <= kPageCount; ++n) {
    for (const PageProbe& p : kPageProbes[n - 1]) {
      QImage damaged = picture(n).copy();
      // Moves each channel by a single step, from 0 to 1 or from 255 to 254, so a comparison with
      // even a small tolerance would be caught. Each round starts from a new copy and has just one
      // wrong pixel.
      damaged.setPixel(p.x, p.y, p.expected == 'b' ? qRgb(1, 1, 1) : qRgb(254, 254, 254));
      EXPECT_FALSE(pagePasses(damaged, n)) << "page " << n << " at (" << p.x << ", " << p.y << ")";
    }
  }
}

TEST_F(ShippedPages, ProbesSitWellInsideTheirColour) {
  // A probe on the very edge of a line would fail on the smallest redrawing of the page; the
  // black ones lie at least 2 px inside a line, the white ones 8 px inside an area.
  for (int n = 1; n <= kPageCount; ++n) {
    const QImage& img = picture(n);
    for (const PageProbe& p : kPageProbes[n - 1]) {
      // A reach of 1 tests 3 pixels along the row and 3 along the column, and 7 tests 15 each way;
      // diagonals are not looked at. Positions outside the picture fail too, so a white probe
      // needs x from 7 to 792.
      const int reach = p.expected == 'b' ? 1 : 7;
      for (int d = -reach; d <= reach; ++d)
        for (auto [dx, dy] : {std::pair{d, 0}, std::pair{0, d}}) {
          const PageProbe near{p.x + dx, p.y + dy, p.expected};
          EXPECT_TRUE(probePasses(img, near))
              << "page " << n << " near (" << p.x << ", " << p.y << ") at " << dx << ", " << dy;
        }
    }
  }
}

struct BlankCase {
  const char* name;
  QRgb colour;
};

class BlankPage : public ::testing::TestWithParam<BlankCase> {};

// White fails on a row's black probes, black on its white ones and grey on both, so this relies on
// each row holding both colours. Transparent black acts like black, since alpha is ignored.
TEST_P(BlankPage, FailsOnEveryPage) {
  QImage blank(800, 600, QImage::Format_RGB32);
  blank.fill(GetParam().colour);
  for (int n = 1; n <= kPageCount; ++n) EXPECT_FALSE(pagePasses(blank, n)) << "page " << n;
}

INSTANTIATE_TEST_SUITE_P(AnySingleColour, BlankPage,
                         ::testing::Values(BlankCase{"white", qRgb(255, 255, 255)},
                                           BlankCase{"black", qRgb(0, 0, 0)},
                                           BlankCase{"grey", qRgb(128, 128, 128)},
                                           BlankCase{"transparentBlack", qRgba(0, 0, 0, 0)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PageProbeTableRules, EveryRowIsInsideDistinctAndMixed) {
  for (int n = 1; n <= kPageCount; ++n) {
    SCOPED_TRACE("page " + std::to_string(n));
    std::set<std::pair<int, int>> seen;
    int blacks = 0, whites = 0;
    for (const PageProbe& p : kPageProbes[n - 1]) {
      EXPECT_GE(p.x, 0);
      EXPECT_LT(p.x, 800);
      EXPECT_GE(p.y, 0);
      EXPECT_LT(p.y, 600);
      EXPECT_TRUE(p.expected == 'b' || p.expected == 'w') << p.expected;
      blacks += p.expected == 'b';
      whites += p.expected == 'w';
      EXPECT_TRUE(seen.insert({p.x, p.y}).second) << "(" << p.x << ", " << p.y << ") twice";
    }
    EXPECT_GE(blacks, 1);
    EXPECT_GE(whites, 1);
  }
}

TEST(PageProbeTableRules, ProbesAreSpreadOverThePage) {
  // Black probes 16 px inside the edge and 120 px apart, white ones 110 px apart: one stray
  // mark or one damaged corner cannot fail or pass a whole row.
  for (int n = 1; n <= kPageCount; ++n) {
    const auto& row = kPageProbes[n - 1];
    for (int i = 0; i < kProbesPerPage; ++i) {
      const PageProbe& a = row[i];
      if (a.expected == 'b') {
        EXPECT_TRUE(a.x >= 16 && a.y >= 16 && a.x < 784 && a.y < 584)
            << "page " << n << " (" << a.x << ", " << a.y << ")";
      }
      for (int j = i + 1; j < kProbesPerPage; ++j) {
        const PageProbe& b = row[j];
        if (a.expected != b.expected) continue;
        // Squared distances keep the test in whole numbers. Two black probes 72 px apart across
        // and 96 down give 5184 + 9216 = 14400, exactly 120 * 120, and just pass.
        const int d2 = (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
        EXPECT_GE(d2, a.expected == 'b' ? 120 * 120 : 110 * 110)
            << "page " << n << " probes " << i << ", " << j;
      }
    }
  }
}

}  // namespace
