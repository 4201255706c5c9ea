/*
 * Gives the framework a factory for each of two windows, so that ImplicitInstance can make one
 * from its class name alone.
 */
#include "coloring/RegisterColoringWindows.h"

#include <memory>

#include "coloring/wColoringPages.h"
#include "coloring/wSplash.h"

void RegisterColoringWindows() {
  platform::RegisterWindowClass(wColoringPages::kClassName,
                                [] { return std::make_unique<wColoringPages>(); });
  platform::RegisterWindowClass(wSplash::kClassName, [] { return std::make_unique<wSplash>(); });
}
