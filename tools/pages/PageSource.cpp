/*
 * Reads a page's text source and appends one Item per line that holds any words, in line order.
 * Each line loses its comment and is split into words, and those after the keyword are sorted into
 * plain numbers and an option map. The placement options are taken out of that map first, then the
 * glyph or the shape branch reads the rest and refuses keys it does not know. The first wrong line
 * stops the reading, with the items of earlier lines left in the list.
 */
#include "PageSource.h"

#include <QColor>
#include <QFile>
#include <QRegularExpression>
#include <map>

namespace pagetool {

namespace {

// How many numbers each shape takes; -1 = an even count of at least 4 (a list of points), -2 =
// a width and then such a list.
const std::map<QString, int> kShapeArity = {
    {"ground", 1},  {"wave", 3},  {"line", 4},  {"polyline", -1}, {"poly", -1}, {"circle", 3},
    {"ellipse", 4}, {"rect", 4},  {"cloud", 4}, {"sun", 3},       {"hill", 4},  {"star", 3},
    {"zigzag", 6},  {"rrect", 5}, {"tube", -2}, {"eye", 3},       {"eyes", 5},
};

}  // namespace

bool readPageSource(const QString& path, std::vector<Item>& items, QString& error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
    error = "cannot read " + path;
    return false;
  }
  int lineNo = 0;
  while (!f.atEnd()) {
    ++lineNo;
    QString line = QString::fromUtf8(f.readLine());
    // '#' starts a comment at the start of a word; inside one it is a colour (keep=#A57939).
    const int hash = line.indexOf(QRegularExpression("(^|\\s)#"));
    if (hash >= 0) line.truncate(hash);
    const QStringList t = line.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    if (t.isEmpty()) continue;
    // Returns false itself, so a wrong line can be left with one return that also fills `error` as
    // path:line: reason.
    const auto fail = [&](const QString& why) {
      error = QString("%1:%2: %3").arg(path).arg(lineNo).arg(why);
      return false;
    };

    std::vector<double> nums;
    std::map<QString, QString> opts;
    // A glyph's code is skipped because one made of digits alone, such as 2600, would pass as a
    // number and upset the count of three.
    int first = t[0] == "glyph" ? 2 : 1;
    if (t[0] == "glyph" && t.size() < 2) return fail("glyph needs a code");
    for (int i = first; i < t.size(); ++i) {
      bool ok = false;
      const double v = t[i].toDouble(&ok);
      if (ok) {
        nums.push_back(v);
        continue;
      }
      // w=8 becomes key w with value 8, a bare word becomes a key with an empty value, and a
      // repeated key keeps its last value. A word that starts with = stays whole as a key and is
      // refused below as unknown.
      const int eq = t[i].indexOf('=');
      if (eq > 0)
        opts[t[i].left(eq)] = t[i].mid(eq + 1);
      else
        opts[t[i]] = "";
    }
    const auto number = [&](const QString& key, double fallback) {
      auto it = opts.find(key);
      return it == opts.end() ? fallback : it->second.toDouble();
    };

    Item item;
    item.line = lineNo;
    // Placement options are erased once read, since the closing check of either branch would
    // refuse them. on=in:120,300 gives the point (120, 300), on=450 a bottom row, and a bare on
    // sets only `stands`.
    if (auto on = opts.find("on"); on != opts.end()) {
      item.stands = true;
      if (on->second.startsWith("in:")) {
        const QStringList xy = on->second.mid(3).split(',');
        bool okX = false, okY = false;
        if (xy.size() == 2) {
          item.standX = xy[0].toInt(&okX);
          item.standY = xy[1].toInt(&okY);
        }
        if (!okX || !okY) return fail("on=in: takes X,Y in whole pixels");
        item.standsIn = true;
      } else if (!on->second.isEmpty()) {
        bool ok = false;
        item.standY = on->second.toInt(&ok);
        if (!ok) return fail("on takes a y in whole pixels");
        item.standsAtY = true;
      }
      opts.erase(on);
    }
    if (auto close = opts.find("close"); close != opts.end()) {
      bool ok = true;
      // `ok` starts true because a bare close takes 30 without parsing anything. Zero is refused,
      // as a reach of 0 marks an item without the option.
      item.closeReach = close->second.isEmpty() ? 30 : close->second.toInt(&ok);
      if (!ok || item.closeReach <= 0) return fail("close takes a reach in px");
      opts.erase(close);
    }
    if (auto with = opts.find("with"); with != opts.end()) {
      if (!with->second.isEmpty() && with->second != "prev") return fail("with takes no value");
      item.follows = true;
      opts.erase(with);
    }
    if (t[0] == "glyph") {
      if (nums.size() != 3) return fail("glyph takes cx cy size");
      item.isGlyph = true;
      GlyphPlacement& g = item.glyph;
      g.hex = t[1].toUpper();
      g.cx = nums[0];
      g.cy = nums[1];
      g.size = nums[2];
      g.mirror = opts.count("mirror");
      g.flip = opts.count("flip");
      g.fillsOnly = opts.count("fills");
      g.smallBlack = opts.count("smallblack");
      g.oneArea = !opts.count("colours");
      g.rotate = number("rot", 0);
      g.lineWidth = number("w", 6);
      g.dropNear = number("near", 12);
      if (opts.count("keep"))
        for (const QString& c : opts["keep"].split(',')) {
          // The # may be left out, and colours are stored in one form: keep=a57939 becomes
          // #A57939.
          const QColor colour(c.startsWith('#') ? c : "#" + c);
          if (!colour.isValid()) return fail("keep takes colours #RRGGBB,...");
          g.keepColours.append(colour.name(QColor::HexRgb).toUpper());
        }
      if (opts.count("drop"))
        for (const QString& d : opts["drop"].split(',')) g.dropLines.push_back(d.toInt());
      // Without this check a misspelt option would be dropped silently and the glyph drawn with
      // its defaults.
      for (auto& [k, v] : opts)
        if (k != "mirror" && k != "flip" && k != "fills" && k != "colours" && k != "rot" &&
            k != "w" && k != "near" && k != "drop" && k != "keep" && k != "smallblack")
          return fail("unknown option " + k);
    } else {
      auto arity = kShapeArity.find(t[0]);
      if (arity == kShapeArity.end()) return fail("unknown shape " + t[0]);
      // With no numbers the subtraction wraps around, so the test for an empty list has to come
      // before `points` is used. tube 20 10 10 50 50 has five numbers, which leaves four for the
      // points and passes.
      const size_t points = arity->second == -2 ? nums.size() - 1 : nums.size();
      if (arity->second >= 0 ? int(nums.size()) != arity->second
                             : (nums.empty() || points < 4 || points % 2))
        return fail("wrong number of values for " + t[0]);
      Shape& s = item.shape;
      s.kind = t[0];
      s.n = nums;
      s.width = number("w", 6);
      s.fill = !opts.count("nofill");
      s.black = opts.count("black");
      s.rotate = number("rot", 0);
      if (opts.count("in")) {
        const QStringList xy = opts["in"].split(',');
        if (xy.size() != 2) return fail("in takes X,Y");
        s.clipped = true;
        s.clipX = xy[0].toDouble();
        s.clipY = xy[1].toDouble();
      }
      const bool eye = s.kind == "eye" || s.kind == "eyes";
      if (eye) {
        s.eyeHeight = number("ry", 0);
        s.pupil = number("pupil", 0);
        s.dot = opts.count("dot");
        if (opts.count("look")) {
          const QStringList xy = opts["look"].split(',');
          if (xy.size() != 2) return fail("look takes DX,DY");
          s.lookX = xy[0].toDouble();
          s.lookY = xy[1].toDouble();
        }
      }
      // The eye options pass only for eye and eyes: look=3,0 on a circle is an unknown option.
      for (auto& [k, v] : opts)
        if (k != "w" && k != "nofill" && k != "black" && k != "rot" && k != "in" &&
            !(eye && (k == "ry" || k == "pupil" || k == "dot" || k == "look")))
          return fail("unknown option " + k);
    }
    items.push_back(item);
  }
  return true;
}

}  // namespace pagetool
