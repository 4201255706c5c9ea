#pragma once

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/Startup.h"
#include "app/mGlobals.h"
#include "coloring/RegisterColoringWindows.h"
#include "coloring/wColoringPages.h"
#include "platform/AudioEngine.h"
#include "platform/Speech.h"
#include "platform/Testing.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/BundleFixture.h"
#include "tests/support/OpenWatch.h"

namespace coloring_test {

using test_support::OpenWatch;

// Stand-ins for the hint windows, under their real class names: they set their flag when
// they open, as the real ones do, and log when they disappear.
inline std::vector<std::string>& HintLog() {
  static std::vector<std::string> log;
  return log;
}

class StandInHint : public platform::Window, public QObject {
 public:
  StandInHint(std::string name, bool& flag) : name_(std::move(name)), flag_(flag) {}
  void Layout() override { ApplyDesign({.Width = 470, .Height = 120, .Frame = 5}); }
  void Event_Open() override {
    flag_ = true;
    HintLog().push_back("open " + name_);
    HostWidget()->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Hide) HintLog().push_back("close " + name_);
    return false;
  }

 private:
  std::string name_;
  bool& flag_;
};

struct HintClass {
  const char* className;
  const char* shortName;
  bool& flag;
};
inline const std::vector<HintClass>& HintClasses() {
  static const std::vector<HintClass> classes = {
      {"wCurrentColorMsg.wCurrentColorMsg", "wCurrentColorMsg", mGlobals::bCurrColorWinOpen},
      {"wDarkerMsg.wDarkerMsg", "wDarkerMsg", mGlobals::bDarkerWinOpen},
      {"wLighterMsg.wLighterMsg", "wLighterMsg", mGlobals::bLighterCWinOpen},
      {"wPrintMsg.wPrintMsg", "wPrintMsg", mGlobals::bPrintWinOpen},
  };
  return classes;
}

// One bundle for the whole test program (picture items cache for the process's life):
// sounds, the 100 fixture pages and the window pictures; the program started on it.
class ProgramEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    bundle_ = std::make_unique<fixture::Bundle>();
    bundle_->AddSounds();
    bundle_->AddPages();
    bundle_->AddWindowPictures();
    RegisterColoringWindows();
    for (const HintClass& h : HintClasses()) {
      bool* flag = &h.flag;
      std::string name = h.shortName;
      platform::RegisterWindowClass(
          h.className, [name, flag] { return std::make_unique<StandInHint>(name, *flag); });
    }
    app::_Startup();
  }
  void TearDown() override {
    fixture::CloseLive(wColoringPages::kClassName);
    bundle_.reset();
  }
  static fixture::Bundle& Bundle() { return *bundle_; }

 private:
  static inline std::unique_ptr<fixture::Bundle> bundle_;
};

// Each test starts from App's defaults and a freshly opened main window on page 1.
class ColoringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const HintClass& h : HintClasses()) fixture::CloseLive(h.className);
    HintLog().clear();
    for (const HintClass& h : HintClasses()) h.flag = false;
    fixture::CloseLive(wColoringPages::kClassName);
    app::TheApp().Event_Open();
    mGlobals::iTone = 0;
    w = &TheColoringPages();
    platform::testing::Activate(*w);  // settles the activation its opening asked for
    // The start sound is not what the tests listen for.
    for (auto* sound : {&mGlobals::sndStartProg, &mGlobals::sndPageForward, &mGlobals::sndPageBack,
                        &mGlobals::sndRandom})
      if (*sound) (*sound)->Stop();
    platform::AudioEngine::Render(4410);
    HearOnlyThisTest();
  }
  void TearDown() override { platform::testing::SetMessageBoxHook({}); }
  void HearOnlyThisTest();

  wColoringPages* w = nullptr;
};

// ---- Measuring audio -------------------------------------------------------------

inline double NoteHz(int note) {
  return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Amplitude of the component at `hz` in the mono mix of interleaved stereo samples.
inline double ToneLevel(const std::vector<float>& stereo, double hz) {
  const size_t frames = stereo.size() / 2;
  if (frames == 0) return 0;
  const double w = 2 * M_PI * hz / platform::AudioEngine::kSampleRate;
  const double coeff = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (size_t i = 0; i < frames; ++i) {
    const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * i / (frames - 1));
    const double x = 0.5 * (stereo[2 * i] + stereo[2 * i + 1]) * hann;
    const double s = x + coeff * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
  return std::sqrt(std::max(power, 0.0)) / (frames / 4.0);
}

inline double Rms(const std::vector<float>& stereo) {
  double sum = 0;
  for (float s : stereo) sum += double(s) * s;
  return stereo.empty() ? 0 : std::sqrt(sum / stereo.size());
}

// The note 40..100 whose fundamental is strongest.
inline int StrongestNote(const std::vector<float>& stereo) {
  int best = 0;
  double bestLevel = -1;
  for (int note = 40; note <= 100; ++note) {
    const double level = ToneLevel(stereo, NoteHz(note));
    if (level > bestLevel) {
      bestLevel = level;
      best = note;
    }
  }
  return best;
}

inline std::vector<float> RenderSeconds(double seconds) {
  return platform::AudioEngine::Render(size_t(seconds * platform::AudioEngine::kSampleRate));
}

// Silences every note of the window's player and plays out what is still ringing, so a
// test hears only its own sounds.
inline void QuietAudio(wColoringPages& w) {
  for (int note = 0; note < 128; ++note) w.NotePlayer1().PlayNote(note, 0);
  for (int i = 0; i < 50 && Rms(RenderSeconds(0.1)) > 1e-5; ++i) {
  }
}

// On a slow machine an earlier test's window may have had its clock play a queued note
// before it closed, or its speech may still be being synthesized: neither is this test's.
inline void ColoringTest::HearOnlyThisTest() {
  platform::Speak("", true);
  QuietAudio(*w);
}

// ---- Watching file reads ---------------------------------------------------------

// The main window's working picture as a checksum-free comparison key.
inline std::vector<uint32_t> PixelsOf(const platform::PicturePtr& pic) {
  std::vector<uint32_t> out;
  for (int y = 0; y < pic->Height(); ++y)
    for (int x = 0; x < pic->Width(); ++x)
      out.push_back(pic->Bits()[size_t(y) * pic->StridePixels() + x] & 0xffffff);
  return out;
}

}  // namespace coloring_test
