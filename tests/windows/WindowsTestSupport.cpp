/*
 * Builds a throwaway Tintamar.app in a temporary folder, starts the program against it, and gives
 * tests the means to drive windows, audio and drawing. StartProgram makes one shared Bundle and
 * runs start-up once per process, so windows, globals and bundle files carry over from test to
 * test and must be cleaned up by the tests themselves. Input helpers send mouse events to a
 * control's widget, and ProcessEvents then lets their effects and pending deletes happen. Audio is
 * pulled by the caller through Render, and Peak and AudibleSeconds measure the samples it returns.
 * Snapshot copies a window's content into an image for reading pixels.
 */
#include "tests/windows/WindowsTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "app/Startup.h"
#include "app/mGlobals.h"
#include "coloring/RegisterColoringWindows.h"
#include "pages/PageProbeTable.h"
#include "platform/Application.h"
#include "platform/AudioEngine.h"
#include "platform/Speech.h"
#include "platform/Testing.h"
#include "windows/RegisterAuxWindows.h"

namespace fs = std::filesystem;

namespace windows_test {

namespace {

// 50 ms of silence, 44.1 kHz 16-bit mono PCM.
std::string SilentWav() {
  // 2205 frames at 44100 a second last 0.05 s; at two bytes a frame that is 4410 data bytes.
  const uint32_t frames = 2205, dataBytes = frames * 2;
  std::string w;
  // Writes the low byte first whatever the host's byte order, as RIFF requires.
  auto u32 = [&w](uint32_t v) {
    for (int i = 0; i < 4; ++i) w.push_back(char((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&w](uint16_t v) {
    w.push_back(char(v & 0xff));
    w.push_back(char(v >> 8));
  };
  w += "RIFF";
  // The RIFF size leaves out the first 8 bytes of the file: 36 + 4410 = 4446 here, for a file of
  // 4454 bytes.
  u32(36 + dataBytes);
  w += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(44100);
  u32(44100 * 2);
  u16(2);
  u16(16);
  w += "data";
  u32(dataBytes);
  w.append(dataBytes, '\0');
  return w;
}

// A white page that passes its probes: black where they want black, and a black ring round
// the middle so a click there has an area to fill.
void WriteFixturePage(const fs::path& resources, int page) {
  QImage image(800, 600, QImage::Format_RGB32);
  image.fill(Qt::white);
  // Both corners are inclusive and are clamped to the 800 by 600 image, so a square round a probe
  // near the edge never writes outside it.
  auto black = [&image](int x0, int y0, int x1, int y1) {
    for (int y = std::max(0, y0); y <= std::min(599, y1); ++y)
      for (int x = std::max(0, x0); x <= std::min(799, x1); ++x) image.setPixel(x, y, 0xff000000);
  };
  black(300, 200, 500, 205);
  black(300, 395, 500, 400);
  black(300, 200, 305, 400);
  black(495, 200, 500, 400);
  // Pages count from 1 and the table from 0. The probes come after the ring, so a black probe is
  // painted wherever it lies.
  for (const pages::PageProbe& probe : pages::kPageProbes[page - 1]) {
    // Four pixels each way make a 9 by 9 square centred on the probe.
    if (probe.expected == 'b') black(probe.x - 4, probe.y - 4, probe.x + 4, probe.y + 4);
  }
  image.save(
      QString::fromStdString((resources / ("Picture" + std::to_string(page) + ".bmp")).string()),
      "BMP");
}

// Without the environment variable the path is relative to the working directory.
fs::path SourceResources() {
  const char* src = std::getenv("TINTAMAR_SOURCE_DIR");
  return fs::path(src ? src : ".") / "resources";
}

}  // namespace

const char* const Bundle::kHelpFiles[8] = {
    "ReadMeFirstMac0.txt", "ReadMeFirstMac1.txt", "ReadMeFirstMac2.txt", "ReadMeFirstMac3.txt",
    "ReadMeFirstMac4.txt", "ReadMeFirstMac6.txt", "ReadMeFirstMac7.txt", "ReadMeFirstMac8.txt",
};

std::string Bundle::HelpText(const std::string& fileName) {
  return "The text of " + fileName + ".\nIts second line.\n";
}

Bundle::Bundle(bool withWindowPictures) {
  // mkdtemp replaces the six X characters in place, so the template has to be a writable string
  // that ends with them.
  std::string tmpl = (fs::temp_directory_path() / "tintamar-windows-XXXXXX").string();
  char* made = mkdtemp(tmpl.data());
  if (!made) std::abort();
  root_ = made;
  fs::create_directories(root_ / "Tintamar.app/Contents/Linux");
  resources_ = root_ / "Tintamar.app/Contents/Resources";
  fs::create_directories(resources_);
  // An empty file is enough here: its path, handed over at the end of the constructor, is what
  // ties the program to this folder.
  std::ofstream(root_ / "Tintamar.app/Contents/Linux/tintamar") << "";

  for (const char* name : kHelpFiles) Write(name, HelpText(name));
  // The shipped sounds where there are any, so a test can hear that one does not play.
  for (const char* name : {"dSound.wav", "cSound.wav", "bSound.wav", "eSound.wav"}) {
    std::error_code ec;
    // With an error_code a missing source makes copy_file return false instead of throwing, and
    // the silent sound takes its place.
    if (!fs::copy_file(SourceResources() / name, resources_ / name, ec)) Write(name, SilentWav());
  }
  for (int page : {1, 2}) WriteFixturePage(resources_, page);
  if (withWindowPictures) {
    // Unlike the sounds, a picture that cannot be copied gets no replacement, so a test has to
    // check that it exists before relying on it.
    for (const char* name : {"bear.pict", "Logo.pict"}) {
      std::error_code ec;
      fs::copy_file(SourceResources() / name, resources_ / name, ec);
    }
  }
  platform::testing::SetExecutablePath(root_ / "Tintamar.app/Contents/Linux/tintamar");
}

Bundle::~Bundle() {
  // The path override goes before the folder it points into is deleted. The error_code keeps
  // remove_all from throwing out of a destructor.
  platform::testing::SetExecutablePath(std::nullopt);
  std::error_code ec;
  fs::remove_all(root_, ec);
}

void Bundle::Write(const std::string& name, const std::string& contents) const {
  // Binary mode keeps the bytes as given, and the stream closes on return, so the new contents are
  // on disk for the caller's next step.
  std::ofstream out(resources_ / name, std::ios::binary | std::ios::trunc);
  out << contents;
}

void Bundle::Remove(const std::string& name) const {
  fs::remove(resources_ / name);
}

Bundle& StartProgram(bool withMainWindow, bool withWindowPictures) {
  // Lives to the end of the test program, as the program's objects do; its folder goes
  // with it.
  static Bundle bundle(withWindowPictures);
  // A static initialiser runs once, on the first call, and after the bundle above has set the
  // executable path. Later calls skip straight to the main window.
  static const bool started = [] {
    RegisterColoringWindows();
    RegisterAuxWindows();
    app::_InitFileTypes();
    app::_NewAppInstance();
    app::_ApplicationAddMenuHandlers();
    platform::TheApplication()->RaiseOpenOnce();
    return true;
  }();
  (void)started;
  // Outside the one-time part, so each call that asks for the main window runs this again.
  if (withMainWindow) app::_MakeDefaultView();
  return bundle;
}

void ProcessEvents() {
  // Handling one event can post another, hence several rounds. Deferred deletes are sent
  // explicitly because processEvents does not deliver them when no event loop is running.
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

void CloseAllWindows() {
  for (const char* name :
       {"wHelp.wHelp", "wAbout.wAbout", "wPreferences.wPreferences",
        "wCurrentColorMsg.wCurrentColorMsg", "wDarkerMsg.wDarkerMsg", "wLighterMsg.wLighterMsg",
        "wPrintMsg.wPrintMsg", "wColoringPages.wColoringPages", "wSplash.wSplash"}) {
    if (platform::Window* w = platform::LiveWindow(name)) w->Close();
  }
  ProcessEvents();
}

namespace {
QPoint Centre(platform::RectControl& c) {
  return c.Widget()->rect().center();
}
}  // namespace

void Press(platform::RectControl& c) {
  QTest::mousePress(c.Widget(), Qt::LeftButton, Qt::NoModifier, Centre(c));
}
void Release(platform::RectControl& c) {
  QTest::mouseRelease(c.Widget(), Qt::LeftButton, Qt::NoModifier, Centre(c));
}
void Click(platform::RectControl& c) {
  QTest::mouseClick(c.Widget(), Qt::LeftButton, Qt::NoModifier, Centre(c));
}
void MoveOnto(platform::RectControl& c) {
  QTest::mouseMove(c.Widget(), Centre(c));
}
void MoveOffAll(platform::Window& w) {
  // One pixel inside the content area's corner, so it counts as off the controls only while none
  // covers that point.
  QTest::mouseMove(w.ContentWidget(), QPoint(1, 1));
}

std::vector<float> Render(double seconds) {
  return platform::AudioEngine::Render(size_t(seconds * platform::AudioEngine::kSampleRate));
}

std::vector<float> RenderSpeech(double timeoutSeconds) {
  // Speech counts as speaking from the call of Speak, while it is still being synthesized.
  std::vector<float> all = Render(0.05);
  QElapsedTimer clock;
  clock.start();
  // The timeout is in wall time, not in rendered audio, so speech that never ends cannot hang the
  // test.
  while (platform::IsSpeaking() && clock.elapsed() < timeoutSeconds * 1000) {
    // No faster than real time, so the synthesizer always keeps ahead of the mix.
    QThread::msleep(50);
    std::vector<float> chunk = Render(0.05);
    all.insert(all.end(), chunk.begin(), chunk.end());
  }
  // The tail, so a test sees the end of the speech.
  std::vector<float> tail = Render(0.2);
  all.insert(all.end(), tail.begin(), tail.end());
  return all;
}

void Hush() {
  platform::Speak("", true);
  // Takes at most about two seconds of waiting, and renders at least 0.25 s even when nothing is
  // speaking.
  RenderSpeech(2);
}

float Peak(const std::vector<float>& samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

double AudibleSeconds(const std::vector<float>& samples, float threshold) {
  // Starting at the size marks "nothing found": the first loud sample pulls it down to a real
  // index, and silence leaves it there.
  size_t first = samples.size(), last = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (std::fabs(samples[i]) > threshold) {
      first = std::min(first, i);
      last = i;
    }
  }
  if (first >= samples.size()) return 0;
  // The samples are interleaved stereo, so two make one frame. At 44100 frames a second, loud
  // samples at 0 and 88200 give 1 second.
  return double(last - first) / 2 / platform::AudioEngine::kSampleRate;
}

struct Snapshot::Impl {
  QImage image;
};

Snapshot::Snapshot(platform::Window& w) : impl_(new Impl) {
  // Pending layout and paint work is done first, so the picture shows the window's current state.
  // The image is a copy, and later changes to the window do not reach it.
  ProcessEvents();
  impl_->image = w.ContentWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
Snapshot::~Snapshot() {
  delete impl_;
}
Rgb Snapshot::At(int x, int y) const {
  QRgb p = impl_->image.pixel(x, y);
  return {qRed(p), qGreen(p), qBlue(p)};
}
int Snapshot::Width() const {
  return impl_->image.width();
}
int Snapshot::Height() const {
  return impl_->image.height();
}

}  // namespace windows_test
