#include "pages/PictureItems.h"

#include <array>
#include <optional>

#include "pages/PageProbeTable.h"
#include "platform/Files.h"
#include "platform/System.h"

namespace pages {

namespace {

// Pages are drawn at natural size into the 800 x 600 working picture: nothing beyond that
// part of a page file is ever seen, so no more of it is kept.
constexpr int kPageWidth = 800;
constexpr int kPageHeight = 600;

// One named picture and its private cache; all 102 items share this loader. A page item
// keeps only the part of its picture that is drawn.
class PictureItem {
 public:
  explicit PictureItem(bool page = false) : page_(page) {}

  platform::PicturePtr Get(const std::string& fileName) {
    if (!initialised_) {
      initialised_ = true;
      pic_ = nullptr;
    }
    if (!pic_) {
      if (std::optional<platform::FolderItem> folder = platform::_GetApplicationBundleResources()) {
        if (std::optional<platform::FolderItem> file = folder->Child(fileName)) {
          pic_ = page_ ? file->OpenAsPicture(kPageWidth, kPageHeight) : file->OpenAsPicture();
        }
      }
    }
    return pic_;
  }

 private:
  bool page_;
  bool initialised_ = false;
  platform::PicturePtr pic_;
};

PictureItem gBear;
PictureItem gLogo;
std::array<PictureItem, kPageCount> gPages = [] {
  std::array<PictureItem, kPageCount> items;
  items.fill(PictureItem(true));
  return items;
}();

}  // namespace

platform::PicturePtr bear() {
  return gBear.Get("bear.pict");
}
platform::PicturePtr Logo() {
  return gLogo.Get("Logo.pict");
}

platform::PicturePtr PagePicture(int n) {
  if (n < 1 || n > kPageCount) return nullptr;
  return gPages[n - 1].Get(PageItemName(n) + ".bmp");
}

std::string PageItemName(int n) {
  return "Picture" + platform::Str(n);
}

}  // namespace pages
