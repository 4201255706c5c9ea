#include "coloring/wColoringPages.h"
#include "pages/Captions.h"
#include "pages/PageProbeTable.h"
#include "pages/PictureItems.h"
#include "platform/Application.h"
#include "platform/System.h"

void wColoringPages::mLoadPicture() {
  sFileName = "Picture" + platform::Str(iPageNumber);

  // Only the item whose name matches is asked, so other pages' files stay unread.
  platform::PicturePtr page;
  for (int n = 1; n <= pages::kPageCount; ++n) {
    if (sFileName == pages::PageItemName(n)) page = pages::PagePicture(n);
  }

  // The page left behind, with its coloring, is discarded.
  p = nullptr;
  p = platform::Picture::New(800, 600, 32);
  if (!p) {
    platform::MsgBox("New Picture Failed. [104]");
    platform::Quit(0);
  }
  p->Graphics().DrawPicture(page, 0, 0);
  Canvas1().SetBackdrop(p);
  Canvas1().Graphics().DrawPicture(p, 0, 0);
}

void wColoringPages::mSetCaption() {
  stCaption().SetText(pages::Caption(iPageNumber));
}

bool wColoringPages::mVerify() {
  if (iPageNumber < 1 || iPageNumber > pages::kPageCount) {
    platform::MsgBox("Error [MV100]");
    return false;
  }
  // Every probe runs, also after one has failed.
  bool all = true;
  for (const pages::PageProbe& probe : pages::kPageProbes[iPageNumber - 1]) {
    const bool passed = mCheckPixel(probe.x, probe.y, std::string(1, probe.expected));
    all = all && passed;
  }
  return all;
}

bool wColoringPages::mCheckPixel(int32_t x, int32_t y, const std::string& expected) {
  const platform::Color pixel = p->Graphics().Pixel(x, y);
  if (expected == "w" && pixel == platform::RGB(255, 255, 255)) return true;
  if (expected == "b" && pixel == platform::RGB(0, 0, 0)) return true;
  return false;
}
