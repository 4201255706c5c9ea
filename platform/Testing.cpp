/*
 * Keeps the overrides that tests plant in the platform layer, and makes a window active on
 * request. Setters and readers share one object per value through the references the state
 * accessors return, so an override lasts until it is set again.
 */
#include "platform/Testing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>

#include "platform/TestingState.h"
#include "platform/Window.h"

namespace platform::testing {

namespace state {

std::function<void(const std::string&)>& MessageBoxHook() {
  // Built on the first call, so even a static initialiser in another file finds it constructed.
  static std::function<void(const std::string&)> hook;
  return hook;
}

std::optional<int32_t>& SystemVersion() {
  static std::optional<int32_t> value;
  return value;
}

std::optional<std::filesystem::path>& ExecutablePath() {
  static std::optional<std::filesystem::path> path;
  return path;
}

std::optional<PrintAnswers>& PrintAnswersSetting() {
  static std::optional<PrintAnswers> answers;
  return answers;
}

}  // namespace state

void SetMessageBoxHook(std::function<void(const std::string&)> hook) {
  state::MessageBoxHook() = std::move(hook);
}

void SetSystemVersion(std::optional<int32_t> value) {
  state::SystemVersion() = value;
}

void SetExecutablePath(std::optional<std::filesystem::path> path) {
  state::ExecutablePath() = std::move(path);
}

void SetPrintAnswers(std::optional<PrintAnswers> answers) {
  state::PrintAnswersSetting() = std::move(answers);
}

void Activate(Window& w) {
  QWidget* host = w.HostWidget();
  if (!host->isVisible()) host->show();
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) host->raise();
  // The same road as a desktop activation: the platform window is asked to become active,
  // and Qt's activation event reaches the window when the events are handled.
  host->activateWindow();
  // The handle is null until the widget has a native window.
  if (QWindow* handle = host->windowHandle()) handle->requestActivate();
  QElapsedTimer clock;
  clock.start();
  // Activation arrives as an event, so events are pumped in slices of up to 20 ms; after two
  // seconds the wait ends silently, with the window possibly still inactive.
  while (QApplication::activeWindow() != host && clock.elapsed() < 2000)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  // Handles what is still queued, also when the loop above never ran because the window was
  // already active.
  QApplication::processEvents();
}

}  // namespace platform::testing
