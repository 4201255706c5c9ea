// The seed fill against OpenCV's cv::floodFill (4-connected, zero range) on the same
// pictures and seeds. Each iteration fills the same region: the fill color alternates
// between two colors that appear nowhere else in the picture.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <vector>

#include "platform/FloodFill.h"
#include "platform/FloodFillBitmap.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr uint32_t kWhite = 0xffffffff;
constexpr uint32_t kBlack = 0xff000000;
constexpr uint32_t kFillA = 0xff10c020;
constexpr uint32_t kFillB = 0xffc02010;

struct Case {
  QImage image;  // Format_RGB32
  int seedX = 0;
  int seedY = 0;
};

uint32_t* Bits(QImage& image) {
  return reinterpret_cast<uint32_t*>(image.bits());
}
int Stride(const QImage& image) {
  return int(image.bytesPerLine() / 4);
}

// A coloring page: a house with a roof, door and windows, a sun with rays, trees, clouds and
// a ground line, drawn without antialiasing so the outlines are pure black.
QImage LineArt() {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(kWhite);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(QColor(0, 0, 0), 3));
  p.setBrush(Qt::NoBrush);
  p.drawLine(0, 470, 799, 470);                                                     // ground
  p.drawRect(250, 280, 260, 190);                                                   // house
  p.drawPolygon(QPolygon({QPoint(230, 280), QPoint(380, 150), QPoint(530, 280)}));  // roof
  p.drawRect(355, 370, 50, 100);                                                    // door
  p.drawEllipse(QPoint(395, 420), 4, 4);                                            // knob
  for (int wx : {280, 440}) {                                                       // windows
    p.drawRect(wx, 310, 50, 45);
    p.drawLine(wx + 25, 310, wx + 25, 355);
    p.drawLine(wx, 332, wx + 50, 332);
  }
  p.drawRect(440, 175, 30, 60);             // chimney
  p.drawEllipse(QPoint(110, 100), 55, 55);  // sun
  for (int i = 0; i < 12; ++i) {
    double a = i * 3.14159265 / 6;
    p.drawLine(QPointF(110 + 70 * std::cos(a), 100 + 70 * std::sin(a)),
               QPointF(110 + 100 * std::cos(a), 100 + 100 * std::sin(a)));
  }
  for (int tx : {100, 650}) {  // trees
    p.drawRect(tx - 12, 380, 24, 90);
    p.drawEllipse(QPoint(tx, 330), 60, 60);
    p.drawEllipse(QPoint(tx - 20, 320), 15, 12);
  }
  for (int cx : {560, 700}) {  // clouds
    p.drawEllipse(QPoint(cx, 90), 40, 25);
    p.drawEllipse(QPoint(cx + 35, 80), 35, 25);
  }
  for (int fx = 30; fx < 800; fx += 90) {  // flowers in the grass
    p.drawLine(fx, 560, fx, 530);
    p.drawEllipse(QPoint(fx, 522), 8, 8);
  }
  p.end();
  return image;
}

// A perfect maze of one-pixel corridors and one-pixel walls, from a fixed random seed.
QImage Maze() {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(kBlack);
  const int cols = (kWidth - 1) / 2;
  const int rows = (kHeight - 1) / 2;
  std::vector<char> seen(size_t(cols) * rows, 0);
  std::mt19937 rng(12345);
  std::vector<std::pair<int, int>> stack{{0, 0}};
  seen[0] = 1;
  auto open = [&](int x, int y) { image.setPixel(x, y, kWhite); };
  open(1, 1);
  while (!stack.empty()) {
    auto [cx, cy] = stack.back();
    int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    std::shuffle(std::begin(dirs), std::end(dirs), rng);
    bool moved = false;
    for (auto& d : dirs) {
      int nx = cx + d[0], ny = cy + d[1];
      if (nx < 0 || ny < 0 || nx >= cols || ny >= rows || seen[size_t(ny) * cols + nx]) continue;
      seen[size_t(ny) * cols + nx] = 1;
      open(2 * cx + 1 + d[0], 2 * cy + 1 + d[1]);
      open(2 * nx + 1, 2 * ny + 1);
      stack.push_back({nx, ny});
      moved = true;
      break;
    }
    if (!moved) stack.pop_back();
  }
  return image;
}

// One-pixel vertical corridors joined alternately at the top and the bottom: one long
// snake, every span a single pixel.
QImage Comb() {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(kWhite);
  for (int x = 1; x < kWidth; x += 2) {
    bool openAtBottom = (x / 2) % 2 == 0;
    for (int y = 0; y < kHeight; ++y) {
      if ((openAtBottom && y == kHeight - 1) || (!openAtBottom && y == 0)) continue;
      image.setPixel(x, y, kBlack);
    }
  }
  return image;
}

QImage Blank() {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(kWhite);
  return image;
}

