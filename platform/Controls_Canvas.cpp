/*
 * Sends a canvas's drawing to one of two targets: the live painter while a paint event runs the
 * Paint handler, or an image kept by the widget at other times. Canvas::Graphics chooses by
 * whether painting_ is set, which paintEvent arranges around the handler call. Both targets watch
 * the widget through QPointer, so a Graphics that outlives it measures zero and draws nothing.
 * Pixel reads consult the overlay and the backdrop, not what Paint has drawn.
 */
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include "platform/ControlWidget.h"
#include "platform/Controls.h"
#include "platform/GraphicsTarget.h"

namespace platform {

namespace {

// Without a backdrop, or outside it, the result is black. Rows are stepped by stride, not width:
// with a stride of 104, (5, 2) reads entry 213.
Color BackdropPixel(const PicturePtr& backdrop, int x, int y) {
  if (!backdrop || x < 0 || y < 0 || x >= backdrop->Width() || y >= backdrop->Height())
    return Color{};
  return Color::FromValue(backdrop->Bits()[size_t(y) * backdrop->StridePixels() + x] & 0xffffff);
}

}  // namespace

// The widget of a Canvas: the backdrop, then the Paint handler's drawing, then the overlay
// that drawing outside Paint leaves until the next Refresh.
class CanvasWidget : public QWidget, public RefreshHook {
 public:
  explicit CanvasWidget(Canvas& canvas) : canvas_(canvas) {
    setAttribute(Qt::WA_NoSystemBackground, false);
    setFocusPolicy(Qt::NoFocus);
  }

  void ControlRefreshed() override { overlay_ = QImage(); }

  platform::Graphics OverlayGraphics();
  std::shared_ptr<GraphicsTarget> PaintTarget() const { return painting_; }

  QImage& Overlay() {
    // Covers first use as well as resizing, since a null image has size 0 by 0. Old drawing stays
    // at the top left: growing from 100 to 120 wide adds a transparent strip, shrinking cuts it
    // off.
    if (overlay_.size() != size()) {
      QImage fresh(size(), QImage::Format_ARGB32_Premultiplied);
      fresh.fill(Qt::transparent);
      if (!overlay_.isNull()) QPainter(&fresh).drawImage(0, 0, overlay_);
      overlay_ = std::move(fresh);
    }
    return overlay_;
  }
  Color ShownPixel(int x, int y) const {
    if (x >= 0 && y >= 0 && x < overlay_.width() && y < overlay_.height()) {
      QRgb p = overlay_.pixel(x, y);
      // Only a fully opaque overlay pixel counts; at alpha 128 the backdrop's color is returned,
      // not a blend.
      if (qAlpha(p) == 255) return Color{uint8_t(qRed(p)), uint8_t(qGreen(p)), uint8_t(qBlue(p))};
    }
    return BackdropPixel(canvas_.Backdrop(), x, y);
  }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  Canvas& canvas_;
  QImage overlay_;
  // Set only while the Paint handler runs.
  std::shared_ptr<GraphicsTarget> painting_;
};

namespace {

// Draws on the painter of the frame being painted; dead once that paint event is over.
class PainterTarget : public GraphicsTarget {
 public:
  PainterTarget(QPainter* painter, CanvasWidget* widget) : painter_(painter), widget_(widget) {}
  void End() { painter_ = nullptr; }

  int Width() const override { return widget_ ? widget_->width() : 0; }
  int Height() const override { return widget_ ? widget_->height() : 0; }
  Color Pixel(int x, int y) const override { return widget_ ? widget_->ShownPixel(x, y) : Color{}; }
  void DrawImage(const QImage& image, const QRect& dest, const QRect& src) override {
    if (!painter_) return;
    painter_->drawImage(dest, image, src);
  }

 private:
  // Points at a local of paintEvent, so it must be cleared before that function returns.
  QPainter* painter_;
  QPointer<CanvasWidget> widget_;
};

// Draws on the canvas's overlay and asks for a repaint of what changed.
class OverlayTarget : public GraphicsTarget {
 public:
  explicit OverlayTarget(CanvasWidget* widget) : widget_(widget) {}

  int Width() const override { return widget_ ? widget_->width() : 0; }
  int Height() const override { return widget_ ? widget_->height() : 0; }
  Color Pixel(int x, int y) const override { return widget_ ? widget_->ShownPixel(x, y) : Color{}; }
  void DrawImage(const QImage& image, const QRect& dest, const QRect& src) override {
    if (!widget_) return;
    // The overlay is fetched anew for each draw because a resize or Refresh may have replaced the
    // image since the last one.
    QPainter p(&widget_->Overlay());
    p.drawImage(dest, image, src);
    p.end();
    widget_->update(dest);
  }

 private:
  QPointer<CanvasWidget> widget_;
};

}  // namespace

platform::Graphics CanvasWidget::OverlayGraphics() {
  return platform::Graphics(std::make_shared<OverlayTarget>(this));
}

void CanvasWidget::paintEvent(QPaintEvent* e) {
  QPainter painter(this);
  painter.setClipRect(e->rect());
  if (const PicturePtr& backdrop = canvas_.backdrop_)
    painter.drawImage(0, 0, backdrop->DrawableImage());
  if (canvas_.Paint) {
    auto target = std::make_shared<PainterTarget>(&painter, this);
    // Set before the handler runs, so that a call to canvas.Graphics() inside it draws on this
    // frame too.
    painting_ = target;
    platform::Graphics g(target);
    RunHandler([&] { canvas_.Paint(canvas_, g); });
    painting_.reset();
    target->End();  // copies of g kept past this frame draw nothing
  }
  if (!overlay_.isNull()) painter.drawImage(0, 0, overlay_);
}

void Canvas::Attach() {
  SetWidget(new CanvasWidget(*this));
}

void Canvas::ApplyDesign(const Design& d) {
  Place(d.Left, d.Top, d.Width, d.Height, d.Visible, d.Enabled);
}

PicturePtr Canvas::Backdrop() const {
  return backdrop_;
}

void Canvas::SetBackdrop(PicturePtr pic) {
  backdrop_ = std::move(pic);
  // Before Attach there is no widget; the picture is just kept for the first paint. The overlay is
  // left alone.
  if (Widget()) Widget()->update();
}

platform::Graphics Canvas::Graphics() {
  auto* w = static_cast<CanvasWidget*>(Widget());
  if (!w) return {};
  if (auto painting = w->PaintTarget()) return platform::Graphics(painting);
  return w->OverlayGraphics();
}

}  // namespace platform
