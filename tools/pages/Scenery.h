#pragma once

#include "Layer.h"
#include "PageSource.h"

namespace pagetool {

// Draws one shape at page size, without anti-aliasing: black pen, white (or black) inside.
void renderShape(const Shape& s, Layer& out);

}  // namespace pagetool
