#include "platform/PictureFiles.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "platform/FileBytes.h"
#include "platform/Files.h"
#include "platform/PictReader.h"

namespace platform {

namespace {

// No picture the program ships comes near this; a bigger file is not read at all.
constexpr size_t kMaxFileBytes = size_t(64) << 20;
// Qt's reader refuses images that would need more than this (in MiB) once decoded.
constexpr int kMaxDecodedMiB = 256;
// Pixels a picture read by Qt may have (16 MiB at 32 bits); the PICT reader has limits of
// its own.
constexpr int64_t kMaxPixels = int64_t(1) << 22;
// A caller that needs only part of a picture accepts at most this many times that part's
// pixels: decoding a little more than is kept is fine, a picture a hundred times too big is
// no picture.
constexpr int64_t kMaxOversize = 4;

bool IsPictExtension(std::string_view extension) {
  constexpr std::string_view kPict = ".pict";
  return extension.size() == kPict.size() &&
         std::equal(extension.begin(), extension.end(), kPict.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

int64_t Pixels(const QSize& size) {
  return int64_t(size.width()) * size.height();
}

enum class Decoded { Failed, IntoGiven, IntoOwn };

// Decodes into `image` as it is: Qt's handlers decode into an image of the right size and
// format that they are given, rather than making their own. IntoOwn when the handler made
// an image of its own after all.
Decoded DecodeInto(const QByteArray& bytes, const QByteArray& format, QImage& image) {
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return Decoded::Failed;
  QImageReader reader(&buffer);
  if (!format.isEmpty()) reader.setFormat(format);
  reader.setAllocationLimit(kMaxDecodedMiB);
  const uchar* const given = image.constBits();
  if (!reader.read(&image) || image.isNull()) return Decoded::Failed;
  return image.constBits() == given ? Decoded::IntoGiven : Decoded::IntoOwn;
}

QImage Filled(const QSize& size, QImage::Format format, uchar byte) {
  QImage image(size, format);
  if (!image.isNull()) std::memset(image.bits(), byte, size_t(image.sizeInBytes()));
  return image;
}

// Whether pixel x of two rows of the same format holds the same bits.
bool SamePixel(const uchar* a, const uchar* b, int x, int depth) {
  if (depth == 1) return ((a[x >> 3] ^ b[x >> 3]) & (0x80 >> (x & 7))) == 0;
  const int bytes = depth / 8;
  return std::memcmp(a + x * bytes, b + x * bytes, size_t(bytes)) == 0;
}

// Decodes twice, into an image of all-zero bits and one of all-one bits. A pixel the
// decoder never wrote (a truncated file, runs that skip pixels) differs between the two:
// such pixels come out white, never as whatever the memory held.
QImage DecodeWithoutGaps(const QByteArray& bytes, const QByteArray& format, QSize size,
                         QImage::Format pixelFormat) {
  QImage zeros = Filled(size, pixelFormat, 0x00);
  if (zeros.isNull()) return QImage();
  Decoded first = DecodeInto(bytes, format, zeros);
  if (first == Decoded::IntoOwn && (zeros.size() != size || zeros.format() != pixelFormat)) {
    // The header's format was not the one decoded: now that one is known.
    size = zeros.size();
    pixelFormat = zeros.format();
    zeros = Filled(size, pixelFormat, 0x00);
    if (zeros.isNull()) return QImage();
    first = DecodeInto(bytes, format, zeros);
  }
  if (first == Decoded::Failed) return QImage();
  // A decoder that always makes its own image cannot be checked this way.
  if (first == Decoded::IntoOwn) return zeros;
  QImage ones = Filled(size, pixelFormat, 0xff);
  if (ones.isNull() || DecodeInto(bytes, format, ones) != Decoded::IntoGiven) return QImage();

  const int depth = zeros.depth();
  QImage result;
  for (int y = 0; y < size.height(); ++y) {
    const uchar* a = zeros.constScanLine(y);
    const uchar* b = ones.constScanLine(y);
    for (int x = 0; x < size.width(); ++x) {
      if (SamePixel(a, b, x, depth)) continue;
      if (result.isNull()) {
        result = zeros.convertToFormat(QImage::Format_RGB32);
        if (result.isNull()) return QImage();
      }
      reinterpret_cast<QRgb*>(result.scanLine(y))[x] = 0xffffffffu;
    }
  }
  return result.isNull() ? zeros : result;
}

// Qt's reader: its own decoders for everything but PICT.
QImage DecodeWithQt(const uint8_t* data, size_t size, std::string_view extension,
                    int64_t maxPixels) {
  const QByteArray bytes =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  // The extension picks the decoder to try first; unknown extensions, or content that does
  // not fit it, are decided by the bytes.
  QByteArray format;
  if (extension.size() > 1 && extension[0] == '.')
    format = QByteArray(extension.data() + 1, qsizetype(extension.size() - 1)).toLower();
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return QImage();
  QImageReader reader(&buffer);
  if (!format.isEmpty()) reader.setFormat(format);
  // The header tells the size: a picture too big is refused before a pixel is decoded.
  const QSize header = reader.size();
  const QImage::Format pixelFormat = reader.imageFormat();
  if (header.isValid() && Pixels(header) > maxPixels) return QImage();
  if (header.isEmpty() || pixelFormat == QImage::Format_Invalid) {
    // A decoder that cannot tell beforehand: decoded as it comes.
    reader.setAllocationLimit(kMaxDecodedMiB);
    QImage image;
    if (!reader.read(&image)) return QImage();
    return image;
  }
  return DecodeWithoutGaps(bytes, format, header, pixelFormat);
}

}  // namespace

PicturePtr DecodePictureBytes(const uint8_t* data, size_t size, std::string_view extension,
                              int neededWidth, int neededHeight) {
  if (!data || size == 0) return nullptr;
  const bool part = neededWidth > 0 && neededHeight > 0;
  const int64_t maxPixels =
      part ? std::min(kMaxPixels, kMaxOversize * neededWidth * neededHeight) : kMaxPixels;
  QImage image;
  if (IsPictExtension(extension)) {
    std::optional<DecodedImage> decoded = ReadPict(data, size);
    if (!decoded) return nullptr;
    // The reader's pixels are already 0xffRRGGBB rows; the view borrows them, the copy owns.
    const QImage view(reinterpret_cast<const uchar*>(decoded->pixels.data()), decoded->width,
                      decoded->height, qsizetype(decoded->width) * 4, QImage::Format_RGB32);
    image = view.copy();
    if (part && Pixels(image.size()) > kMaxOversize * neededWidth * neededHeight) return nullptr;
  } else {
    image = DecodeWithQt(data, size, extension, maxPixels);
    if (Pixels(image.size()) > maxPixels) return nullptr;
  }
  if (image.isNull()) return nullptr;
  // Only what the caller draws is kept.
  if (part && (image.width() > neededWidth || image.height() > neededHeight))
    image = image.copy(0, 0, std::min(image.width(), neededWidth),
                       std::min(image.height(), neededHeight));
  return Picture::FromImage(image);
}

PicturePtr FolderItem::OpenAsPicture() const {
  return OpenAsPicture(0, 0);
}

PicturePtr FolderItem::OpenAsPicture(int neededWidth, int neededHeight) const {
  std::string bytes;
  if (!ReadRegularFile(path_, kMaxFileBytes, bytes, nullptr)) return nullptr;
  return DecodePictureBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                            path_.extension().string(), neededWidth, neededHeight);
}

}  // namespace platform
