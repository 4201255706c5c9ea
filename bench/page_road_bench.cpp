// The page road (mLoadPicture, mSetCaption, mVerify) for a page seen before and for one
// never seen, and a release on the canvas up to the repainted canvas for the largest
// region of the shipped pages. Runs on Qt's offscreen platform with the shipped pages of
// the build's bundle (../Tintamar.app beside this program's folder).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <filesystem>
#include <memory>

#include "app/App.h"
#include "app/Startup.h"
#include "app/mGlobals.h"
#include "coloring/RegisterColoringWindows.h"
#include "coloring/wColoringPages.h"
#include "pages/PictureItems.h"
#include "platform/AudioEngine.h"
#include "platform/FloodFill.h"
#include "platform/Testing.h"

namespace fs = std::filesystem;

namespace {

// Starts the program once, on the bundle the build made.
wColoringPages& Program() {
  static wColoringPages* window = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tintamar_bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    platform::AudioEngine::Start(platform::AudioEngine::Output::Manual);
    const fs::path self = fs::read_symlink("/proc/self/exe");
    platform::testing::SetExecutablePath(self.parent_path().parent_path() / "Tintamar.app" /
                                         "Contents" / "Linux" / "tintamar");
    platform::testing::SetMessageBoxHook(
        [](const std::string& text) { std::fprintf(stderr, "message: %s\n", text.c_str()); });
    RegisterColoringWindows();
    app::_Startup();
    mGlobals::bSoundOn = false;
    return &TheColoringPages();
  }();
  return *window;
}

void Road(wColoringPages& w, int page) {
  w.iPageNumber = page;
  w.mLoadPicture();
  w.mSetCaption();
  benchmark::DoNotOptimize(w.mVerify());
}

void BM_PageRoad_Cached(benchmark::State& state) {
  wColoringPages& w = Program();
  Road(w, 1);
  Road(w, 2);
  int page = 1;
  for (auto _ : state) {
    Road(w, page);
    page = 3 - page;
  }
}
BENCHMARK(BM_PageRoad_Cached)->Unit(benchmark::kMicrosecond);

// Each iteration shows a page whose file has not been read in this run: at most the 90
// pages 11..100 (1..10 are left to the cached case and the start).
void BM_PageRoad_NeverSeen(benchmark::State& state) {
  wColoringPages& w = Program();
  int page = 11;
  for (auto _ : state) {
    Road(w, page);
    ++page;
  }
}
BENCHMARK(BM_PageRoad_NeverSeen)->Unit(benchmark::kMicrosecond)->Iterations(90);

// The page and the seed of the largest white region of all shipped pages.
struct Largest {
  int page = 1, x = 0, y = 0;
  int64_t pixels = 0;
};
Largest FindLargestRegion() {
  Largest best;
  for (int n = 1; n <= 100; ++n) {
    platform::PicturePtr pic = pages::PagePicture(n);
    if (!pic) continue;
    std::vector<uint32_t> pixels(size_t(pic->Width()) * pic->Height());
    for (int y = 0; y < pic->Height(); ++y)
      for (int x = 0; x < pic->Width(); ++x)
        pixels[size_t(y) * pic->Width() + x] = pic->Bits()[size_t(y) * pic->StridePixels() + x];
    for (int y = 0; y < pic->Height(); ++y) {
      for (int x = 0; x < pic->Width(); ++x) {
        if ((pixels[size_t(y) * pic->Width() + x] & 0xffffff) != 0xffffff) continue;
        const int64_t size = platform::FloodFill(pixels.data(), pic->Width(), pic->Height(),
                                                 pic->Width(), x, y, 0xff123456);
        if (size > best.pixels) best = {n, x, y, size};
      }
    }
  }
  return best;
}

void BM_MouseUpToRepaint_LargestRegion(benchmark::State& state) {
  wColoringPages& w = Program();
  static const Largest largest = FindLargestRegion();
  Road(w, largest.page);
  QWidget* canvas = w.Canvas1().Widget();
  const platform::Color colors[] = {{255, 0, 0}, {0, 0, 255}};
  int i = 0;
  for (auto _ : state) {
    w.cSelectedColor = colors[i++ % 2];
    w.Canvas1_MouseUp(w.Canvas1(), largest.x, largest.y);
    canvas->repaint();  // the frame the child sees, painted now
  }
  state.counters["region_pixels"] = double(largest.pixels);
  state.counters["page"] = largest.page;
}
BENCHMARK(BM_MouseUpToRepaint_LargestRegion)->Unit(benchmark::kMicrosecond);

}  // namespace
