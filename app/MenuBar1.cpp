/*
 * Builds the File and Help menus and owns the one bar that holds them. The constructor appends
 * each menu before its items, because AddItem finds a parent by name among what is already in the
 * bar. The names and item classes used here are also the keys for the look-ups in the app
 * namespace, so both sides must change together.
 */
#include "app/MenuBar1.h"

#include <cassert>
#include <memory>

void MenuBar1::Constructor() {
  Untitled0();
  Untitled1();
}

template <class Item>
void MenuBar1::AddItem(const std::string& parent, const std::string& name, const std::string& text,
                       const std::string& shortcut) {
  auto item = std::make_unique<Item>();
  item->SetName(name);
  item->AutoEnable = true;
  item->SetText(text);
  item->SetKeyboardShortcut(shortcut);
  if (parent.empty()) {
    // The bar, or the parent menu below, takes ownership; `item` is empty after the move.
    Append(std::move(item));
  } else {
    platform::MenuItem* menu = Child(parent);
    assert(menu && "a menu item's parent must be appended before the item");
    menu->Append(std::move(item));
  }
}

// Items in the order they are created and appended; an empty parent is the bar itself.
void MenuBar1::Untitled0() {
  AddItem<platform::MenuItem>("", "FileMenu", "&File", "");
  AddItem<platform::MenuItem>("FileMenu", "FilePrint", "Print", "Cmd+P");
  AddItem<platform::QuitMenuItem>("FileMenu", "FileQuit", "Quit", "Cmd+Q");
}

void MenuBar1::Untitled1() {
  AddItem<platform::MenuItem>("", "mHelp", "Help", "");
  AddItem<platform::AppleMenuItem>("mHelp", "HelpAbout", "About Tintamar", "");
  AddItem<platform::PrefsMenuItem>("mHelp", "EditPreferences", "Preferences...", "");
  AddItem<platform::MenuItem>("mHelp", "mHelpWith", "Tintamar Help", "Cmd+H");
}

namespace app {

namespace {
std::unique_ptr<::MenuBar1> gMenuBar1;
}

::MenuBar1& MenuBar1() {
  // The class needs its leading :: because this function hides its name inside the namespace. A
  // call after ReleaseMenuBar1 builds a new bar.
  if (!gMenuBar1) gMenuBar1 = std::make_unique<::MenuBar1>();
  return *gMenuBar1;
}

// Resetting an empty pointer does nothing, so a second release at exit has no effect.
void ReleaseMenuBar1() {
  gMenuBar1.reset();
}

}  // namespace app
