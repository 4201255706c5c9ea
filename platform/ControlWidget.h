#pragma once

// Platform-internal: what the Qt widgets behind controls and windows share.

#include <QColor>
#include <QString>
#include <functional>
#include <string>

#include "platform/Color.h"

namespace platform {

class RectControl;

// Program texts are UTF-8; bytes that are not valid UTF-8 (old resource files) are read as
// Latin-1 so that no text is lost on the way to the screen.
QString ToQString(const std::string& text);
inline std::string ToStdString(const QString& text) {
  return text.toUtf8().toStdString();
}
inline QColor ToQColor(Color c) {
  return QColor(c.Red, c.Green, c.Blue);
}

// Runs a program handler from inside a Qt event handler. Qt cannot carry an exception
// through its event dispatch, so one that escapes is reported on stderr and ends the
// program (status 1) instead of unwinding through Qt.
void RunHandler(const std::function<void()>& handler);

// Ends the event loop with status 0 once the current event has been handled; asked for
// before the loop runs, the loop returns at once.
void RequestEventLoopEnd();

// A control widget that keeps state of its own to drop on Refresh (the canvas overlay).
class RefreshHook {
 public:
  virtual ~RefreshHook() = default;
  virtual void ControlRefreshed() = 0;
};

// Turns the Qt mouse events of a control's widget into the control's MouseDown, MouseUp,
// MouseEnter and MouseExit (installed by RectControl on its widget).
void InstallMouseBridge(RectControl& control);

}  // namespace platform
