#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/Files.h"

namespace platform {

class MenuBar;

// The program's one application object.
class Application {
 public:
  Application();
  virtual ~Application();

  // Raised once, before the first window is constructed (or when the event loop starts,
  // if no window was made before it).
  virtual void Event_Open() {}
  // Raised when menus are prepared, after the front window's EnableMenuItems.
  virtual void Event_EnableMenuItems() {}

  platform::MenuBar* MenuBar() const { return menuBar_; }
  // Also the bar shown by windows that install none of their own.
  void SetMenuBar(platform::MenuBar* bar) { menuBar_ = bar; }

  void _AddMenuHandler(const std::string& itemName, std::function<bool()> handler);
  bool HandleMenuItem(const std::string& itemName);

  FolderItem ExecutableFile() const { return platform::ExecutableFile(); }

  // Raises Event_Open if it has not been raised yet.
  void RaiseOpenOnce();

 private:
  std::map<std::string, std::function<bool()>> menuHandlers_;
  platform::MenuBar* menuBar_ = nullptr;
  bool opened_ = false;
};

// Registers the application object (not owned). Null until registered.
void RegisterApplication(Application* app);
Application* TheApplication();

// Sets up Qt and the audio engine, then calls `startup` once. From then on a write to a
// closed pipe fails (EPIPE) instead of ending the program.
void Initialize(int& argc, char** argv, void (*startup)());
// Runs the event loop until a QuitMenuItem is chosen; returns the exit status.
int RunEventLoop();
// Closes every window and stops the audio engine; ends Qt too when Initialize started it.
void Shutdown();

// The routine Quit runs before the process ends (the program's releases at exit).
void SetQuitCleanup(std::function<void()> cleanup);
// Ends the program with `status` at once, also before the event loop runs: runs the quit
// cleanup, stops audio, and exits. Nothing after the call runs.
[[noreturn]] void Quit(int status);

// A modal message box with an OK button; returns when dismissed.
void MsgBox(const std::string& text);

// Handles pending events, timers included, then returns; for loops that wait or retry.
// Once a caller has kept yielding for a few milliseconds, each yield also waits for the
// next event, at most 5 ms, so a waiting loop costs almost no processor time.
void Yield();

}  // namespace platform
