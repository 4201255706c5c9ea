#pragma once

// Platform-internal: what a Graphics draws on.

#include <QImage>
#include <QRect>

#include "platform/Color.h"

namespace platform {

class GraphicsTarget {
 public:
  virtual ~GraphicsTarget() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Black where the target cannot be read or (x, y) lies outside it.
  virtual Color Pixel(int /*x*/, int /*y*/) const { return Color{}; }
  // Draws `src` of `image` scaled into `dest`, clipped to the target.
  virtual void DrawImage(const QImage& image, const QRect& dest, const QRect& src) = 0;
};

}  // namespace platform
