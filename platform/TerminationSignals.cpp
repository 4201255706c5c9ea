#include "platform/TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cassert>
#include <cerrno>
#include <csignal>

#include "platform/Application.h"

namespace platform {

namespace {

// The self-pipe: a signal handler may do almost nothing, so it only writes the signal's
// number, and the event loop reads it and quits.
int gPipe[2] = {-1, -1};

extern "C" void noteSignal(int sig) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(sig);
  [[maybe_unused]] ssize_t written = write(gPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

void EndOnTerminationSignals() {
  assert(QCoreApplication::instance() && "call EndOnTerminationSignals after Initialize made Qt");
  if (gPipe[0] >= 0) return;
  if (pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;  // the signals keep their defaults
  auto* notifier =
      new QSocketNotifier(gPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    unsigned char sig = 0;
    if (read(gPipe[0], &sig, 1) != 1) return;
    Quit(sig == SIGINT ? 130 : 0);
  });
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace platform
