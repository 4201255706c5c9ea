/*
 * Builds a QFont from the application's own font and then overrides family, pixel size and style
 * flags, so anything else about the text keeps following the desktop.
 */
#include "platform/Fonts.h"

#include <QApplication>

namespace platform {

QString FontFamily(const std::string& name) {
  if (name.empty() || name == "System") return QApplication::font().family();
  if (name == "Geneva") return QStringLiteral("DejaVu Sans");
  return QString::fromStdString(name);
}

QFont MakeFont(const TextStyle& style) {
  QFont font = QApplication::font();
  font.setFamily(FontFamily(style.Font));
  if (style.Size > 0) font.setPixelSize(style.Size);
  font.setBold(style.Bold);
  font.setItalic(style.Italic);
  font.setUnderline(style.Underline);
  return font;
}

}  // namespace platform
