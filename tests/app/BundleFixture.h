#pragma once

#include <QImage>
#include <filesystem>
#include <string>

#include "platform/Color.h"

namespace fixture {

// A temporary Tintamar.app/Contents/{Linux,Resources} that the running test takes for its
// own bundle (platform::testing::SetExecutablePath). Removed again on destruction.
class Bundle {
 public:
  Bundle();
  ~Bundle();
  Bundle(const Bundle&) = delete;
  Bundle& operator=(const Bundle&) = delete;

  std::filesystem::path Root() const { return root_; }  // holds Tintamar.app
  std::filesystem::path App() const { return root_ / "Tintamar.app"; }
  std::filesystem::path Resources() const { return App() / "Contents" / "Resources"; }
  std::filesystem::path Executable() const { return App() / "Contents" / "Linux" / "tintamar"; }

  // The four program sounds as short sine tones of their own pitch (see kSoundPitches).
  void AddSounds();
  // Pages 1..100 drawn by PageImage.
  void AddPages();
  void WritePage(int n, const QImage& image);
  // bear.pict and Logo.pict, copied from the source tree when they exist there.
  void AddWindowPictures();

 private:
  std::filesystem::path root_;
};

// Pitches of the fixture sounds, in Hz, so captured audio tells them apart.
struct SoundPitches {
  static constexpr double kStart = 330.0;    // dSound.wav
  static constexpr double kForward = 660.0;  // cSound.wav
  static constexpr double kBack = 990.0;     // bSound.wav
  static constexpr double kRandom = 440.0;   // eSound.wav
};

// A mono 16-bit PCM sine tone at 44100 Hz.
void WriteToneWav(const std::filesystem::path& file, double hz, double seconds);

// A fixture page that passes page n's six probes: white, a black 4-pixel box from
// (100, 100) to (703, 503) split by a black bar at x 398..401 into two rooms, and the
// probe pixels set to the colors the probe table expects.
QImage PageImage(int n);
// Inside the left room, the right room, and the page's open outside.
constexpr int kLeftRoomX = 200, kLeftRoomY = 300;
constexpr int kRightRoomX = 600, kRightRoomY = 300;
constexpr int kOutsideX = 50, kOutsideY = 50;
// A pixel of the box's outline.
constexpr int kOutlineX = 101, kOutlineY = 300;

}  // namespace fixture
