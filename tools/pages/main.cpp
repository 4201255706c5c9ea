// Renders the 100 coloring pages from their sources in tools/pages/pages/ and the OpenMoji
// colour art, and writes what is made from them: resources/PictureN.bmp, the probe table
// pages/PageProbeTable.cpp, the contact sheet docs/pages.png and tools/pages/figures.txt.
//
//   tintamar_pages_tool --root <repo> [--openmoji <dir>] [--sources <dir>] [--only 3,17]
//                       [--preview <dir>]
//
// With --only, just those pages are rendered, as PNG files into the preview folder, and their
// figures printed; nothing in the repository changes.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <array>
#include <cstdio>
#include <future>
#include <map>
#include <set>

#include "PageComposer.h"
#include "PageSource.h"
#include "Probes.h"
#include "pages/Captions.h"

using namespace pagetool;

namespace {

struct Result {
  bool ok = false;
  QString error;
  Page page;
  PageFigures figures;
  std::array<Probe, 6> probes;
  QStringList notes;  // for the page's artist
};

Result renderPage(const QString& sources, const QString& openmoji, int n) {
  Result r;
  std::vector<Item> items;
  const QString path = QString("%1/%2.txt").arg(sources).arg(n, 3, 10, QChar('0'));
  if (!readPageSource(path, items, r.error)) return r;
  if (!composePage(openmoji, items, r.page, r.figures, r.error)) return r;
  for (const auto& o : r.figures.opened) {
    const Item& item = items[o.item];
    r.notes << QString(
                   "%1:%2: %3 lost an area of %4 px at %5,%6 to its neighbour outside it; "
                   "draw it larger, or %7 if that part is black in life")
                   .arg(path)
                   .arg(item.line)
                   .arg(item.isGlyph ? "glyph " + item.glyph.hex : item.shape.kind)
                   .arg(o.size)
                   .arg(o.x)
                   .arg(o.y)
                   .arg(item.isGlyph ? "mark the glyph smallblack" : "draw it black");
  }
  // A glyph's loose ends are named by the stroke that draws them, for `drop=`.
  std::map<int, std::vector<std::pair<int, int>>> ends;
  for (const auto& e : r.figures.loose)
    if (e.item >= 0 && items[e.item].isGlyph)
      ends[e.item].push_back({e.x, e.y - r.figures.shifts[e.item]});
  std::map<int, std::vector<int>> strokes;
  for (auto& [k, points] : ends) strokes[k] = lineShapesAt(openmoji, items[k].glyph, points);
  std::map<int, size_t> seen;
  for (const auto& e : r.figures.loose) {
    const Item* item = e.item >= 0 ? &items[e.item] : nullptr;
    QString which = !item ? QString("the page") : item->shape.kind;
    if (item && item->isGlyph) {
      const int stroke = strokes[e.item][seen[e.item]++];
      which = "glyph " + item->glyph.hex +
              (stroke >= 0 ? QString(" (its stroke %1, drop=%1 leaves it out)").arg(stroke) : "");
    }
    r.notes << QString("%1:%2: %3 has a loose line end at %4,%5")
                   .arg(path)
                   .arg(item ? item->line : 0)
                   .arg(which)
                   .arg(e.x)
                   .arg(e.y);
  }
  for (const auto& a : r.figures.narrow)
    r.notes << QString("%1: the area around %2,%3 is %4 px wide at most (under 20 px)")
                   .arg(path)
                   .arg(a.x)
                   .arg(a.y)
                   .arg(a.width);
  for (const auto& m : r.figures.moved) {
    const Item& item = items[m.item];
    r.notes << QString("%1:%2: %3 set down by %4 px")
                   .arg(path)
                   .arg(item.line)
                   .arg(item.isGlyph ? "glyph " + item.glyph.hex : item.shape.kind)
                   .arg(m.shift > 0 ? QString("+%1").arg(m.shift) : QString::number(m.shift));
  }
  QString why;
  if (!chooseProbes(r.page, r.probes, why)) {
    r.error = QString("page %1: %2").arg(n).arg(why);
    return r;
  }
  r.ok = true;
  return r;
}

QImage toImage(const Page& page) {
  QImage img(page.w, page.h, QImage::Format_RGB32);
  for (int y = 0; y < page.h; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < page.w; ++x) row[x] = page.at(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
  }
  return img;
}

// Gaps of the standing items to their supports, "none" for an item with nothing beneath.
QString gapList(const std::vector<int>& gaps) {
  if (gaps.empty()) return "-";
  QStringList out;
  for (int g : gaps) out << (g < 0 ? QString("none") : QString::number(g));
  return out.join(',');
}

QString figureLine(int n, const PageFigures& f) {
  return QString(
             "%1  regions %2  smallest %3  leak %4  black %5%  blackened %6  unclosed %7  "
             "joined %8  no10px %9  loose %10  no20px %11")
             .arg(n, 3)
             .arg(f.regions, 3)
             .arg(f.smallestRegion, 5)
             .arg(f.largestLeak, 4)
             .arg(f.blackShare * 100, 4, 'f', 1)
             .arg(f.blackened, 3)
             .arg(f.unresolved)
             .arg(f.joined, 3)
             .arg(f.noDisk)
             .arg(f.loose.size())
             .arg(f.narrow.size()) +
         "  gaps " + gapList(f.gaps);
}

bool writeTable(const QString& path, const std::vector<Result>& pages) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QTextStream out(&f);
  out << "// Generated by tools/pages from the shipped pictures; do not edit.\n"
         "#include \"pages/PageProbeTable.h\"\n\n"
         "namespace pages {\n\n"
         "const PageProbe kPageProbes[kPageCount][kProbesPerPage] = {\n";
  for (size_t n = 0; n < pages.size(); ++n) {
    out << "    {";
    for (int k = 0; k < 6; ++k) {
      const Probe& p = pages[n].probes[k];
      out << (k ? ", " : "") << "{" << p.x << ", " << p.y << ", '" << p.expected << "'}";
    }
    out << "},  // " << n + 1 << "\n";
  }
  out << "};\n\n}  // namespace pages\n";
  return true;
}

