#pragma once

// Platform-internal: the design's font names and sizes on this desktop.

#include <QFont>
#include <string>

#include "platform/Controls.h"

namespace platform {

// The installed family that stands in for a design font name: "Geneva" is DejaVu Sans,
// "System" (or an empty name) the application's own UI font; any other name is asked for
// as it is, and Qt falls back to its nearest match.
QString FontFamily(const std::string& name);

// The font of a control's text. Size 0 keeps the application font's size; any other size
// is in pixels.
QFont MakeFont(const TextStyle& style);

}  // namespace platform
