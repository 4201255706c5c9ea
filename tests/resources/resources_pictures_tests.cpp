// Opens the shipped window pictures the way the program does and checks what it will show.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/Files.h"
#include "platform/Picture.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kWhite = platform::RGB(255, 255, 255).Value();

fs::path ResourceFolder() {
  const char* root = std::getenv("TINTAMAR_SOURCE_DIR");
  return fs::path(root != nullptr ? root : ".") / "resources";
}

// A rectangle, right and bottom excluded, that the picture must leave white because a
// window draws over it.
struct Clear {
  int left, top, right, bottom;
};

struct PictureCase {
  const char* file;
  int width;
  int height;
  std::vector<Clear> clear;
};

void PrintTo(const PictureCase& c, std::ostream* os) {
  *os << c.file;
}

class ShippedPicture : public testing::TestWithParam<PictureCase> {};

TEST_P(ShippedPicture, OpensAtItsSizeInColourOnWhite) {
  const PictureCase& c = GetParam();
  const platform::PicturePtr pic = platform::FolderItem(ResourceFolder() / c.file).OpenAsPicture();
  ASSERT_NE(pic, nullptr) << c.file << " does not open as a picture";
  EXPECT_EQ(pic->Width(), c.width);
  EXPECT_EQ(pic->Height(), c.height);

  // Colour, not grey: plenty of pixels whose channels differ widely.
  int colourful = 0;
  for (int y = 0; y < pic->Height(); ++y)
    for (int x = 0; x < pic->Width(); ++x) {
      const platform::Color p = pic->RGBSurface().Pixel(x, y);
      const int hi = std::max({p.Red, p.Green, p.Blue});
      const int lo = std::min({p.Red, p.Green, p.Blue});
      if (hi - lo > 60) ++colourful;
    }
  EXPECT_GT(colourful, pic->Width() * pic->Height() / 20);

  // The corners are the white of the windows it sits in.
  for (auto [x, y] : {std::pair{0, 0}, {c.width - 1, 0}, {0, c.height - 1}})
    EXPECT_EQ(pic->RGBSurface().Pixel(x, y).Value(), kWhite) << x << "," << y;

  for (const Clear& r : c.clear)
    for (int y = r.top; y < std::min(r.bottom, c.height); ++y)
      for (int x = r.left; x < std::min(r.right, c.width); ++x)
        ASSERT_EQ(pic->RGBSurface().Pixel(x, y).Value(), kWhite)
            << "drawn under a window's text or picture at " << x << "," << y;
}

// In the About window the logo's lower left carries the version line and its lower right
// lies under the bear.
INSTANTIATE_TEST_SUITE_P(
    Resources, ShippedPicture,
    testing::Values(PictureCase{"bear.pict", 113, 101, {}},
                    PictureCase{"Logo.pict", 479, 190, {{0, 183, 300, 203}, {400, 180, 479, 190}}}),
    [](const auto& info) { return std::string(info.param.file).substr(0, 4); });

}  // namespace
