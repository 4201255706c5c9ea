#include "platform/Picture.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "platform/FloodFill.h"
#include "platform/GraphicsTarget.h"

namespace platform {

namespace {

// Larger pictures are refused rather than risking a multi-gigabyte allocation.
constexpr int kMaxSide = 32767;
constexpr int64_t kMaxPixels = int64_t(1) << 26;  // 256 MiB of 32-bit pixels

constexpr QImage::Format kFormat = QImage::Format_RGB32;

// Draws on a picture's own pixels. Holds the picture, so a Graphics keeps it alive.
class PictureTarget final : public GraphicsTarget {
 public:
  explicit PictureTarget(PicturePtr pic) : pic_(std::move(pic)) {}

  int Width() const override { return pic_->Width(); }
  int Height() const override { return pic_->Height(); }

  Color Pixel(int x, int y) const override {
    const Picture& pic = *pic_;  // the const Bits(): reading must not detach the image
    if (x < 0 || y < 0 || x >= pic.Width() || y >= pic.Height()) return Color{};
    return Color::FromValue(pic.Bits()[size_t(y) * size_t(pic.StridePixels()) + size_t(x)]);
  }

  void DrawImage(const QImage& image, const QRect& dest, const QRect& src) override {
    if (image.isNull() || dest.isEmpty() || src.isEmpty()) return;
    QImage& canvas = pic_->Image();
    if (dest.size() == src.size() && image.format() == kFormat) {
      CopyRows(image, dest, src);
      return;
    }
    // A picture drawn into itself needs its own copy of the source first.
    const QImage source = image.constBits() == canvas.constBits() ? image.copy() : image;
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(dest), source, QRectF(src));
  }

 private:
  // Natural size, same pixel format: a row copy, clipped to both pictures.
  void CopyRows(const QImage& image, const QRect& dest, const QRect& src) {
    QImage& canvas = pic_->Image();
    // Clip the source rectangle to the image, moving the destination along with it.
    QRect s = src.intersected(image.rect());
    QRect d(dest.topLeft() + (s.topLeft() - src.topLeft()), s.size());
    // Then clip the destination to this picture, moving the source along with it.
    const QRect dc = d.intersected(canvas.rect());
    if (dc.isEmpty()) return;
    s = QRect(s.topLeft() + (dc.topLeft() - d.topLeft()), dc.size());
    const size_t bytes = size_t(dc.width()) * 4;
    const bool same = image.constBits() == canvas.constBits();
    const uchar* from =
        image.constBits() + size_t(s.y()) * image.bytesPerLine() + size_t(s.x()) * 4;
    const qsizetype fromStride = image.bytesPerLine();
    uchar* to = canvas.bits() + size_t(dc.y()) * canvas.bytesPerLine() + size_t(dc.x()) * 4;
    const qsizetype toStride = canvas.bytesPerLine();
    if (same && dc.y() > s.y()) {
      // Overlapping copy downwards within one picture: go bottom up.
      for (int row = dc.height() - 1; row >= 0; --row)
        std::memmove(to + row * toStride, from + row * fromStride, bytes);
      return;
    }
    for (int row = 0; row < dc.height(); ++row) {
      if (same)
        std::memmove(to + row * toStride, from + row * fromStride, bytes);
      else
        std::memcpy(to + row * toStride, from + row * fromStride, bytes);
    }
  }

  PicturePtr pic_;
};

}  // namespace

struct Picture::Impl {
  QImage image;
};

// ---- Graphics ----

Graphics::Graphics(std::shared_ptr<GraphicsTarget> target) : target_(std::move(target)) {}

void Graphics::DrawPicture(const PicturePtr& pic, int x, int y) {
  if (!target_ || !pic) return;
  const QRect src(0, 0, pic->Width(), pic->Height());
  target_->DrawImage(pic->Image(), QRect(x, y, pic->Width(), pic->Height()), src);
}

void Graphics::DrawPicture(const PicturePtr& pic, int x, int y, int width, int height, int sourceX,
                           int sourceY, int sourceWidth, int sourceHeight) {
  if (!target_ || !pic) return;
  if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return;
  target_->DrawImage(pic->Image(), QRect(x, y, width, height),
                     QRect(sourceX, sourceY, sourceWidth, sourceHeight));
}

Color Graphics::Pixel(int x, int y) const {
  return target_ ? target_->Pixel(x, y) : Color{};
}

int Graphics::Width() const {
  return target_ ? target_->Width() : 0;
}
int Graphics::Height() const {
  return target_ ? target_->Height() : 0;
}

// ---- RGBSurface ----

int64_t RGBSurface::FloodFill(int x, int y, Color color) {
  if (!pic_) return 0;
  return platform::FloodFill(pic_->Bits(), pic_->Width(), pic_->Height(), pic_->StridePixels(), x,
                             y, 0xff000000u | color.Value());
}

Color RGBSurface::Pixel(int x, int y) const {
  if (!pic_ || x < 0 || y < 0 || x >= pic_->Width() || y >= pic_->Height()) return Color{};
  const Picture& pic = *pic_;
  return Color::FromValue(pic.Bits()[size_t(y) * size_t(pic.StridePixels()) + size_t(x)]);
}

// ---- Picture ----

PicturePtr Picture::New(int width, int height, int depth) {
  if (depth != 32 || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      int64_t(width) * height > kMaxPixels)
    return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->image = QImage(width, height, kFormat);
  if (impl->image.isNull()) return nullptr;
  impl->image.fill(0xffffffffu);
  return PicturePtr(new Picture(std::move(impl)));
}

PicturePtr Picture::FromImage(const QImage& image) {
  if (image.isNull() || image.width() > kMaxSide || image.height() > kMaxSide) return nullptr;
  auto impl = std::make_unique<Impl>();
  if (image.hasAlphaChannel()) {
    // Transparent parts show the blank page underneath, not black.
    impl->image = QImage(image.size(), kFormat);
    if (impl->image.isNull()) return nullptr;
    impl->image.fill(0xffffffffu);
    QPainter painter(&impl->image);
    painter.drawImage(0, 0, image);
  } else {
    impl->image = image.convertToFormat(kFormat);
    if (impl->image.isNull()) return nullptr;
  }
  return PicturePtr(new Picture(std::move(impl)));
}

Picture::Picture(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Picture::~Picture() = default;

int Picture::Width() const {
  return impl_->image.width();
}
int Picture::Height() const {
  return impl_->image.height();
}

platform::Graphics Picture::Graphics() {
  return platform::Graphics(std::make_shared<PictureTarget>(shared_from_this()));
}

uint32_t* Picture::Bits() {
  return reinterpret_cast<uint32_t*>(impl_->image.bits());
}
const uint32_t* Picture::Bits() const {
  return reinterpret_cast<const uint32_t*>(impl_->image.constBits());
}
int Picture::StridePixels() const {
  return int(impl_->image.bytesPerLine() / 4);
}
QImage& Picture::Image() {
  return impl_->image;
}
const QImage& Picture::Image() const {
  return impl_->image;
}

}  // namespace platform