QImage contactSheet(const std::vector<Result>& pages) {
  const int cols = 10, tw = 200, th = 150, cw = 212, ch = 196, margin = 12;
  QImage sheet(cols * cw + margin, (int(pages.size()) + cols - 1) / cols * ch + margin,
               QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter p(&sheet);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  QFont font("DejaVu Sans");
  font.setPixelSize(12);
  p.setFont(font);
  for (size_t n = 0; n < pages.size(); ++n) {
    const int x = margin + int(n % cols) * cw, y = margin + int(n / cols) * ch;
    const QImage thumb =
        toImage(pages[n].page).scaled(tw, th, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    p.drawImage(x, y, thumb);
    p.setPen(QPen(QColor(160, 160, 160), 1));
    p.drawRect(x, y, tw - 1, th - 1);
    p.setPen(Qt::black);
    p.drawText(QRect(x, y + th + 3, tw, ch - th - 6), Qt::AlignHCenter | Qt::TextWordWrap,
               QString("%1. %2").arg(n + 1).arg(QString::fromStdString(pages::Caption(n + 1))));
  }
  return sheet;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QString root, openmoji, preview, sources;
  std::set<int> only;
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == "--root")
      root = args[i + 1];
    else if (args[i] == "--openmoji")
      openmoji = args[i + 1];
    else if (args[i] == "--sources")
      sources = args[i + 1];
    else if (args[i] == "--preview")
      preview = args[i + 1];
    else if (args[i] == "--only")
      for (const QString& s : args[i + 1].split(',')) only.insert(s.toInt());
  }
  if (root.isEmpty()) {
    std::fprintf(stderr,
                 "usage: tintamar_pages_tool --root <repo> [--openmoji <dir>] [--only N,N] "
                 "[--preview <dir>]\n");
    return 2;
  }
  if (openmoji.isEmpty()) openmoji = root + "/tools/node_modules/openmoji";
  if (sources.isEmpty()) sources = root + "/tools/pages/pages";

  std::vector<int> numbers;
  for (int n = 1; n <= 100; ++n)
    if (only.empty() || only.count(n)) numbers.push_back(n);

  std::vector<std::future<Result>> work;
  for (int n : numbers)
    work.push_back(std::async(std::launch::async, renderPage, sources, openmoji, n));
  std::vector<Result> pages;
  bool ok = true;
  for (size_t i = 0; i < work.size(); ++i) {
    pages.push_back(work[i].get());
    const Result& r = pages.back();
    if (!r.ok) {
      std::fprintf(stderr, "%s\n", qPrintable(r.error));
      ok = false;
      if (r.page.px.empty()) continue;
    }
    std::printf("%s\n", qPrintable(figureLine(numbers[i], r.figures)));
    for (const QString& note : r.notes) std::printf("  note: %s\n", qPrintable(note));
  }

  if (!only.empty()) {
    if (!preview.isEmpty()) {
      QDir().mkpath(preview);
      for (size_t i = 0; i < pages.size(); ++i)
        if (!pages[i].page.px.empty())
          toImage(pages[i].page).save(QString("%1/%2.png").arg(preview).arg(numbers[i]));
    }
    return ok ? 0 : 1;
  }
  if (!ok) {
    std::fprintf(stderr, "not all pages rendered; nothing written\n");
    return 1;
  }

  QDir().mkpath(root + "/resources");
  for (size_t i = 0; i < pages.size(); ++i) {
    const QString path = QString("%1/resources/Picture%2.bmp").arg(root).arg(numbers[i]);
    if (!writeMonoBmp(pages[i].page, path.toStdString())) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  if (!writeTable(root + "/pages/PageProbeTable.cpp", pages)) {
    std::fprintf(stderr, "cannot write the probe table\n");
    return 1;
  }
  QFile figures(root + "/tools/pages/figures.txt");
  if (figures.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    QTextStream out(&figures);
    int worstLeak = 0, fewest = INT32_MAX, smallest = INT32_MAX, unclosed = 0;
    int noDisk = 0, standing = 0, widestGap = 0, unsupported = 0;
    double lightest = 1, darkest = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
      const PageFigures& f = pages[i].figures;
      out << figureLine(numbers[i], f) << "\n";
      worstLeak = std::max(worstLeak, f.largestLeak);
      fewest = std::min(fewest, f.regions);
      smallest = std::min(smallest, f.smallestRegion);
      unclosed += f.unresolved;
      lightest = std::min(lightest, f.blackShare);
      darkest = std::max(darkest, f.blackShare);
      noDisk += f.noDisk;
      standing += int(f.gaps.size());
      for (int g : f.gaps) g < 0 ? ++unsupported : widestGap = std::max(widestGap, g);
    }
    out << QString(
               "all  fewest regions %1  smallest region %2  largest leak %3  unclosed %4  "
               "black %5% to %6%  no10px %7  standing %8  widest gap %9  unsupported %10\n")
               .arg(fewest)
               .arg(smallest)
               .arg(worstLeak)
               .arg(unclosed)
               .arg(lightest * 100, 0, 'f', 1)
               .arg(darkest * 100, 0, 'f', 1)
               .arg(noDisk)
               .arg(standing)
               .arg(widestGap)
               .arg(unsupported);
  }
  QDir().mkpath(root + "/docs");
  if (!contactSheet(pages).save(root + "/docs/pages.png")) {
    std::fprintf(stderr, "cannot write the contact sheet\n");
    return 1;
  }
  return 0;
}
