/*
 * Registers a factory for each of the seven auxiliary window classes under its kClassName. A
 * window object is made only when its factory is called, so each class needs a public default
 * constructor.
 */
#include "windows/RegisterAuxWindows.h"

#include <memory>

#include "platform/Window.h"
#include "windows/wAbout.h"
#include "windows/wCurrentColorMsg.h"
#include "windows/wDarkerMsg.h"
#include "windows/wHelp.h"
#include "windows/wLighterMsg.h"
#include "windows/wPreferences.h"
#include "windows/wPrintMsg.h"

namespace {
template <class W>
void Register() {
  platform::RegisterWindowClass(W::kClassName, [] { return std::make_unique<W>(); });
}
}  // namespace

void RegisterAuxWindows() {
  Register<wHelp>();
  Register<wAbout>();
  Register<wPreferences>();
  Register<wCurrentColorMsg>();
  Register<wDarkerMsg>();
  Register<wLighterMsg>();
  Register<wPrintMsg>();
}