// The seed of the largest white region.
void SeedLargestRegion(Case& c) {
  int64_t best = -1;
  QImage probe = c.image.copy();
  for (int y = 0; y < kHeight; y += 7) {
    for (int x = 0; x < kWidth; x += 7) {
      if (probe.pixel(x, y) != kWhite) continue;
      int64_t n = platform::FloodFill(Bits(probe), kWidth, kHeight, Stride(probe), x, y,
                                      0xff000000u | uint32_t(y * kWidth + x + 1));
      if (n > best) {
        best = n;
        c.seedX = x;
        c.seedY = y;
      }
    }
  }
}

Case MakeCase(const std::string& name) {
  Case c;
  if (name == "lineart") {
    c.image = LineArt();
    SeedLargestRegion(c);
  } else if (name == "maze") {
    c.image = Maze();
    c.seedX = 1;
    c.seedY = 1;
  } else if (name == "comb") {
    c.image = Comb();
    c.seedX = 0;
    c.seedY = 0;
  } else {
    c.image = Blank();
    c.seedX = kWidth / 2;
    c.seedY = kHeight / 2;
  }
  return c;
}

using FillFunction = int64_t (*)(uint32_t*, int, int, int, int, int, uint32_t);

void RunFill(benchmark::State& state, const std::string& name, FillFunction fill) {
  Case c = MakeCase(name);
  uint32_t* bits = Bits(c.image);
  const int stride = Stride(c.image);
  int64_t filled = 0;
  bool useA = true;
  for (auto _ : state) {
    int64_t n = fill(bits, kWidth, kHeight, stride, c.seedX, c.seedY, useA ? kFillA : kFillB);
    benchmark::DoNotOptimize(n);
    benchmark::ClobberMemory();
    filled += n;
    useA = !useA;
  }
  state.SetItemsProcessed(filled);
  state.counters["region"] = double(filled) / double(state.iterations());
}

void BM_FloodFill(benchmark::State& state, const std::string& name) {
  RunFill(state, name, platform::FloodFill);
}

// The bitmap fill from the seed on, without the scanline start that FloodFill gives it.
void BM_FloodFillBitmapOnly(benchmark::State& state, const std::string& name) {
  RunFill(state, name, platform::floodfill::FillByBitmap);
}

// The same buffer seen as one 32-bit integer per pixel: bit for bit the same picture.
void BM_OpenCVFloodFill(benchmark::State& state, const std::string& name) {
  Case c = MakeCase(name);
  cv::Mat mat(kHeight, kWidth, CV_32SC1, c.image.bits(), size_t(c.image.bytesPerLine()));
  int64_t filled = 0;
  bool useA = true;
  for (auto _ : state) {
    int n = cv::floodFill(mat, cv::Point(c.seedX, c.seedY),
                          cv::Scalar(double(int32_t(useA ? kFillA : kFillB))), nullptr,
                          cv::Scalar(), cv::Scalar(), 4);
    benchmark::DoNotOptimize(n);
    benchmark::ClobberMemory();
    filled += n;
    useA = !useA;
  }
  state.SetItemsProcessed(filled);
  state.counters["region"] = double(filled) / double(state.iterations());
}

// The same picture as OpenCV's usual 8-bit, 3-channel image.
void BM_OpenCVFloodFill8UC3(benchmark::State& state, const std::string& name) {
  Case c = MakeCase(name);
  QImage rgb = c.image.convertToFormat(QImage::Format_RGB888);
  cv::Mat mat(kHeight, kWidth, CV_8UC3, rgb.bits(), size_t(rgb.bytesPerLine()));
  auto scalar = [](uint32_t v) { return cv::Scalar((v >> 16) & 255, (v >> 8) & 255, v & 255); };
  int64_t filled = 0;
  bool useA = true;
  for (auto _ : state) {
    int n = cv::floodFill(mat, cv::Point(c.seedX, c.seedY), scalar(useA ? kFillA : kFillB), nullptr,
                          cv::Scalar(), cv::Scalar(), 4);
    benchmark::DoNotOptimize(n);
    benchmark::ClobberMemory();
    filled += n;
    useA = !useA;
  }
  state.SetItemsProcessed(filled);
  state.counters["region"] = double(filled) / double(state.iterations());
}

const bool kRegistered = [] {
  for (const char* name : {"lineart", "maze", "comb", "blank"}) {
    benchmark::RegisterBenchmark((std::string("BM_FloodFill/") + name).c_str(), BM_FloodFill,
                                 std::string(name));
    benchmark::RegisterBenchmark((std::string("BM_FloodFillBitmapOnly/") + name).c_str(),
                                 BM_FloodFillBitmapOnly, std::string(name));
    benchmark::RegisterBenchmark((std::string("BM_OpenCVFloodFill/") + name).c_str(),
                                 BM_OpenCVFloodFill, std::string(name));
    benchmark::RegisterBenchmark((std::string("BM_OpenCVFloodFill8UC3/") + name).c_str(),
                                 BM_OpenCVFloodFill8UC3, std::string(name));
  }
  return true;
}();

}  // namespace
