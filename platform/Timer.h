#pragma once

#include <functional>
#include <memory>

#include "platform/Control.h"

class QTimer;

namespace platform {

// Calls Action on the user-interface thread: Mode 0 off, 1 once, 2 every Period ms.
// Setting Mode or Period restarts the count from now, except that setting Mode 2 on a
// timer that is already repeating keeps its count.
class Timer : public Control {
 public:
  struct Design {
    int Mode = 2;
    int Period = 1000;
  };
  Timer();
  ~Timer() override;
  void ApplyDesign(const Design& d);

  int Mode() const { return mode_; }
  void SetMode(int mode);
  int Period() const { return period_; }
  void SetPeriod(int ms);

  std::function<void(Timer&)> Action;

 private:
  void Restart();
  std::unique_ptr<QTimer> timer_;
  int mode_ = 2;
  int period_ = 1000;
};

}  // namespace platform
