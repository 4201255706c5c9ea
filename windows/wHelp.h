/*
 * Declares a help window made of one text area and eight clickable labels. For each label, enter,
 * exit and press are forwarded to three shared static functions, so those stages run the same code
 * for all the links. The release is the one stage with a separate method per label, so what a link
 * does is decided there. A click therefore passes through LinkEnter, LinkDown and then that
 * label's own MouseUp, and LinkExit follows when the pointer leaves.
 */
#pragma once

#include <string>

#include "platform/Controls.h"
#include "platform/Window.h"
#include "windows/MenuBar1Items.h"

// The program's help: seven topic links on the left, the text on the right, and the
// product page's address as a red link below it.
class wHelp : public platform::Window, public MenuBar1Items<wHelp> {
 public:
  static constexpr const char* kClassName = "wHelp.wHelp";

  void Layout() override;
  void CreateControls() override;
  void _CreateControls0();

  // These accessors are const yet return non-const references, so even code holding a const wHelp
  // can change the controls through them.
  platform::TextArea& EditField1() const;
  platform::Label& StaticText1() const;
  platform::Label& StaticText2() const;
  platform::Label& StaticText3() const;
  platform::Label& StaticText4() const;
  platform::Label& StaticText5() const;
  platform::Label& StaticText7() const;
  platform::Label& StaticText8() const;
  platform::Label& StaticText9() const;

  // The links' handlers. Every link shows the pointing hand while the pointer is over it
  // and claims the press; it acts on the release, wherever the pointer is then. Nothing
  // about a link's look changes.
  bool StaticText1_MouseDown(platform::RectControl& c, int, int) { return LinkDown(c); }
  // The release returns nothing, unlike the press, so it cannot report whether it handled the
  // click. A new link needs its own MouseUp, while its other three handlers can forward as these
  // do.
  void StaticText1_MouseUp(platform::RectControl& c, int, int);
  void StaticText1_MouseEnter(platform::RectControl& c) { LinkEnter(c); }
  void StaticText1_MouseExit(platform::RectControl& c) { LinkExit(c); }

  void StaticText2_MouseEnter(platform::RectControl& c) { LinkEnter(c); }
  void StaticText2_MouseExit(platform::RectControl& c) { LinkExit(c); }
  bool StaticText2_MouseDown(platform::RectControl& c, int, int) { return LinkDown(c); }
  void StaticText2_MouseUp(platform::RectControl& c, int, int);

  void StaticText3_MouseEnter(platform::RectControl& c) { LinkEnter(c); }
  void StaticText3_MouseExit(platform::RectControl& c) { LinkExit(c); }
  bool StaticText3_MouseDown(platform::RectControl& c, int, int) { return LinkDown(c); }
  void StaticText3_MouseUp(platform::RectControl& c, int, int);

  void StaticText4_MouseEnter(platform::RectControl& c) { LinkEnter(c); }
  void StaticText4_MouseExit(platform::RectControl& c) { LinkExit(c); }
  bool StaticText4_MouseDown(platform::RectControl& c, int, int) { return LinkDown(c); }
  void StaticText4_MouseUp(platform::RectControl& c, int, int);

  void StaticText5_MouseEnter(platform::RectControl& c) { LinkEnter(c); }
  void StaticText5_MouseExit(platform::RectControl& c) { LinkExit(c); }
  bool StaticText5_MouseDown(platform::RectControl& c, int, int) { return LinkDown(c); }
  void StaticText5_MouseUp(platform::RectControl& c, int, int);

  void StaticText7_MouseEnter(platform::RectControl& c) { LinkEnter(c); }
  bool StaticText7_MouseDown(platform::RectControl& c, int, int) { return LinkDown(c); }
  void StaticText7_MouseUp(platform::RectControl& c, int, int);
  void StaticText7_MouseExit(platform::RectControl& c) { LinkExit(c); }

  void StaticText8_MouseEnter(platform::RectControl& c) { LinkEnter(c); }
  void StaticText8_MouseExit(platform::RectControl& c) { LinkExit(c); }
  bool StaticText8_MouseDown(platform::RectControl& c, int, int) { return LinkDown(c); }
  void StaticText8_MouseUp(platform::RectControl& c, int, int);

  void StaticText9_MouseEnter(platform::RectControl& c) { LinkEnter(c); }
  void StaticText9_MouseExit(platform::RectControl& c) { LinkExit(c); }
  bool StaticText9_MouseDown(platform::RectControl& c, int, int) { return LinkDown(c); }
  void StaticText9_MouseUp(platform::RectControl& c, int, int);

  void AddMenuHandlers(platform::Window& w) override;
  void Event_Open() override;
  void Event_EnableMenuItems() override;
  // Closes the print hint when it is open.
  void Event_Activate() override;
  bool _FilePrint_Action();

 private:
  // Static, so it has no window to work on and knows the link just from its argument. That lets
  // one body serve all eight labels.
  static void LinkEnter(platform::RectControl& link);
  static void LinkExit(platform::RectControl& link);
  // The answer is the same for every link, so the argument stays unnamed. True is what claims the
  // press.
  static bool LinkDown(platform::RectControl&) { return true; }
  // The text comes by const reference, so a caller may pass a literal. The temporary string made
  // from it ends with the call, so the reference must not be kept.
  void ShowTopic(const std::string& text);
};
