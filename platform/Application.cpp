#include "platform/Application.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cassert>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <thread>

#include "platform/AudioEngine.h"
#include "platform/ControlWidget.h"
#include "platform/TerminationSignals.h"
#include "platform/TestingState.h"
#include "platform/WindowHost.h"

namespace platform {

namespace {

Application* gApplication = nullptr;
QApplication* gOwnQApplication = nullptr;  // made by Initialize; null when a test made it
std::function<void()> gQuitCleanup;
bool gLoopRunning = false;
bool gLoopEndRequested = false;

}  // namespace

Application::Application() = default;
Application::~Application() {
  if (gApplication == this) gApplication = nullptr;
}

void Application::_AddMenuHandler(const std::string& itemName, std::function<bool()> handler) {
  menuHandlers_[itemName] = std::move(handler);
}

bool Application::HandleMenuItem(const std::string& itemName) {
  auto it = menuHandlers_.find(itemName);
  if (it == menuHandlers_.end() || !it->second) return false;
  auto handler = it->second;
  return handler();
}

void Application::RaiseOpenOnce() {
  if (opened_) return;
  opened_ = true;
  Event_Open();
}

void RegisterApplication(Application* app) {
  gApplication = app;
}
Application* TheApplication() {
  return gApplication;
}

void Initialize(int& argc, char** argv, void (*startup)()) {
  // A write to a closed pipe (a standard error piped into a reader that has gone) fails
  // with EPIPE instead of ending the program.
  std::signal(SIGPIPE, SIG_IGN);
  if (!QApplication::instance()) gOwnQApplication = new QApplication(argc, argv);
  // The program ends by Quit or a QuitMenuItem, never because its last window closed.
  QApplication::setQuitOnLastWindowClosed(false);
  EndOnTerminationSignals();
  AudioEngine::Start(AudioEngine::Output::Device);
  if (startup) startup();
}

int RunEventLoop() {
  if (gLoopEndRequested) {
    gLoopEndRequested = false;
    return 0;
  }
  if (gApplication) gApplication->RaiseOpenOnce();
  if (gLoopEndRequested) {
    gLoopEndRequested = false;
    return 0;
  }
  gLoopRunning = true;
  int status = QApplication::exec();
  gLoopRunning = false;
  gLoopEndRequested = false;
  return status;
}

void RequestEventLoopEnd() {
  gLoopEndRequested = true;
  if (gLoopRunning) QApplication::exit(0);
}

void Shutdown() {
  DestroyWindows();
  AudioEngine::Shutdown();
  delete gOwnQApplication;
  gOwnQApplication = nullptr;
}

void SetQuitCleanup(std::function<void()> cleanup) {
  gQuitCleanup = std::move(cleanup);
}

void Quit(int status) {
  static bool quitting = false;
  if (!quitting) {
    quitting = true;
    // Should a cleanup step ever block, the program still ends.
    std::thread([status] {
      std::this_thread::sleep_for(std::chrono::seconds(5));
      std::_Exit(status);
    }).detach();
    try {
      if (gQuitCleanup) gQuitCleanup();
    } catch (...) {
    }
    AudioEngine::Shutdown();
  }
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  // _Exit, not exit: no static destructor or atexit handler may run after a quit. Qt's
  // globals and the live windows die with the process (the leak checker's exit pass, an
  // atexit handler, is skipped on purpose).
  std::_Exit(status);
}

void MsgBox(const std::string& text) {
  if (auto& hook = testing::state::MessageBoxHook()) {
    hook(text);
    return;
  }
  assert(QApplication::instance() && "MsgBox needs the QApplication: call Initialize first");
  QMessageBox box;
  box.setText(ToQString(text));
  box.setStandardButtons(QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

void Yield() {
  using Clock = std::chrono::steady_clock;
  // A caller that has kept yielding for this long is waiting for something (a sound to end,
  // say): from then on each yield sleeps until the next event, or at most kYieldWait, instead
  // of spinning a core. A short run of yields, as the note timer makes, never waits.
  constexpr auto kWaitingAfter = std::chrono::milliseconds(10);
  constexpr auto kYieldWait = std::chrono::milliseconds(5);
  // Yields further apart than this start a new run.
  constexpr auto kRunGap = std::chrono::milliseconds(2);
  static Clock::time_point runStart, lastYield;

  const Clock::time_point now = Clock::now();
  if (now - lastYield > kRunGap) runStart = now;
  if (now - runStart < kWaitingAfter || !QCoreApplication::instance()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  } else {
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(kYieldWait);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  lastYield = Clock::now();
}

void RunHandler(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Tintamar: unhandled exception in an event handler: %s\n", e.what());
    Quit(1);
  } catch (...) {
    std::fprintf(stderr, "Tintamar: unhandled exception in an event handler\n");
    Quit(1);
  }
}

}  // namespace platform
