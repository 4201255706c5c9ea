#pragma once

#include <cassert>

#include "platform/Menu.h"

// The menu-item accessors of a window that installs MenuBar1: each looks its item up by
// name in the window's own menu bar. W is the window class (it has MenuBar()).
template <class W>
class MenuBar1Items {
 public:
  platform::MenuItem& mHelp() const { return Item<platform::MenuItem>("mHelp"); }
  platform::MenuItem& mHelpWith() const { return Item<platform::MenuItem>("mHelpWith"); }
  platform::PrefsMenuItem& EditPreferences() const {
    return Item<platform::PrefsMenuItem>("EditPreferences");
  }
  platform::AppleMenuItem& HelpAbout() const { return Item<platform::AppleMenuItem>("HelpAbout"); }
  platform::MenuItem& FileMenu() const { return Item<platform::MenuItem>("FileMenu"); }
  platform::QuitMenuItem& FileQuit() const { return Item<platform::QuitMenuItem>("FileQuit"); }
  platform::MenuItem& FilePrint() const { return Item<platform::MenuItem>("FilePrint"); }

 private:
  template <class I>
  I& Item(const char* name) const {
    platform::MenuBar* bar = static_cast<const W*>(this)->MenuBar();
    assert(bar && "the window has no menu bar: does its Layout install MenuBar1?");
    I* item = dynamic_cast<I*>(bar->Child(name));
    assert(item && "MenuBar1 has no item of that name and class");
    return *item;
  }
};
