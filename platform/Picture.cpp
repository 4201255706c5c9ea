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

// 1-bit with two opaque colours: kept compact, expanded exactly when drawn.
bool IsTwoColourOneBit(const QImage& image) {
  if (image.format() != QImage::Format_Mono && image.format() != QImage::Format_MonoLSB)
    return false;
  if (image.colorCount() != 2) return false;
  return qAlpha(image.color(0)) == 255 && qAlpha(image.color(1)) == 255;
}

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
    if (dest.size() == src.size() && image.format() == QImage::Format_Mono &&
        image.colorCount() == 2) {
      ExpandRows(image, dest, src);
      return;
    }
    // A picture drawn into itself needs its own copy of the source first.
    const QImage source = image.constBits() == canvas.constBits() ? image.copy() : image;
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(dest), source, QRectF(src));
  }

 private:
  // Clips a natural-size draw to both pictures: the source part `s` lands on `dc`.
  bool Clip(const QImage& image, const QRect& dest, const QRect& src, QRect& s, QRect& dc) const {
    // Clip the source rectangle to the image, moving the destination along with it.
    s = src.intersected(image.rect());
    const QRect d(dest.topLeft() + (s.topLeft() - src.topLeft()), s.size());
    // Then clip the destination to this picture, moving the source along with it.
    dc = d.intersected(pic_->Image().rect());
    if (dc.isEmpty()) return false;
    s = QRect(s.topLeft() + (dc.topLeft() - d.topLeft()), dc.size());
    return true;
  }

  // Natural size, a two-colour 1-bit source (a cached page): each bit becomes its colour.
  void ExpandRows(const QImage& image, const QRect& dest, const QRect& src) {
    QRect s, dc;
    if (!Clip(image, dest, src, s, dc)) return;
    const uint32_t colours[2] = {0xff000000u | image.color(0), 0xff000000u | image.color(1)};
    QImage& canvas = pic_->Image();
    for (int row = 0; row < dc.height(); ++row) {
      const uchar* from = image.constScanLine(s.y() + row);
      auto* to = reinterpret_cast<uint32_t*>(canvas.scanLine(dc.y() + row)) + dc.x();
      for (int i = 0, x = s.x(); i < dc.width(); ++i, ++x)
        to[i] = colours[(from[x >> 3] >> (7 - (x & 7))) & 1];
    }
  }

  // Natural size, same pixel format: a row copy, clipped to both pictures.
  void CopyRows(const QImage& image, const QRect& dest, const QRect& src) {
    QImage& canvas = pic_->Image();
    QRect s, dc;
    if (!Clip(image, dest, src, s, dc)) return;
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
  // The pixels in the picture's 32-bit format. Empty while only `compact` is held.
  QImage image;
  // A two-colour picture from a file keeps its 1-bit form (a cached page is 60 KB, not
  // 1.9 MB) until something needs its pixels; drawing it needs no 32-bit copy.
  QImage compact;

  QImage& Pixels() {
    if (image.isNull() && !compact.isNull()) {
      image = compact.convertToFormat(kFormat);
      compact = QImage();
    }
    return image;
  }
  const QImage& Drawable() const { return image.isNull() ? compact : image; }
};

// ---- Graphics ----

Graphics::Graphics(std::shared_ptr<GraphicsTarget> target) : target_(std::move(target)) {}

void Graphics::DrawPicture(const PicturePtr& pic, int x, int y) {
  if (!target_ || !pic) return;
  const QRect src(0, 0, pic->Width(), pic->Height());
  target_->DrawImage(pic->DrawableImage(), QRect(x, y, pic->Width(), pic->Height()), src);
}

void Graphics::DrawPicture(const PicturePtr& pic, int x, int y, int width, int height, int sourceX,
                           int sourceY, int sourceWidth, int sourceHeight) {
  if (!target_ || !pic) return;
  if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return;
  target_->DrawImage(pic->DrawableImage(), QRect(x, y, width, height),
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
  } else if (IsTwoColourOneBit(image)) {
    impl->compact = image.convertToFormat(QImage::Format_Mono);
    if (impl->compact.isNull()) return nullptr;
  } else {
    impl->image = image.convertToFormat(kFormat);
    if (impl->image.isNull()) return nullptr;
  }
  return PicturePtr(new Picture(std::move(impl)));
}

Picture::Picture(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Picture::~Picture() = default;

int Picture::Width() const {
  return impl_->Drawable().width();
}
int Picture::Height() const {
  return impl_->Drawable().height();
}

platform::Graphics Picture::Graphics() {
  return platform::Graphics(std::make_shared<PictureTarget>(shared_from_this()));
}

uint32_t* Picture::Bits() {
  return reinterpret_cast<uint32_t*>(impl_->Pixels().bits());
}
const uint32_t* Picture::Bits() const {
  return reinterpret_cast<const uint32_t*>(impl_->Pixels().constBits());
}
int Picture::StridePixels() const {
  return int(impl_->Pixels().bytesPerLine() / 4);
}
QImage& Picture::Image() {
  return impl_->Pixels();
}
const QImage& Picture::Image() const {
  return impl_->Pixels();
}
const QImage& Picture::DrawableImage() const {
  return impl_->Drawable();
}

}  // namespace platform
