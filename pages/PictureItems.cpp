#include "pages/PictureItems.h"

#include <array>
#include <optional>

#include "pages/PageProbeTable.h"
#include "platform/Files.h"
#include "platform/System.h"

namespace pages {

namespace {

// One named picture and its private cache; all 102 items share this loader.
class PictureItem {
 public:
  platform::PicturePtr Get(const std::string& fileName) {
    if (!initialised_) {
      initialised_ = true;
      pic_ = nullptr;
    }
    if (!pic_) {
      if (std::optional<platform::FolderItem> folder = platform::_GetApplicationBundleResources()) {
        if (std::optional<platform::FolderItem> file = folder->Child(fileName)) {
          pic_ = file->OpenAsPicture();
        }
      }
    }
    return pic_;
  }

 private:
  bool initialised_ = false;
  platform::PicturePtr pic_;
};

PictureItem gBear;
PictureItem gLogo;
std::array<PictureItem, kPageCount> gPages;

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
