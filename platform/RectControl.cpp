#include <QEvent>
#include <QMouseEvent>
#include <QStringDecoder>
#include <QWidget>
#include <cassert>

#include "platform/ControlWidget.h"
#include "platform/Controls.h"
#include "platform/Window.h"

namespace platform {

QString ToQString(const std::string& text) {
  QByteArrayView bytes(text.data(), qsizetype(text.size()));
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString decoded = utf8(bytes);
  if (!utf8.hasError()) return decoded;
  return QString::fromLatin1(bytes);
}

namespace {

// Lives as a child of the control's widget, so it never outlives the control.
class MouseBridge : public QObject {
 public:
  MouseBridge(RectControl& control, QWidget* widget) : QObject(widget), control_(control) {}

  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:  // the second click of a double click is a press too
        return press(static_cast<QMouseEvent*>(event));
      case QEvent::MouseButtonRelease:
        return release(static_cast<QMouseEvent*>(event));
      case QEvent::Enter:
        if (control_.MouseEnter) RunHandler([this] { control_.MouseEnter(control_); });
        return false;
      case QEvent::Leave:
        if (control_.MouseExit) RunHandler([this] { control_.MouseExit(control_); });
        return false;
      default:
        return false;
    }
  }

 private:
  bool press(QMouseEvent* e) {
    if (pressed_ != Qt::NoButton) return true;  // a second button during a press
    if (!control_.MouseDown || !control_.Enabled()) return false;
    QPoint p = e->position().toPoint();
    bool accepted = false;
    RunHandler([&] { accepted = control_.MouseDown(control_, p.x(), p.y()); });
    if (!accepted) return false;  // not ours: the press goes on to the widget and its parents
    pressed_ = e->button();
    e->accept();
    return true;
  }

  bool release(QMouseEvent* e) {
    if (pressed_ == Qt::NoButton || e->button() != pressed_) return false;
    pressed_ = Qt::NoButton;
    // Qt delivers the release to the widget that took the press, in its coordinates, so
    // a release outside the control arrives here with outside (possibly negative) values.
    QPoint p = e->position().toPoint();
    if (control_.MouseUp) RunHandler([&] { control_.MouseUp(control_, p.x(), p.y()); });
    e->accept();
    return true;
  }

  RectControl& control_;
  Qt::MouseButton pressed_ = Qt::NoButton;
};

}  // namespace

void InstallMouseBridge(RectControl& control) {
  QWidget* w = control.Widget();
  w->installEventFilter(new MouseBridge(control, w));
}

RectControl::RectControl() = default;

// Null already when the content area went first (see SetWidget).
RectControl::~RectControl() {
  delete widget_;
}

QWidget* RectControl::Widget() const {
  return widget_;
}

void RectControl::SetWidget(QWidget* widget) {
  assert(!widget_ && "a control has one widget");
  QWidget* content = Window().ContentWidget();
  widget->setParent(content);
  widget_ = widget;
  QObject::connect(widget, &QObject::destroyed, [this] { widget_ = nullptr; });
  widget_->raise();  // later controls lie above earlier ones
  widget_->show();
  InstallMouseBridge(*this);
}

void RectControl::Place(int left, int top, int width, int height, bool visible, bool enabled) {
  if (!widget_) return;
  widget_->setGeometry(left, top, width, height);
  widget_->setVisible(visible);
  widget_->setEnabled(enabled);
}

int RectControl::Left() const {
  return widget_ ? widget_->x() : 0;
}
int RectControl::Top() const {
  return widget_ ? widget_->y() : 0;
}
int RectControl::Width() const {
  return widget_ ? widget_->width() : 0;
}
int RectControl::Height() const {
  return widget_ ? widget_->height() : 0;
}

bool RectControl::Visible() const {
  return widget_ && !widget_->isHidden();
}
void RectControl::SetVisible(bool visible) {
  if (widget_) widget_->setVisible(visible);
}

bool RectControl::Enabled() const {
  return widget_ && widget_->isEnabled();
}
void RectControl::SetEnabled(bool enabled) {
  if (widget_) widget_->setEnabled(enabled);
}

void RectControl::Refresh(bool) {
  if (!widget_) return;
  if (auto* hook = dynamic_cast<RefreshHook*>(widget_)) hook->ControlRefreshed();
  widget_->update();
}

void RectControl::SetMouseCursor(Cursor cursor) {
  cursor_ = cursor;
  if (!widget_) return;
  widget_->setCursor(cursor == Cursor::FingerPointer ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

Cursor RectControl::MouseCursor() const {
  return cursor_;
}

}  // namespace platform
