// Renders the program's window pictures from their sources: each "<name>.art" in the
// sources folder becomes "<name>.pict" in the output folder.
//
//   tintamar_make_art <sources folder> <openmoji color/svg folder> <output folder>
//
// A source is a list of lines, drawn in order, back to front:
//   size <width> <height>
//   background <#rrggbb>
//   glyph <code> box=<x>,<y>,<w>,<h> [angle=<degrees>] [mirror=1] [recolor=<#from>:<#to>,...]
//   text <word> font=<font file> box=<x>,<y>,<w>,<h> outline=<px>,<#rrggbb> bounce=<px>
//        colors=<#rrggbb>,...   (one color a letter; the last repeats)
// A glyph's drawn part (not its empty margin) and a text are scaled to fit their box and
// centred in it. The picture is drawn at four times its size and scaled down, then written
// as PNG and turned into a PICT by ImageMagick ("convert in.png PICT:out.pict").

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRectF>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

namespace {

constexpr int kSupersample = 4;

void Fail(const QString& message) {
  std::fprintf(stderr, "%s\n", qPrintable(message));
  std::exit(1);
}

std::map<QString, QString> Options(const QStringList& words, int from) {
  std::map<QString, QString> out;
  for (int i = from; i < words.size(); ++i) {
    const int eq = words[i].indexOf('=');
    if (eq <= 0) Fail("expected key=value, got " + words[i]);
    out[words[i].left(eq)] = words[i].mid(eq + 1);
  }
  return out;
}

QRectF Box(const QString& value) {
  const QStringList parts = value.split(',');
  if (parts.size() != 4) Fail("a box is x,y,w,h: " + value);
  return QRectF(parts[0].toDouble(), parts[1].toDouble(), parts[2].toDouble(), parts[3].toDouble());
}

QColor ColorOf(const QString& value) {
  const QColor c = QColor::fromString(value);
  if (!c.isValid()) Fail("not a color: " + value);
  return c;
}

// The part of the glyph's view box that holds paint, found from a large rendering.
QRectF DrawnPart(QSvgRenderer& svg) {
  const QRectF view = svg.viewBoxF();
  constexpr int kProbe = 1024;
  QImage probe(kProbe, kProbe, QImage::Format_ARGB32_Premultiplied);
  probe.fill(Qt::transparent);
  {
    QPainter p(&probe);
    svg.render(&p, QRectF(0, 0, kProbe, kProbe));
  }
  int left = kProbe, top = kProbe, right = -1, bottom = -1;
  for (int y = 0; y < kProbe; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(probe.constScanLine(y));
    for (int x = 0; x < kProbe; ++x) {
      if (qAlpha(row[x]) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) Fail("the glyph draws nothing");
  const double sx = view.width() / kProbe, sy = view.height() / kProbe;
  return QRectF(view.x() + left * sx, view.y() + top * sy, (right - left + 1) * sx,
                (bottom - top + 1) * sy);
}

// `inner` scaled to fit `outer`, keeping its shape, centred.
QRectF Fit(const QSizeF& inner, const QRectF& outer) {
  const double scale = std::min(outer.width() / inner.width(), outer.height() / inner.height());
  const QSizeF size = inner * scale;
  return QRectF(outer.center().x() - size.width() / 2, outer.center().y() - size.height() / 2,
                size.width(), size.height());
}

void DrawGlyph(QPainter& p, const QString& svgFolder, const QStringList& words) {
  if (words.size() < 2) Fail("glyph needs a code");
  const auto opt = Options(words, 2);
  QFile file(svgFolder + "/" + words[1] + ".svg");
  if (!file.open(QIODevice::ReadOnly)) Fail("no glyph " + file.fileName());
  QString source = QString::fromUtf8(file.readAll());
  if (opt.count("recolor")) {
    for (const QString& pair : opt.at("recolor").split(',')) {
      const QStringList fromTo = pair.split(':');
      if (fromTo.size() != 2) Fail("recolor is #from:#to: " + pair);
      source.replace(fromTo[0], fromTo[1], Qt::CaseInsensitive);
    }
  }
  QSvgRenderer svg(source.toUtf8());
  if (!svg.isValid()) Fail("cannot read glyph " + words[1]);
  if (!opt.count("box")) Fail("glyph needs box=");

  const QRectF drawn = DrawnPart(svg);
  const QRectF target = Fit(drawn.size(), Box(opt.at("box")));
  const double scale = target.width() / drawn.width();
  const QRectF view = svg.viewBoxF();
  // Where the whole view box lands when its drawn part lands on `target`.
  const QRectF whole(target.x() - (drawn.x() - view.x()) * scale,
                     target.y() - (drawn.y() - view.y()) * scale, view.width() * scale,
                     view.height() * scale);

  p.save();
  const QPointF centre = target.center();
  p.translate(centre);
  if (opt.count("angle")) p.rotate(opt.at("angle").toDouble());
  if (opt.count("mirror") && opt.at("mirror") == "1") p.scale(-1, 1);
  p.translate(-centre);
  svg.render(&p, whole);
  p.restore();
}

void DrawText(QPainter& p, const QStringList& words) {
  if (words.size() < 2) Fail("text needs a word");
  const QString word = words[1];
  const auto opt = Options(words, 2);
  for (const char* key : {"font", "box", "outline", "colors"})
    if (!opt.count(key)) Fail(QString("text needs ") + key + "=");

  const int id = QFontDatabase::addApplicationFont(opt.at("font"));
  if (id < 0) Fail("cannot load the font " + opt.at("font"));
  QFont font(QFontDatabase::applicationFontFamilies(id).value(0));
  font.setPixelSize(200);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(true);

  const QStringList outline = opt.at("outline").split(',');
  if (outline.size() != 2) Fail("outline is px,#rrggbb");
  const double outlinePx = outline[0].toDouble();
  const QColor outlineColor = ColorOf(outline[1]);
  const QStringList colors = opt.at("colors").split(',');
  const double bounce = opt.count("bounce") ? opt.at("bounce").toDouble() : 0.0;

  // One path a letter, laid out as the whole word so kerning holds.
  std::vector<QPainterPath> letters;
  QPainterPath all;
  for (int i = 0; i < word.size(); ++i) {
    QPainterPath letter;
    letter.addText(0, 0, font, word.mid(i, 1));
    // Place the letter where it ends up in the word: at the advance of what comes before.
    const double advance = QFontMetricsF(font).horizontalAdvance(word.left(i));
    letter.translate(advance, 0);
    letters.push_back(letter);
    all.addPath(letter);
  }

  // Fit the word, with room for its outline and bounce, into the box.
  const QRectF box = Box(opt.at("box"));
  const QRectF bounds = all.boundingRect();
  const double scale = std::min((box.width() - 2 * outlinePx) / bounds.width(),
                                (box.height() - 2 * outlinePx - 2 * bounce) / bounds.height());
  const QSizeF size = bounds.size() * scale;
  const QPointF origin(box.center().x() - size.width() / 2 - bounds.x() * scale,
                       box.center().y() - size.height() / 2 - bounds.y() * scale);

  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < letters.size(); ++i) {
      QTransform t;
      t.translate(origin.x(), origin.y() + (i % 2 == 0 ? -bounce : bounce));
      t.scale(scale, scale);
      const QPainterPath path = t.map(letters[i]);
      if (pass == 0) {
        // Outlines first, all of them, so a letter's outline never covers its neighbour.
        p.strokePath(path,
                     QPen(outlineColor, 2 * outlinePx, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      } else {
        const QString c = colors.value(std::min<int>(i, colors.size() - 1));
        p.fillPath(path, ColorOf(c));
      }
    }
  }
  p.restore();
}

QImage Render(const QString& sourcePath, const QString& svgFolder) {
  QFile file(sourcePath);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) Fail("cannot read " + sourcePath);
  QTextStream in(&file);

  std::optional<QImage> canvas;
  std::optional<QPainter> painter;
  QColor background = Qt::white;
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    const QStringList words = line.split(' ', Qt::SkipEmptyParts);
    if (words[0] == "size") {
      if (canvas || words.size() != 3) Fail("one size line, before any drawing: " + line);
      canvas.emplace(words[1].toInt() * kSupersample, words[2].toInt() * kSupersample,
                     QImage::Format_ARGB32_Premultiplied);
      canvas->fill(background);
      painter.emplace(&*canvas);
      painter->setRenderHint(QPainter::SmoothPixmapTransform);
      painter->scale(kSupersample, kSupersample);
      continue;
    }
    if (!canvas) Fail("the size line comes first: " + sourcePath);
    if (words[0] == "background" && words.size() == 2) {
      background = ColorOf(words[1]);
      canvas->fill(background);
    } else if (words[0] == "glyph") {
      DrawGlyph(*painter, svgFolder, words);
    } else if (words[0] == "text") {
      DrawText(*painter, words);
    } else {
      Fail("unknown line: " + line);
    }
  }
  if (!canvas) Fail("no size line in " + sourcePath);
  painter.reset();
  const QSize size = canvas->size() / kSupersample;
  QImage small = canvas->scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // Opaque, so the PICT holds plain RGB pixels.
  QImage flat(size, QImage::Format_RGB32);
  flat.fill(background);
  QPainter(&flat).drawImage(0, 0, small);
  return flat;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <sources folder> <openmoji color/svg folder> <output folder>\n",
                 argv[0]);
    return 2;
  }
  const QString sources = QString::fromLocal8Bit(argv[1]);
  const QString svgFolder = QString::fromLocal8Bit(argv[2]);
  const QString output = QString::fromLocal8Bit(argv[3]);

  QTemporaryDir work;
  if (!work.isValid()) Fail("no temporary folder");
  const QFileInfoList found = QDir(sources).entryInfoList({"*.art"}, QDir::Files, QDir::Name);
  if (found.isEmpty()) Fail("no .art sources in " + sources);
  for (const QFileInfo& source : found) {
    const QImage image = Render(source.filePath(), svgFolder);
    const QString png = work.filePath(source.completeBaseName() + ".png");
    if (!image.save(png, "PNG")) Fail("cannot write " + png);
    const QString pict = output + "/" + source.completeBaseName() + ".pict";
    // Arguments go to convert as a list, never through a shell.
    const int status = QProcess::execute("convert", {png, "PICT:" + pict});
    if (status != 0) Fail("convert failed for " + pict);
    std::printf("%s %dx%d\n", qPrintable(pict), image.width(), image.height());
  }
  return 0;
}
