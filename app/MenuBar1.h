#pragma once

#include <string>

#include "platform/Menu.h"

// The program's one menu bar: File (Print, Quit) and Help (About, Preferences, Help).
// The application and the windows that carry a menu bar all install this same instance,
// so an item enabled through one of them is enabled in all.
class MenuBar1 : public platform::MenuBar {
 public:
  MenuBar1() { Constructor(); }

  void Constructor();
  // Builds the File menu.
  void Untitled0();
  // Builds the Help menu.
  void Untitled1();

 private:
  template <class Item>
  void AddItem(const std::string& parent, const std::string& name, const std::string& text,
               const std::string& shortcut);
};

namespace app {

// The single MenuBar1, made on the first call and kept until ReleaseMenuBar1.
::MenuBar1& MenuBar1();
// Drops the instance at exit; windows must not use their menu bar afterwards.
void ReleaseMenuBar1();

}  // namespace app
