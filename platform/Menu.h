#pragma once

#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace platform {

// One menu item model. Every window that installs the bar shows the same items, so an
// item enabled through one window is enabled in all.
//
// Choosing an item (click or shortcut) first raises EnableMenuItems on the front window
// and on the application, then calls the front window's handler for the item's Name and,
// failing that, the application's (Window::_AddMenuHandler, Application::_AddMenuHandler).
class MenuItem {
 public:
  MenuItem();
  virtual ~MenuItem();
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  // "&File": the & marks the mnemonic letter.
  std::string Text() const;
  void SetText(const std::string& text);
  // "Cmd+P" means the desktop's command modifier and P; here that is Ctrl+P. Empty: none.
  // Shortcuts work in every window of the program, menu bar or not.
  std::string KeyboardShortcut() const;
  void SetKeyboardShortcut(const std::string& shortcut);
  // Auto-enabled items are enabled again each time menus are prepared; EnableMenuItems
  // handlers may then change that.
  bool AutoEnable = true;
  bool Enabled() const;
  void SetEnabled(bool enabled);

  // Takes ownership.
  void Append(std::unique_ptr<MenuItem> child);
  // The item of that Name among this item's descendants, depth first; null when none.
  MenuItem* Child(const std::string& name) const;
  const std::vector<std::unique_ptr<MenuItem>>& Children() const { return children_; }
  MenuItem* Parent() const { return parent_; }

  // What choosing the item does besides the handlers (QuitMenuItem quits).
  virtual void Chosen() {}

  // The one action behind the item, shared by every window's native menu.
  QAction* Action() const { return action_.get(); }

 private:
  std::string name_;
  std::unique_ptr<QAction> action_;
  std::vector<std::unique_ptr<MenuItem>> children_;
  MenuItem* parent_ = nullptr;
};

// Shown where the desktop's "About" item goes: at the end of its menu, as written.
class AppleMenuItem : public MenuItem {};
// The preferences item; stays where it is appended.
class PrefsMenuItem : public MenuItem {};
// Choosing it ends the event loop (status 0) once its handlers have run.
class QuitMenuItem : public MenuItem {
 public:
  void Chosen() override;
};

// The root of a menu bar: its children are the menus.
class MenuBar : public MenuItem {};

}  // namespace platform
