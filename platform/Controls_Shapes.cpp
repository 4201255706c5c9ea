/*
 * Draws filled rectangles and ovals through one widget class that reads colours and border from
 * the owning control's design each time it paints. Attach creates that widget with a pointer back
 * to the control, and ApplyDesign stores a whole design, places the widget and asks for a repaint.
 * Changing a colour alters the stored design only, so the screen follows at the next paint.
 */
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <algorithm>

#include "platform/ControlWidget.h"
#include "platform/Controls.h"

namespace platform {

// Paints a Rectangle or an Oval from its design values.
class ShapeWidget : public QWidget {
 public:
  // The pointer is borrowed, so the control has to outlive every paint of this widget.
  explicit ShapeWidget(const Rectangle* r) : rect_(r) { setFocusPolicy(Qt::NoFocus); }
  explicit ShapeWidget(const Oval* o) : oval_(o) { setFocusPolicy(Qt::NoFocus); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (rect_) paintRectangle(p, rect_->design_);
    if (oval_) paintOval(p, oval_->design_);
  }

 private:
  void paintRectangle(QPainter& p, const Rectangle::Design& d) {
    const int w = width(), h = height();
    p.fillRect(0, 0, w, h, ToQColor(d.FillColor));
    // Keeps the bands inside the widget: a border of 10 on a 30 by 6 rectangle becomes 6, and a
    // negative one becomes 0.
    const int b = std::clamp(d.BorderWidth, 0, std::min(w, h));
    if (b == 0) return;
    // Top and left edges first; bottom and right over them, so they own the two corners
    // where the edges meet.
    QColor tl = ToQColor(d.TopLeftColor), br = ToQColor(d.BottomRightColor);
    p.fillRect(0, 0, w, b, tl);
    p.fillRect(0, 0, b, h, tl);
    p.fillRect(0, h - b, w, b, br);
    p.fillRect(w - b, 0, b, h, br);
  }

  void paintOval(QPainter& p, const Oval::Design& d) {
    p.setRenderHint(QPainter::Antialiasing);
    const double b = std::max(0, d.BorderWidth);
    QRectF outer(0, 0, width(), height());
    p.setPen(Qt::NoPen);
    if (b > 0) {
      p.setBrush(ToQColor(d.BorderColor));
      p.drawEllipse(outer);
    }
    p.setBrush(ToQColor(d.FillColor));
    // The fill goes over the full border ellipse, inset by b on each side: a 20 by 10 oval with
    // border 2 gets a 16 by 6 fill.
    p.drawEllipse(outer.adjusted(b, b, -b, -b));
  }

  const Rectangle* rect_ = nullptr;
  const Oval* oval_ = nullptr;
};

void Rectangle::Attach() {
  SetWidget(new ShapeWidget(this));
}

void Rectangle::ApplyDesign(const Design& d) {
  design_ = d;
  Place(d.Left, d.Top, d.Width, d.Height, d.Visible, d.Enabled);
  Widget()->update();
}

Color Rectangle::FillColor() const {
  return design_.FillColor;
}
void Rectangle::SetFillColor(Color color) {
  design_.FillColor = color;
  // Before Attach there may be no widget to repaint; the colour is still stored.
  if (Widget()) Widget()->update();
}

void Oval::Attach() {
  SetWidget(new ShapeWidget(this));
}

void Oval::ApplyDesign(const Design& d) {
  design_ = d;
  Place(d.Left, d.Top, d.Width, d.Height, d.Visible, d.Enabled);
  Widget()->update();
}

Color Oval::FillColor() const {
  return design_.FillColor;
}
void Oval::SetFillColor(Color color) {
  design_.FillColor = color;
  if (Widget()) Widget()->update();
}

}  // namespace platform
