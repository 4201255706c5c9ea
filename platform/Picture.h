#pragma once

#include <cstdint>
#include <memory>

#include "platform/Color.h"

class QImage;

namespace platform {

class Picture;
using PicturePtr = std::shared_ptr<Picture>;

class GraphicsTarget;  // a picture's pixels, a canvas on screen, or a printed page

// A drawing surface. Cheap to copy; copies draw on the same target.
class Graphics {
 public:
  Graphics() = default;  // a null surface: draws nothing, reads black
  explicit Graphics(std::shared_ptr<GraphicsTarget> target);

  explicit operator bool() const { return target_ != nullptr; }

  // Draws at natural size with the top-left corner at (x, y); clipped to the surface.
  // A null picture draws nothing.
  void DrawPicture(const PicturePtr& pic, int x, int y);
  // Scales the source rectangle of `pic` into the destination rectangle.
  void DrawPicture(const PicturePtr& pic, int x, int y, int width, int height, int sourceX,
                   int sourceY, int sourceWidth, int sourceHeight);
  // The color of one pixel. Outside the surface, and on surfaces that cannot be read
  // (a printed page), the answer is black.
  Color Pixel(int x, int y) const;

  int Width() const;
  int Height() const;

 private:
  std::shared_ptr<GraphicsTarget> target_;
};

// Pixel access of a picture, for fills.
class RGBSurface {
 public:
  explicit RGBSurface(Picture* pic) : pic_(pic) {}

  // Recolors the 4-connected region of exactly the seed pixel's color that holds (x, y).
  // A seed outside the picture changes nothing. Returns the number of pixels changed.
  int64_t FloodFill(int x, int y, Color color);
  Color Pixel(int x, int y) const;

 private:
  Picture* pic_;
};

// A picture of 32-bit pixels (0xffRRGGBB in memory order of QImage::Format_RGB32).
// Shared by reference: the framework's pictures are reference counted.
class Picture : public std::enable_shared_from_this<Picture> {
 public:
  // A blank (white) picture, or null when it cannot be made (bad size, no memory).
  // Only depth 32 is offered.
  static PicturePtr New(int width, int height, int depth);
  // Wraps an image the platform decoded; converts to the picture's pixel format.
  static PicturePtr FromImage(const QImage& image);

  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  int Width() const;
  int Height() const;

  platform::Graphics Graphics();
  platform::RGBSurface RGBSurface() { return platform::RGBSurface(this); }

  // Raw pixel rows for platform code: Width() pixels a row, StridePixels() apart.
  uint32_t* Bits();
  const uint32_t* Bits() const;
  int StridePixels() const;
  QImage& Image();
  const QImage& Image() const;
  // What drawing reads: the 32-bit pixels, or a cached page's compact 1-bit form (asking
  // for Bits or Image gives the picture its 32-bit pixels for good).
  const QImage& DrawableImage() const;

 private:
  struct Impl;
  explicit Picture(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
