#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/Window.h"

// Helpers shared by the tests of the Help, About, Preferences and hint windows.
namespace windows_test {

// A Tintamar.app in a temporary folder that the program takes for its own: the shipped
// window pictures and sounds, two fixture pages that pass their probes, and a help text per
// topic whose contents name its file.
class Bundle {
 public:
  explicit Bundle(bool withWindowPictures = true);
  ~Bundle();
  Bundle(const Bundle&) = delete;
  Bundle& operator=(const Bundle&) = delete;

  const std::filesystem::path& Resources() const { return resources_; }
  std::filesystem::path File(const std::string& name) const { return resources_ / name; }
  void Write(const std::string& name, const std::string& contents) const;
  void Remove(const std::string& name) const;
  // The text the bundle ships in a help file until a test rewrites it.
  static std::string HelpText(const std::string& fileName);

  static const char* const kHelpFiles[8];

 private:
  std::filesystem::path root_;
  std::filesystem::path resources_;
};

// The program as start-up leaves it, on a shared bundle: App registered with MenuBar1 and
// its menu handlers, App.Event_Open run, every window class registered. Made once per
// test program; `withWindowPictures` counts on that first call only. With `withMainWindow`
// the main window is made too.
Bundle& StartProgram(bool withMainWindow = false, bool withWindowPictures = true);

// Closes every window of the program and lets the deferred deletes run.
void CloseAllWindows();
// Handles pending events, deferred deletes included.
void ProcessEvents();

// Real mouse events on a control's widget, at its centre unless told otherwise.
void Press(platform::RectControl& c);
void Release(platform::RectControl& c);
void Click(platform::RectControl& c);
void MoveOnto(platform::RectControl& c);
void MoveOffAll(platform::Window& w);

// Audio in the engine's Manual output: `seconds` of the mix.
std::vector<float> Render(double seconds);
// Renders until speech has begun and ended (or `timeoutSeconds` of wall time have gone):
// everything mixed meanwhile.
std::vector<float> RenderSpeech(double timeoutSeconds = 20);
// Cuts off any speech and renders what is left of the mix, so the next test starts quiet.
void Hush();
// Largest absolute sample.
float Peak(const std::vector<float>& samples);
// Seconds from the first to the last sample above `threshold`; 0 for silence.
double AudibleSeconds(const std::vector<float>& samples, float threshold = 0.01f);

// The window's content area, as drawn.
struct Rgb {
  int r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
class Snapshot {
 public:
  explicit Snapshot(platform::Window& w);
  Rgb At(int x, int y) const;
  int Width() const;
  int Height() const;
  ~Snapshot();

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace windows_test
