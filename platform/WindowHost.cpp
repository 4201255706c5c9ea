#include "platform/WindowHost.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "platform/Application.h"
#include "platform/ControlWidget.h"
#include "platform/Controls.h"
#include "platform/Menu.h"

namespace platform {

namespace {

void CollectLeafActions(const MenuItem& item, std::vector<QAction*>& out) {
  for (const auto& child : item.Children()) {
    if (child->Children().empty())
      out.push_back(child->Action());
    else
      CollectLeafActions(*child, out);
  }
}

// Keys that type something printable reach KeyDown as that text; the others as "".
std::string TypedText(const QKeyEvent* e) {
  QString text = e->text();
  if (text.isEmpty()) return {};
  for (QChar c : text)
    if (!c.isPrint()) return {};
  return ToStdString(text);
}

}  // namespace

WindowHost::WindowHost(Window& owner) : owner_(owner), content_(new QWidget) {
  setCentralWidget(content_);
  setAttribute(Qt::WA_DeleteOnClose, false);
}

WindowHost::~WindowHost() = default;

void WindowHost::ApplyDesign(const WindowDesign& d) {
  design_ = d;
  plainBox_ = IsPlainBox(d.Frame);

  Qt::WindowFlags flags;
  switch (d.Frame) {
    case 1:
    case 2:
      flags = Qt::Dialog;
      break;
    case 3:
      flags = Qt::Tool;
      break;
    default:
      flags = Qt::Window;
      break;
  }
  if (plainBox_) {
    flags |= Qt::FramelessWindowHint;
  } else {
    // Only the buttons the design asks for.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (d.CloseButton) flags |= Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
    if (d.MinimizeButton) flags |= Qt::WindowMinimizeButtonHint;
    if (d.MaximizeButton && d.Resizeable) flags |= Qt::WindowMaximizeButtonHint;
  }
  bool wasVisible = isVisible();
  setWindowFlags(flags);
  setWindowModality(d.Frame == 1 || d.Frame == 2 ? Qt::ApplicationModal : Qt::NonModal);
  setWindowTitle(ToQString(d.Title));

  if (d.HasBackColor) {
    QPalette pal = content_->palette();
    pal.setColor(QPalette::Window, ToQColor(d.BackColor));
    content_->setPalette(pal);
    content_->setAutoFillBackground(true);
  } else {
    content_->setPalette(QPalette());
    content_->setAutoFillBackground(false);
  }

  // A plain box gets a one-pixel outline outside its content, so it stands out from
  // whatever lies behind it.
  setContentsMargins(plainBox_ ? QMargins(1, 1, 1, 1) : QMargins());
  if (nativeBar_) nativeBar_->setVisible(!plainBox_);

  if (!d.Resizeable) {
    content_->setFixedSize(d.Width, d.Height);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
  } else {
    content_->setMinimumSize(d.MinWidth, d.MinHeight);
    content_->setMaximumSize(d.MaxWidth, d.MaxHeight);
    layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    content_->resize(d.Width, d.Height);
    layout()->activate();
    resize(sizeHint().expandedTo(QSize(d.Width, d.Height)));
  }
  layout()->activate();
  if (wasVisible) show();
}

void WindowHost::ShowMenuBar(MenuBar* bar) {
  if (bar && !plainBox_) {
    if (!nativeBar_) {
      nativeBar_ = new QMenuBar(this);
      nativeBar_->setNativeMenuBar(false);
      setMenuBar(nativeBar_);
    }
    nativeBar_->clear();
    for (const auto& menu : bar->Children()) nativeBar_->addAction(menu->Action());
    nativeBar_->show();
  } else if (nativeBar_) {
    nativeBar_->clear();
    nativeBar_->hide();
  }
  layout()->activate();
  refreshShortcuts();
}

void WindowHost::refreshShortcuts() {
  for (const auto& a : shortcutActions_)
    if (a) removeAction(a);
  shortcutActions_.clear();
  MenuBar* bar = owner_.MenuBar();
  if (!bar && TheApplication()) bar = TheApplication()->MenuBar();
  if (!bar) return;
  std::vector<QAction*> leaves;
  CollectLeafActions(*bar, leaves);
  // Added to the window itself, so the shortcuts work in windows without a menu bar too.
  for (QAction* a : leaves) {
    addAction(a);
    shortcutActions_.emplace_back(a);
  }
}

void WindowHost::BringForward() {
  refreshShortcuts();
  layout()->activate();
  if (!placed_) {
    placed_ = true;
    if (design_.Placement == 1 || design_.Placement == 2) {
      if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->availableGeometry();
        QSize s = size();
        move(area.center() - QPoint(s.width() / 2, s.height() / 2));
      }
    }
  }
  // A minimised window is only brought back by leaving that state; raising and
  // activating it alone leaves it iconic.
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  // The offscreen platform has no stacking order and warns about every raise.
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) raise();
  activateWindow();
}

