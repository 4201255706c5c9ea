#include "platform/Timer.h"

#include <QTimer>

#include "platform/ControlWidget.h"

namespace platform {

Timer::Timer() : timer_(std::make_unique<QTimer>()) {
  timer_->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer_.get(), &QTimer::timeout, [this] {
    if (mode_ == 1) mode_ = 0;  // a single shot is spent once it fires
    if (Action) RunHandler([this] { Action(*this); });
  });
  Restart();
}

Timer::~Timer() = default;

void Timer::ApplyDesign(const Design& d) {
  mode_ = d.Mode;
  period_ = d.Period;
  Restart();
}

void Timer::SetMode(int mode) {
  // A repeating timer told to repeat goes on counting: callers that set it on every event
  // (a click's note clock) would otherwise never let it come round.
  if (mode == 2 && mode_ == 2 && timer_->isActive()) return;
  mode_ = mode;
  Restart();
}

void Timer::SetPeriod(int ms) {
  period_ = ms;
  Restart();
}

void Timer::Restart() {
  timer_->stop();
  if (mode_ != 1 && mode_ != 2) return;
  timer_->setSingleShot(mode_ == 1);
  timer_->setInterval(period_ > 0 ? period_ : 0);
  timer_->start();
}

}  // namespace platform
