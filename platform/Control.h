#pragma once

#include <string>

namespace platform {

class Window;

// Base of everything a window holds under a name: visual controls, timers, note players.
// A control belongs to its window and dies with it.
class Control {
 public:
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& Name() const { return name_; }
  platform::Window& Window() const { return *window_; }

 protected:
  Control() = default;

 private:
  friend class platform::Window;
  // Called by Window::_AddControl once the control has its place; visual controls
  // create their widget here.
  virtual void Attach() {}
  std::string name_;
  platform::Window* window_ = nullptr;
};

}  // namespace platform