bool WindowHost::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate && attached_ && !owner_.IsClosed()) {
    NoteActivated(&owner_);
    RunHandler([this] { owner_.Event_Activate(); });
  }
  return QMainWindow::event(e);
}

void WindowHost::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  // A window of fixed size is never maximised or made full screen, whatever the desktop
  // asks. On Wayland a compositor may ask regardless of the size hints (Weston does, from
  // Qt's own title bar or by Super+Shift+M), and Qt has by then agreed to a maximised size
  // it cannot take: the next frame in that state is a protocol error that ends the
  // program, and Weston does not answer a request to unmaximise a state nothing was drawn
  // in. Dropping the surface before it draws again, and showing a new one in the normal
  // state, keeps the window as designed and the program running.
  if (e->type() != QEvent::WindowStateChange || design_.Resizeable) return;
  const Qt::WindowStates grown = Qt::WindowMaximized | Qt::WindowFullScreen;
  if (!(windowState() & grown)) return;
  setWindowState(windowState() & ~grown);
  if (isVisible() && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    hide();
    show();
    activateWindow();
  }
}

void WindowHost::closeEvent(QCloseEvent* e) {
  // The close box is Close(); a window without one cannot be closed by the desktop.
  e->ignore();
  if (attached_ && design_.CloseButton && !owner_.IsClosed()) {
    RunHandler([this] { owner_.Close(); });
  }
}

bool WindowHost::pressDialogButton(QKeyEvent* e) {
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  const bool escape = e->key() == Qt::Key_Escape;
  if ((!enter && !escape) || (e->modifiers() & ~Qt::KeypadModifier)) return false;
  for (const auto& control : owner_.controls_) {
    auto* button = dynamic_cast<PushButton*>(control.get());
    if (!button || !button->Widget()) continue;
    auto* qb = static_cast<QPushButton*>(button->Widget());
    if (!qb->isVisible() || !qb->isEnabled()) continue;
    if ((enter && qb->isDefault()) || (escape && qb->property("tintamarCancel").toBool())) {
      qb->click();
      return true;
    }
  }
  return false;
}

static bool IsModifierKey(int key) {
  switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
      return true;
    default:
      return false;
  }
}

void WindowHost::keyPressEvent(QKeyEvent* e) {
  // A modifier alone is not a key press of its own.
  if (!attached_ || owner_.IsClosed() || IsModifierKey(e->key()))
    return QMainWindow::keyPressEvent(e);
  // A shortcut of a disabled item arrives here as a plain key: its menus are prepared
  // first, and they may enable it.
  MenuBar* bar = owner_.MenuBar();
  if (!bar && TheApplication()) bar = TheApplication()->MenuBar();
  if (bar && (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
    if (MenuItem* item = FindShortcutItem(*bar, QKeySequence(e->keyCombination()))) {
      e->accept();
      ChooseMenuItem(*item);
      return;
    }
  }
  if (pressDialogButton(e)) {
    e->accept();
    return;
  }
  bool consumed = false;
  std::string text = TypedText(e);
  RunHandler([&] { consumed = owner_.Event_KeyDown(text); });
  if (consumed)
    e->accept();
  else
    e->ignore();
}

void WindowHost::paintEvent(QPaintEvent* e) {
  QMainWindow::paintEvent(e);
  if (!plainBox_) return;
  QPainter p(this);
  p.setPen(QColor(128, 128, 128));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace platform
