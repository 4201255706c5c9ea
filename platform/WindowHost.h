#pragma once

// Platform-internal: the Qt main window behind a Window, and how menus reach windows.

#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>
#include <string>
#include <vector>

#include "platform/Window.h"

class QAction;
class QMenuBar;

namespace platform {

class MenuItem;
class MenuBar;

// The top-level widget of a Window: an optional native menu bar above the content area,
// which holds the controls at their design positions.
class WindowHost : public QMainWindow {
 public:
  explicit WindowHost(Window& owner);
  ~WindowHost() override;

  QWidget* Content() const { return content_; }
  const WindowDesign& Design() const { return design_; }
  void ApplyDesign(const WindowDesign& d);

  // Builds the native menu bar from the model (none for null and for plain boxes) and
  // makes the model's shortcuts work while this window is active.
  void ShowMenuBar(MenuBar* bar);
  // Shows the window (placed on its first showing; restored when minimised), raises and
  // activates it.
  void BringForward();
  // The window no longer forwards events to its owner (the owner is being destroyed).
  void Detach() { attached_ = false; }

 protected:
  bool event(QEvent* e) override;
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  void refreshShortcuts();
  bool pressDialogButton(QKeyEvent* e);

  Window& owner_;
  QWidget* content_;
  QMenuBar* nativeBar_ = nullptr;
  std::vector<QPointer<QAction>> shortcutActions_;
  WindowDesign design_;
  bool attached_ = true;
  bool placed_ = false;
  bool plainBox_ = false;
};

// Frame codes 4 to 7: no title bar, no close box, no menu bar strip (their menu shortcuts
// still work).
inline bool IsPlainBox(int frame) {
  return frame >= 4 && frame <= 7;
}

// Called when a menu item is chosen by click or shortcut: prepares the menus, then runs
// the front window's handler, then the application's, then the item's own Chosen.
void ChooseMenuItem(MenuItem& item);
// Auto-enables the items of the bars in use, then raises EnableMenuItems on the front
// window and on the application.
void PrepareMenus();
// The bar's top-level items changed: windows showing it rebuild their native bars.
void MenuBarChanged(MenuBar* bar);
// A bar is being destroyed: nothing may show or dispatch it any more.
void ForgetMenuBar(MenuItem* bar);
// The item under `root` whose shortcut is `keys`, or null.
MenuItem* FindShortcutItem(const MenuItem& root, const QKeySequence& keys);
// "Cmd+P" (or a bare "P") is Ctrl+P; "Option" is Alt; "Shift" stays.
QKeySequence ShortcutKeys(const std::string& text);
// Records that `w` became the active window (front window order).
void NoteActivated(Window* w);
// Destroys every implicit instance, open or closed; for Shutdown and before QApplication
// goes away.
void DestroyWindows();

}  // namespace platform
