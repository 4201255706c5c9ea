#include "platform/PictureFiles.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cctype>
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

bool IsPictExtension(std::string_view extension) {
  constexpr std::string_view kPict = ".pict";
  return extension.size() == kPict.size() &&
         std::equal(extension.begin(), extension.end(), kPict.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

}  // namespace

PicturePtr DecodePictureBytes(const uint8_t* data, size_t size, std::string_view extension) {
  if (!data || size == 0) return nullptr;
  if (IsPictExtension(extension)) {
    std::optional<DecodedImage> decoded = ReadPict(data, size);
    if (!decoded) return nullptr;
    // The reader's pixels are already 0xffRRGGBB rows; the view borrows them, the copy owns.
    const QImage view(reinterpret_cast<const uchar*>(decoded->pixels.data()), decoded->width,
                      decoded->height, qsizetype(decoded->width) * 4, QImage::Format_RGB32);
    return Picture::FromImage(view.copy());
  }
  const QByteArray bytes =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return nullptr;
  QImageReader reader(&buffer);
  // The extension picks the decoder to try first; unknown extensions, or content that does
  // not fit it, are decided by the bytes.
  if (extension.size() > 1 && extension[0] == '.')
    reader.setFormat(QByteArray(extension.data() + 1, qsizetype(extension.size() - 1)).toLower());
  reader.setAllocationLimit(kMaxDecodedMiB);
  QImage image;
  if (!reader.read(&image) || image.isNull()) return nullptr;
  return Picture::FromImage(image);
}

PicturePtr FolderItem::OpenAsPicture() const {
  std::string bytes;
  if (!ReadRegularFile(path_, kMaxFileBytes, bytes, nullptr)) return nullptr;
  return DecodePictureBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                            path_.extension().string());
}

}  // namespace platform
