/*
 * Builds a throwaway application bundle on disk and makes the platform layer take it for the
 * running program's own. The constructor creates the folder tree and registers the executable
 * path, the Add methods then fill Resources, and the destructor withdraws the path and deletes the
 * tree. Sounds are synthesized sample by sample into WAV files; pages are drawn by PageImage and
 * pass through AsStored on their way to BMP files. A bundle starts with no resources, so a test
 * gets just what it adds.
 */
#include "tests/app/BundleFixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QPainter>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "pages/PageProbeTable.h"
#include "platform/Testing.h"

namespace fs = std::filesystem;

namespace fixture {

namespace {

// A death test's child ends through Quit, which runs no destructors, so its bundle would stay
// behind: every bundle lives in a folder of the test process (the child's parent), removed
// when that process exits.
fs::path RunFolder() {
  const bool deathTestChild = !GTEST_FLAG_GET(internal_run_death_test).empty();
  const fs::path folder =
      fs::temp_directory_path() /
      ("tintamar-bundles-" + std::to_string(deathTestChild ? getppid() : getpid()));
  // Only the test process itself owns the folder. A child that also removed it would delete
  // bundles its parent still uses. Being static, the remover is built on the first call and runs
  // at normal process exit, where the error code keeps a failed removal from throwing out of a
  // destructor.
  if (!deathTestChild) {
    static const struct Remover {
      fs::path folder;
      ~Remover() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
      }
    } remover{folder};
  }
  fs::create_directories(folder);
  return folder;
}

// Pages that are pure black and white are stored as 1-bit files, as the shipped ones are
// (60 KB instead of 1.4 MB each); any other page keeps its colours.
QImage AsStored(const QImage& image) {
  // Format_RGB32 gives each pixel an alpha of 0xff, which the two comparisons below rely on.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x)
      if (line[x] != 0xff000000u && line[x] != 0xffffffffu) return image;
  }
  return rgb.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}

}  // namespace

Bundle::Bundle() {
  std::string tmpl = (RunFolder() / "bundle-XXXXXX").string();
  // mkdtemp overwrites the six X characters in place, so it needs the string's own writable
  // buffer.
  char* made = mkdtemp(tmpl.data());
  root_ = made ? fs::path(made) : fs::path(tmpl);
  fs::create_directories(App() / "Contents" / "Linux");
  fs::create_directories(Resources());
  std::ofstream(Executable()) << "";
  platform::testing::SetExecutablePath(Executable());
}

Bundle::~Bundle() {
  // The path is withdrawn first, so the platform never points into a tree that is being deleted.
  platform::testing::SetExecutablePath(std::nullopt);
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void Bundle::AddSounds() {
  WriteToneWav(Resources() / "dSound.wav", SoundPitches::kStart, 0.30);
  WriteToneWav(Resources() / "cSound.wav", SoundPitches::kForward, 0.30);
  WriteToneWav(Resources() / "bSound.wav", SoundPitches::kBack, 0.30);
  WriteToneWav(Resources() / "eSound.wav", SoundPitches::kRandom, 0.25);
}

void Bundle::AddPages() {
  for (int n = 1; n <= pages::kPageCount; ++n) WritePage(n, PageImage(n));
}

void Bundle::WritePage(int n, const QImage& image) {
  const fs::path file = Resources() / ("Picture" + std::to_string(n) + ".bmp");
  AsStored(image).save(QString::fromStdString(file.string()), "BMP");
}

void Bundle::AddWindowPictures() {
  const char* source = std::getenv("TINTAMAR_SOURCE_DIR");
  if (!source) return;
  for (const char* name : {"bear.pict", "Logo.pict"}) {
    const fs::path from = fs::path(source) / "resources" / name;
    std::error_code ignored;
    if (fs::exists(from)) fs::copy_file(from, Resources() / name, ignored);
  }
}

namespace {
// RIFF numbers are little-endian: 44100 is 0xAC44 and is written as 44 AC.
void Put16(std::ofstream& out, uint16_t v) {
  out.put(char(v & 0xff)).put(char(v >> 8));
}
void Put32(std::ofstream& out, uint32_t v) {
  Put16(out, uint16_t(v & 0xffff));
  Put16(out, uint16_t(v >> 16));
}
}  // namespace

void WriteToneWav(const fs::path& file, double hz, double seconds) {
  constexpr int kRate = 44100;
  // 0.30 seconds give 13230 frames, so 26460 data bytes and a RIFF size of 26496; the 36 covers
  // the header bytes after the size field.
  const int frames = int(seconds * kRate);
  std::vector<int16_t> samples(frames);
  for (int i = 0; i < frames; ++i) {
    // Short fades keep the edges free of clicks.
    const double fade = std::min({1.0, i / 200.0, (frames - 1 - i) / 200.0});
    samples[i] = int16_t(std::lround(16000.0 * fade * std::sin(2 * M_PI * hz * i / kRate)));
  }
  std::ofstream out(file, std::ios::binary);
  out.write("RIFF", 4);
  Put32(out, 36 + frames * 2);
  out.write("WAVEfmt ", 8);
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, kRate);
  Put32(out, kRate * 2);
  Put16(out, 2);
  Put16(out, 16);
  out.write("data", 4);
  Put32(out, frames * 2);
  out.write(reinterpret_cast<const char*>(samples.data()), frames * 2);
}

QImage PageImage(int n) {
  QImage image(800, 600, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRect(100, 100, 604, 4);  // top
    painter.drawRect(100, 500, 604, 4);  // bottom
    painter.drawRect(100, 100, 4, 404);  // left
    painter.drawRect(700, 100, 4, 404);  // right
    painter.drawRect(398, 100, 4, 404);  // the bar between the rooms
  }
  // Probes are set after the drawing so that they win over the box's lines. A number outside the
  // page range gives the plain box.
  if (n >= 1 && n <= pages::kPageCount) {
    for (const pages::PageProbe& probe : pages::kPageProbes[n - 1]) {
      image.setPixel(probe.x, probe.y, probe.expected == 'b' ? 0xff000000u : 0xffffffffu);
    }
  }
  return image;
}

}  // namespace fixture
