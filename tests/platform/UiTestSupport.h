#pragma once

// Helpers for the tests of windows, menus and controls: a window whose events are
// scripted by the test, and a look at what a window's content area shows.

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Color.h"
#include "platform/Window.h"

namespace ui_test {

// Every scripted window and application appends its events here, in order.
inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// A window class whose events log "<tag>.<event>" and then run the test's script.
struct Script {
  std::function<void(platform::Window&)> layout{}, createControls{}, open{}, activate{},
      enableMenuItems{};
  std::function<void(platform::Window&, platform::Window&)> addMenuHandlers{};
  std::function<bool(platform::Window&, const std::string&)> keyDown{};
  int* destroyed = nullptr;  // counts destructions
};

class ScriptedWindow : public platform::Window {
 public:
  ScriptedWindow(std::string tag, Script script) : tag_(std::move(tag)), s_(std::move(script)) {}
  ~ScriptedWindow() override {
    if (s_.destroyed) ++*s_.destroyed;
  }

  void Layout() override { step("Layout", s_.layout); }
  void CreateControls() override { step("CreateControls", s_.createControls); }
  void AddMenuHandlers(platform::Window& w) override {
    Log().push_back(tag_ + ".AddMenuHandlers");
    if (s_.addMenuHandlers) s_.addMenuHandlers(*this, w);
  }
  void Event_Open() override { step("Open", s_.open); }
  void Event_Activate() override { step("Activate", s_.activate); }
  void Event_EnableMenuItems() override { step("EnableMenuItems", s_.enableMenuItems); }
  bool Event_KeyDown(const std::string& key) override {
    Log().push_back(tag_ + ".KeyDown:" + key);
    return s_.keyDown ? s_.keyDown(*this, key) : false;
  }

 private:
  void step(const char* event, const std::function<void(platform::Window&)>& f) {
    Log().push_back(tag_ + "." + event);
    if (f) f(*this);
  }
  std::string tag_;
  Script s_;
};

// Registers the class "<tag>.<tag>" and returns its name.
inline std::string RegisterScripted(const std::string& tag, Script script = {}) {
  std::string className = tag + "." + tag;
  platform::RegisterWindowClass(
      className, [tag, script] { return std::make_unique<ScriptedWindow>(tag, script); });
  return className;
}

class ScriptedApp : public platform::Application {
 public:
  std::function<void()> open, enableMenuItems;
  void Event_Open() override {
    Log().push_back("App.Open");
    if (open) open();
  }
  void Event_EnableMenuItems() override {
    Log().push_back("App.EnableMenuItems");
    if (enableMenuItems) enableMenuItems();
  }
};

// Lets queued events, timers and deferred deletes run.
inline void Settle() {
  for (int i = 0; i < 3; ++i) {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Closes every implicit instance the test left open and lets them be destroyed.
inline void CloseLeftovers(const std::vector<std::string>& classNames) {
  for (const auto& name : classNames)
    if (platform::Window* w = platform::LiveWindow(name)) w->Close();
  Settle();
}

// What the window's content area shows right now.
inline QImage Grab(platform::Window& w) {
  Settle();
  return w.ContentWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline platform::Color At(const QImage& img, int x, int y) {
  QRgb p = img.pixel(x, y);
  return platform::Color{uint8_t(qRed(p)), uint8_t(qGreen(p)), uint8_t(qBlue(p))};
}

}  // namespace ui_test

namespace platform {
inline void PrintTo(const Color& c, std::ostream* os) {
  *os << "RGB(" << int(c.Red) << ", " << int(c.Green) << ", " << int(c.Blue) << ")";
}
}  // namespace platform
