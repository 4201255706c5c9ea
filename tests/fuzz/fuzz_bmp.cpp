// libFuzzer target: picture files that are not PICT, through the same decoding that
// FolderItem::OpenAsPicture uses, then drawn and flood filled as the coloring page is; and
// as a page, of which no more than 800 x 600 is kept.

#include <QImage>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>

#include "platform/Picture.h"
#include "platform/PictureFiles.h"

// Qt's decoders warn about every malformed input; those warnings would bury the fuzzer's own
// output.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (platform::PicturePtr page = platform::DecodePictureBytes(data, size, ".bmp", 800, 600)) {
    if (page->Width() > 800 || page->Height() > 600) __builtin_trap();
  }
  platform::PicturePtr pic = platform::DecodePictureBytes(data, size, ".bmp");
  if (!pic) return 0;
  if (pic->Image().format() != QImage::Format_RGB32 || pic->Width() <= 0 || pic->Height() <= 0)
    __builtin_trap();
  platform::PicturePtr page = platform::Picture::New(64, 48, 32);
  page->Graphics().DrawPicture(pic, 0, 0);
  page->Graphics().DrawPicture(pic, 3, 2, 20, 10, 1, 1, pic->Width(), pic->Height());
  const platform::Color seed = page->Graphics().Pixel(10, 10);
  const platform::Color paint = platform::RGB(255 - seed.Red, seed.Green, seed.Blue);
  if (page->RGBSurface().FloodFill(10, 10, paint) <= 0) __builtin_trap();
  if (!(page->Graphics().Pixel(10, 10) == paint)) __builtin_trap();
  return 0;
}
