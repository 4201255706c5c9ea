#pragma once

#include <cassert>
#include <cstdint>
#include <string>

#include "platform/Color.h"
#include "platform/Controls.h"
#include "platform/Menu.h"
#include "platform/Picture.h"
#include "platform/Sound.h"
#include "platform/Timer.h"
#include "platform/Window.h"

// The main window: the page canvas in its black frame, the palette, the current-color
// circle with its D and L labels, the page buttons and labels, and the note clock.
class wColoringPages : public platform::Window {
 public:
  static constexpr const char* kClassName = "wColoringPages.wColoringPages";

  // The working picture: a fresh 800 x 600 copy of the page, also the canvas's backdrop.
  platform::PicturePtr p;
  platform::Color cClickedColor;
  platform::Color cSelectedColor;
  std::string sFileName;
  int32_t iPageNumber = 0;
  // Height of the last canvas release that moved the note.
  int32_t imyYPos = 0;

  void Layout() override;
  void CreateControls() override;
  void _CreateControls0();
  void _CreateControls1();

  // Control accessors, in creation order.
  platform::Canvas& Canvas1() const { return _ControlByName<platform::Canvas>("Canvas1"); }
  platform::BevelButton& bbPrevious() const {
    return _ControlByName<platform::BevelButton>("bbPrevious");
  }
  platform::BevelButton& bbNext() const { return _ControlByName<platform::BevelButton>("bbNext"); }
  platform::Label& stPage() const { return _ControlByName<platform::Label>("stPage"); }
  platform::Label& stCaption() const { return _ControlByName<platform::Label>("stCaption"); }
  // Rectangle1..Rectangle20 are the swatches, Rectangle21..Rectangle24 the frame bars.
  platform::Rectangle& Rectangle(int n) const;
  platform::Oval& ovlCurrentColor() const {
    return _ControlByName<platform::Oval>("ovlCurrentColor");
  }
  platform::Label& StaticText1() const { return _ControlByName<platform::Label>("StaticText1"); }
  platform::Label& StaticText2() const { return _ControlByName<platform::Label>("StaticText2"); }
  platform::BevelButton& BevelButton1() const {
    return _ControlByName<platform::BevelButton>("BevelButton1");
  }
  platform::NotePlayer& NotePlayer1() const {
    return _ControlByName<platform::NotePlayer>("NotePlayer1");
  }
  platform::Timer& Timer2() const { return _ControlByName<platform::Timer>("Timer2"); }

  // Canvas.
  bool Canvas1_MouseDown(platform::Canvas& canvas, int x, int y);
  void Canvas1_MouseUp(platform::Canvas& canvas, int x, int y);
  void Canvas1_Paint(platform::Canvas& canvas, platform::Graphics& g);
  // Page buttons and caption.
  void bbPrevious_Action(platform::BevelButton& button);
  void bbNext_Action(platform::BevelButton& button);
  bool stCaption_MouseDown(platform::Label& label, int x, int y);
  void stCaption_MouseUp(platform::Label& label, int x, int y);
  // The twenty swatches share one handler pair; `n` is the swatch's number, 1..20.
  bool RectangleN_MouseDown(platform::Rectangle& swatch, int x, int y);
  void RectangleN_MouseUp(platform::Rectangle& swatch, int n);
  // Current-color circle and the D and L labels.
  bool ovlCurrentColor_MouseDown(platform::Oval& oval, int x, int y);
  void ovlCurrentColor_MouseUp(platform::Oval& oval, int x, int y);
  bool StaticText1_MouseDown(platform::Label& label, int x, int y);
  void StaticText1_MouseEnter(platform::Label& label);
  void StaticText1_MouseExit(platform::Label& label);
  void StaticText1_MouseUp(platform::Label& label, int x, int y);
  bool StaticText2_MouseDown(platform::Label& label, int x, int y);
  void StaticText2_MouseEnter(platform::Label& label);
  void StaticText2_MouseExit(platform::Label& label);
  void StaticText2_MouseUp(platform::Label& label, int x, int y);
  // RANDOM.
  void BevelButton1_Action(platform::BevelButton& button);
  // The note clock: plays a queued note on one tick, silences notes 50..90 on the next.
  void Timer2_Action(platform::Timer& timer);

  // Items of the window's menu bar, looked up by name.
  platform::MenuItem& mHelp() const { return MenuItemNamed<platform::MenuItem>("mHelp"); }
  platform::MenuItem& mHelpWith() const { return MenuItemNamed<platform::MenuItem>("mHelpWith"); }
  platform::PrefsMenuItem& EditPreferences() const {
    return MenuItemNamed<platform::PrefsMenuItem>("EditPreferences");
  }
  platform::AppleMenuItem& HelpAbout() const {
    return MenuItemNamed<platform::AppleMenuItem>("HelpAbout");
  }
  platform::MenuItem& FileMenu() const { return MenuItemNamed<platform::MenuItem>("FileMenu"); }
  platform::QuitMenuItem& FileQuit() const {
    return MenuItemNamed<platform::QuitMenuItem>("FileQuit");
  }
  platform::MenuItem& FilePrint() const { return MenuItemNamed<platform::MenuItem>("FilePrint"); }

  void AddMenuHandlers(platform::Window& window) override;
  void Event_Open() override;
  bool Event_KeyDown(const std::string& key) override;
  void Event_EnableMenuItems() override;
  void Event_Activate() override;
  bool _FilePrint_Action();

  // Page library: show page iPageNumber, set its caption, check its six probe pixels.
  void mLoadPicture();
  void mSetCaption();
  bool mVerify();
  virtual bool mCheckPixel(int32_t x, int32_t y, const std::string& expected);

 private:
  template <class Item>
  Item& MenuItemNamed(const char* name) const;

  // The road every page button takes once the new page is known; `code` names the button
  // in the message of a damaged page ("V101").
  void GoToPage(int32_t n, const char* code);
};

// The main window's implicit instance: the live one, else a new one (made and opened).
wColoringPages& TheColoringPages();

template <class Item>
Item& wColoringPages::MenuItemNamed(const char* name) const {
  platform::MenuBar* bar = MenuBar();
  assert(bar && "Layout installs MenuBar1 before anything looks an item up");
  Item* item = dynamic_cast<Item*>(bar->Child(name));
  assert(item && "MenuBar1 has no item of that name and class");
  return *item;
}
