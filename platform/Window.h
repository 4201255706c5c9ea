#pragma once

#include <cassert>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Color.h"
#include "platform/Control.h"

class QWidget;

namespace platform {

class MenuBar;
class WindowHost;

// Design values of a window, applied in one step.
// Frame: 0 and 9 are document windows with a title bar; 1, 2 and 3 dialogs; 4 to 7 plain
// boxes with neither title bar nor close box (splash and hint windows). Placement 0 lets
// the desktop choose, 1 and 2 centre on the main screen (2 a little above the middle is
// the design's wish; the screen's centre is what we give). Width and Height are the
// content area's; a window's menu bar sits above it. Plain boxes show no menu bar strip
// (their menu shortcuts still work) and get a one-pixel grey outline outside the content.
struct WindowDesign {
  int Width = 300, Height = 300;
  int MinWidth = 64, MinHeight = 64;
  int MaxWidth = 32000, MaxHeight = 32000;
  int Frame = 0;
  int Placement = 0;
  std::string Title{};
  bool HasBackColor = false;
  Color BackColor{255, 255, 255};
  bool Composite = false;
  bool Visible = true;
  bool FullScreen = false;
  bool MenuBarVisible = true;
  bool CloseButton = true;
  bool Resizeable = true;
  bool LiveResize = true;
  bool MaximizeButton = true;
  bool MinimizeButton = true;
  int MacProcID = 0;
};

// A top-level window. Subclasses override the event methods; the framework calls them.
//
// Construction order (Constructor): Layout, CreateControls, AddMenuHandlers(*this), then
// Event_Open, then the window is shown. Each window class has one implicit instance, made
// on first reference through ImplicitInstance and forgotten when it closes.
class Window {
 public:
  Window();
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void Constructor();

  // The framework's name of the window's class, "wHelp.wHelp"; set before Constructor.
  const std::string& ClassName() const { return className_; }

  virtual void Layout() {}
  virtual void CreateControls() {}
  virtual void AddMenuHandlers(Window&) {}
  virtual void Event_Open() {}
  // Each time the window becomes the active window.
  virtual void Event_Activate() {}
  // A key press while the window is active; `key` is the typed text ("d", "D", ...), or
  // empty for keys that type nothing. True when consumed.
  virtual bool Event_KeyDown(const std::string& /*key*/) { return false; }
  // Before one of the window's menus opens, and before a menu shortcut is dispatched.
  virtual void Event_EnableMenuItems() {}

  void ApplyDesign(const WindowDesign& d);

  // Brings the window to the front and activates it, restoring it first when the user has
  // minimised it.
  void Show();
  // Ends the window: it disappears at once, is forgotten as its class's implicit instance,
  // and is destroyed once the current event has been handled, so a handler may close its
  // own window. The close box does the same.
  void Close();
  bool IsClosed() const { return closed_; }

  std::string Title() const;
  void SetTitle(const std::string& title);

  // Installs a menu bar model; the window builds its native menu bar from it. The model
  // is shared, not owned: one model may serve many windows.
  platform::MenuBar* MenuBar() const { return menuBar_; }
  void SetMenuBar(platform::MenuBar* bar);

  // Creates a control of class C under `name` and places it on the window. Names are
  // unique in a window.
  template <class C>
  C& _AddControl(const std::string& name) {
    auto control = std::make_unique<C>();
    C& ref = *control;
    AdoptControl(name, std::move(control));
    return ref;
  }
  // The control of that name, which must exist and be of class C.
  template <class C>
  C& _ControlByName(const std::string& name) const {
    Control* c = FindControl(name);
    assert(c && "no control of that name: did CreateControls add it?");
    C* typed = dynamic_cast<C*>(c);
    assert(typed && "control is not of the class asked for");
    return *typed;
  }
  Control* FindControl(const std::string& name) const;

  // Choosing the menu item of that Name while this window is the front window calls the
  // handler. Handlers of the front window come first, then the application's; the first
  // that returns true ends the search.
  void _AddMenuHandler(const std::string& itemName, std::function<bool()> handler);
  // Runs this window's handler for the item; false when it has none or it returned false.
  bool HandleMenuItem(const std::string& itemName);

  // The Qt widgets behind the window, for the platform and tests.
  QWidget* HostWidget() const;
  QWidget* ContentWidget() const;

 private:
  friend Window& ImplicitInstance(const std::string& className);
  friend class WindowHost;
  void AdoptControl(const std::string& name, std::unique_ptr<Control> control);

  std::string className_;
  std::unique_ptr<WindowHost> host_;
  std::vector<std::unique_ptr<Control>> controls_;
  std::map<std::string, Control*> byName_;
  std::map<std::string, std::function<bool()>> menuHandlers_;
  platform::MenuBar* menuBar_ = nullptr;
  bool closed_ = false;
};

// Window classes are known by name so any layer can reach a window it does not link.
using WindowFactory = std::function<std::unique_ptr<Window>()>;
void RegisterWindowClass(const std::string& className, WindowFactory factory);

// The live window of the class, or null.
Window* LiveWindow(const std::string& className);
// The live window of the class, else a new one, constructed (and so opened and shown).
Window& ImplicitInstance(const std::string& className);

// Typed form: W declares `static constexpr const char* kClassName`.
template <class W>
W& ImplicitInstance() {
  RegisterWindowClass(W::kClassName, [] { return std::make_unique<W>(); });
  return static_cast<W&>(ImplicitInstance(W::kClassName));
}

// The active window of the program, or null.
Window* FrontWindow();

}  // namespace platform
