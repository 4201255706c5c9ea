#pragma once

#include <string>

#include "platform/Controls.h"
#include "platform/Window.h"

// What sets one hint window apart from the other three; everything else they share.
struct HintDesign {
  platform::Label::Design label;  // the sentence: its text, place and alignment
  bool labelBeforeButton = true;  // creation and tab order after the canvas
  bool* openFlag = nullptr;       // the mGlobals flag that is true exactly while it is open
  std::string spokenText;         // empty: the label's text as it reads at Open
  bool hasMenuBar = true;         // MenuBar1, or no menu bar of its own
};

// The four small windows that explain one thing each: the bear, a sentence and "OK".
// They open without a title or close box; OK, or the activation of the window that closes
// hints, is the only way they go.
class HintWindow : public platform::Window {
 public:
  platform::Canvas& Canvas1() const;
  platform::Label& StaticText1() const;
  platform::PushButton& PushButton1() const;

  void Layout() override;
  void CreateControls() override;
  void _CreateControls0();
  void PushButton1_Action(platform::PushButton& sender);
  void Event_Open() override;

 protected:
  explicit HintWindow(const HintDesign& design) : design_(design) {}

 private:
  const HintDesign& design_;
};
