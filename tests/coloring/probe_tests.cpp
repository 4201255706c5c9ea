// The six-pixel probe on the working picture.
#include "pages/PageProbeTable.h"
#include "tests/coloring/ColoringTestSupport.h"

namespace {

using coloring_test::ColoringTest;

// Writes straight into the pixel store. A row starts at y times the stride, which need not equal
// the width, and the index is not checked, so x and y must lie inside the picture. The top byte is
// forced to 0xff to keep the pixel opaque.
void SetPixel(const platform::PicturePtr& p, int x, int y, uint32_t rgb) {
  p->Bits()[size_t(y) * p->StridePixels() + x] = 0xff000000u | rgb;
}

TEST_F(ColoringTest, EveryFixturePagePassesItsProbes) {
  for (int n = 1; n <= 100; ++n) {
    w->iPageNumber = n;
    w->mLoadPicture();
    EXPECT_TRUE(w->mVerify()) << "page " << n;
  }
}

// Breaks one probe at a time and mends it before the next, so each failure comes from that pixel
// alone. A black probe moves from 0x000000 to 0x010101 and a white one from 0xffffff to 0xfefefe,
// so the match must be exact.
TEST_F(ColoringTest, OneProbePixelOffByOneFailsAndRestoredPasses) {
  for (int n : {1, 50, 100}) {
    w->iPageNumber = n;
    w->mLoadPicture();
    for (const pages::PageProbe& probe : pages::kPageProbes[n - 1]) {
      const uint32_t exact = probe.expected == 'b' ? 0x000000 : 0xffffff;
      const uint32_t near = probe.expected == 'b' ? 0x010101 : 0xfefefe;
      SetPixel(w->p, probe.x, probe.y, near);
      EXPECT_FALSE(w->mVerify()) << "page " << n << " probe " << probe.x << "," << probe.y;
      SetPixel(w->p, probe.x, probe.y, exact);
      EXPECT_TRUE(w->mVerify());
    }
  }
}

TEST_F(ColoringTest, CheckPixelKnowsOnlyBlackAndWhite) {
  const pages::PageProbe* black = nullptr;
  const pages::PageProbe* white = nullptr;
  for (const pages::PageProbe& probe : pages::kPageProbes[0]) {
    if (probe.expected == 'b') black = &probe;
    if (probe.expected == 'w') white = &probe;
  }
  ASSERT_TRUE(black && white);
  EXPECT_TRUE(w->mCheckPixel(black->x, black->y, "b"));
  EXPECT_FALSE(w->mCheckPixel(black->x, black->y, "w"));
  EXPECT_TRUE(w->mCheckPixel(white->x, white->y, "w"));
  EXPECT_FALSE(w->mCheckPixel(white->x, white->y, "b"));
  for (const char* other : {"B", "W", "", "x", "bw"}) {
    EXPECT_FALSE(w->mCheckPixel(black->x, black->y, other)) << other;
    EXPECT_FALSE(w->mCheckPixel(white->x, white->y, other)) << other;
  }
}

// Solid black fails on the white probes, solid white on the black ones and grey on both, so the
// page's probes must include both colors.
TEST_F(ColoringTest, ABlankPageFailsWhateverItsColor) {
  for (uint32_t rgb : {0x000000u, 0xffffffu, 0x808080u}) {
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) SetPixel(w->p, x, y, rgb);
    EXPECT_FALSE(w->mVerify()) << std::hex << rgb;
  }
}

// The probe as the page road runs it, with every pixel read logged.
class LoggingPages : public wColoringPages {
 public:
  static inline std::vector<std::pair<int, int>> reads;
  bool mCheckPixel(int32_t x, int32_t y, const std::string& expected) override {
    reads.emplace_back(x, y);
    return wColoringPages::mCheckPixel(x, y, expected);
  }
};

TEST_F(ColoringTest, AllSixProbesAreReadEvenWhenTheFirstFails) {
  // The live window has to go first, so that TheColoringPages builds a new one from the logging
  // class registered next.
  fixture::CloseLive(wColoringPages::kClassName);
  platform::RegisterWindowClass(wColoringPages::kClassName,
                                [] { return std::make_unique<LoggingPages>(); });
  wColoringPages& logged = TheColoringPages();
  RegisterColoringWindows();
  ASSERT_NE(dynamic_cast<LoggingPages*>(&logged), nullptr);

  const pages::PageProbe& first = pages::kPageProbes[0][0];
  SetPixel(logged.p, first.x, first.y, first.expected == 'b' ? 0xffffff : 0x000000);
  // Drops any reads logged while the window was opening.
  LoggingPages::reads.clear();
  EXPECT_FALSE(logged.mVerify());
  std::vector<std::pair<int, int>> expected;
  for (const pages::PageProbe& probe : pages::kPageProbes[0])
    expected.emplace_back(probe.x, probe.y);
  // Compares order and count too: stopping at the first mismatch would leave one entry instead of
  // six.
  EXPECT_EQ(LoggingPages::reads, expected);
  fixture::CloseLive(wColoringPages::kClassName);
}

}  // namespace
