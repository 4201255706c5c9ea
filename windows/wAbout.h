#pragma once

#include "platform/Controls.h"
#include "platform/Window.h"

// The logo, the bear, the version, where the pictures come from, and the product page.
class wAbout : public platform::Window {
 public:
  static constexpr const char* kClassName = "wAbout.wAbout";

  // The lines Open puts into the labels.
  static constexpr const char* kVersionText = "v1.8.1 for ";
  static constexpr const char* kCreditLine =
      "Illustrations adapted from OpenMoji (openmoji.org), CC BY-SA 4.0";
  static constexpr const char* kCopyrightLine = "Copyright 2026 The Tintamar developers";

  void Layout() override;
  void CreateControls() override;
  void _CreateControls0();

  platform::Canvas& Canvas1() const;
  platform::Label& StaticText2() const;
  platform::Canvas& Canvas2() const;
  platform::Rectangle& Rectangle1() const;
  platform::Label& StaticText3() const;
  platform::Label& StaticText4() const;
  platform::Label& StaticText1() const;

  // The product-page link: the pointing hand over it, the page opened on release.
  void StaticText4_MouseEnter(platform::RectControl& c);
  void StaticText4_MouseExit(platform::RectControl& c);
  bool StaticText4_MouseDown(platform::RectControl& c, int x, int y);
  void StaticText4_MouseUp(platform::RectControl& c, int x, int y);

  void Event_Open() override;
};

// The name of the desktop system this build was made for, as the version line shows it.
const char* BuildPlatformName();
