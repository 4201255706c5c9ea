/*
 * Draws a shape with QPainter on a transparent page-sized image, then reads the pixels back into
 * the masks of a layer. Alpha decides whether a pixel belongs to the shape, and red tells black
 * from white. Eyes are drawn a second time, pupils only, to find the pixels that count as solid.
 * Masks are only ever set, never cleared, so what the layer already holds stays; its grids must
 * have page size beforehand. A kind that matches no branch adds nothing.
 */
#include "Scenery.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace pagetool {

namespace {

QPainterPath cloud(double cx, double cy, double w, double h) {
  // A flat-bottomed cloud of four puffs.
  QPainterPath p;
  // The body ends at cy + 0.5 * h and the lowest puff at 0.25 + 0.22 = 0.47, so no puff breaks the
  // flat bottom.
  p.addRoundedRect(QRectF(cx - 0.42 * w, cy - 0.05 * h, 0.84 * w, 0.55 * h), 0.27 * h, 0.27 * h);
  const double puffs[4][3] = {
      {-0.26, 0.08, 0.30}, {-0.02, -0.12, 0.42}, {0.25, 0.02, 0.32}, {0.40, 0.25, 0.22}};
  for (auto& q : puffs) {
    QPainterPath c;
    const double r = q[2] * h;
    c.addEllipse(QPointF(cx + q[0] * w, cy + q[1] * h), r, r);
    // United into one path, so the pen follows the outer outline only and leaves no arcs inside.
    p = p.united(c);
  }
  return p.simplified();
}

QPolygonF points(const std::vector<double>& n, size_t from = 0) {
  QPolygonF poly;
  for (size_t i = from; i + 1 < n.size(); i += 2) poly << QPointF(n[i], n[i + 1]);
  return poly;
}

// One eye turned by `rot`: a white with its outline and a solid pupil, or (`dot`) the pupil alone.
void drawEye(QPainter& p, const Shape& s, double cx, double cy, bool pupilOnly) {
  // The radius is the last number, after one centre for "eye" or two for "eyes"; without an eye
  // height the eye is round.
  const double rx = s.n.back(), ry = s.eyeHeight > 0 ? s.eyeHeight : rx;
  p.save();
  // With the origin at the eye's centre, the rotation also turns the look offset.
  p.translate(cx, cy);
  p.rotate(s.rotate);
  if (!s.dot && !pupilOnly) {
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(0, 0), rx, ry);
  }
  // Without a pen the pupil keeps its exact radius; the white above still used the caller's pen
  // for its outline.
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  if (s.dot) {
    p.drawEllipse(QPointF(s.lookX, s.lookY), rx, ry);
  } else {
    // Default pupil: radii 20 and 10 give 4, while radii of 5 would give 2 and are raised to 3.
    const double r = s.pupil > 0 ? s.pupil : std::max(3.0, 0.4 * std::min(rx, ry));
    p.drawEllipse(QPointF(s.lookX, s.lookY), r, r);
  }
  p.restore();
}

void drawEyes(QPainter& p, const Shape& s, bool pupilOnly) {
  drawEye(p, s, s.n[0], s.n[1], pupilOnly);
  if (s.kind == "eyes") drawEye(p, s, s.n[2], s.n[3], pupilOnly);
}

}  // namespace

void renderShape(const Shape& s, Layer& out) {
  QImage img(kPageWidth, kPageHeight, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  QPen pen(Qt::black, s.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(s.fill ? QBrush(s.black ? Qt::black : Qt::white) : QBrush(Qt::NoBrush));
  const auto& n = s.n;
  // Turns what is drawn afterwards about (cx, cy), so it has to be called before the draw call.
  const auto turn = [&](double cx, double cy) {
    if (s.rotate == 0) return;
    p.translate(cx, cy);
    p.rotate(s.rotate);
    p.translate(-cx, -cy);
  };

  if (s.kind == "ground") {
    // Runs 20 px past both page edges, so the line's ends lie outside the picture.
    p.drawLine(QPointF(-20, n[0]), QPointF(kPageWidth + 20, n[0]));
  } else if (s.kind == "wave") {
    // y, amplitude, wavelength
    QPolygonF poly;
    for (int x = -20; x <= kPageWidth + 20; x += 2)
      poly << QPointF(x, n[0] + n[1] * std::sin(2 * M_PI * x / n[2]));
    p.drawPolyline(poly);
  } else if (s.kind == "line") {
    p.drawLine(QPointF(n[0], n[1]), QPointF(n[2], n[3]));
  } else if (s.kind == "polyline") {
    p.drawPolyline(points(n));
  } else if (s.kind == "poly") {
    p.drawPolygon(points(n));
  } else if (s.kind == "circle") {
    p.drawEllipse(QPointF(n[0], n[1]), n[2], n[2]);
  } else if (s.kind == "ellipse") {
    turn(n[0], n[1]);
    p.drawEllipse(QPointF(n[0], n[1]), n[2], n[3]);
  } else if (s.kind == "rect") {
    turn(n[0] + n[2] / 2, n[1] + n[3] / 2);
    p.drawRect(QRectF(n[0], n[1], n[2], n[3]));
  } else if (s.kind == "rrect") {
    turn(n[0] + n[2] / 2, n[1] + n[3] / 2);
    p.drawRoundedRect(QRectF(n[0], n[1], n[2], n[3]), n[4], n[4]);
  } else if (s.kind == "cloud") {
    p.drawPath(cloud(n[0], n[1], n[2], n[3]));
  } else if (s.kind == "sun") {
    const double r = n[2];
    for (int i = 0; i < 12; ++i) {
      const double a = 2 * M_PI * i / 12;
      p.drawLine(QPointF(n[0] + std::cos(a) * (r + 14), n[1] + std::sin(a) * (r + 14)),
                 QPointF(n[0] + std::cos(a) * (r + 36), n[1] + std::sin(a) * (r + 36)));
    }
    p.drawEllipse(QPointF(n[0], n[1]), r, r);
  } else if (s.kind == "hill") {
    // cx, base y, half width, height: the top half of an ellipse standing on the base line.
    QPainterPath h;
    h.moveTo(n[0] - n[2], n[1]);
    // Starts at the left end (180 degrees) and sweeps clockwise over the top to the right; closing
    // the path then draws the base.
    h.arcTo(QRectF(n[0] - n[2], n[1] - n[3], 2 * n[2], 2 * n[3]), 180, -180);
    h.closeSubpath();
    p.drawPath(h);
  } else if (s.kind == "star") {
    QPolygonF poly;
    for (int i = 0; i < 10; ++i) {
      const double a = -M_PI / 2 + M_PI * i / 5;
      // Odd corners lie at 0.45 of the radius, which makes the notches between the five tips.
      const double r = i % 2 ? n[2] * 0.45 : n[2];
      poly << QPointF(n[0] + r * std::cos(a), n[1] + r * std::sin(a));
    }
    turn(n[0], n[1]);
    p.drawPolygon(poly);
  } else if (s.kind == "tube") {
    // A band along a curve that runs through the midpoints between the given points.
    const QPolygonF pts = points(n, 1);
    QPainterPath curve(pts[0]);
    // Inner points only steer the curve: A, B, C gives a bend from A towards B, ending midway
    // between B and C, then a straight line to C.
    for (int i = 1; i + 1 < pts.size(); ++i) curve.quadTo(pts[i], (pts[i] + pts[i + 1]) / 2);
    curve.lineTo(pts.back());
    QPainterPathStroker band;
    band.setWidth(n[0]);
    band.setCapStyle(Qt::RoundCap);
    band.setJoinStyle(Qt::RoundJoin);
    // The stroke's outline becomes the shape, so the pen draws both sides of the band and the
    // brush fills it; simplifying removes overlaps within it.
    p.drawPath(band.createStroke(curve).simplified());
  } else if (s.kind == "eye" || s.kind == "eyes") {
    drawEyes(p, s, false);
  } else if (s.kind == "zigzag") {
    // x1 y1 x2 y2 turns amplitude: a spring between two points.
    const QPointF a(n[0], n[1]), b(n[2], n[3]);
    const int turns = int(n[4]);
    const QPointF d = b - a;
    const double len = std::hypot(d.x(), d.y());
    // Perpendicular to the spring and n[5] long; the two end points must differ, since len is a
    // divisor.
    const QPointF across(-d.y() / len * n[5], d.x() / len * n[5]);
    QPolygonF poly;
    poly << a;
    // Peaks sit mid-turn on alternating sides: 4 turns put them at 1/8, 3/8, 5/8 and 7/8 of the
    // way.
    for (int i = 0; i < turns; ++i)
      poly << a + d * ((i + 0.5) / turns) + (i % 2 ? -across : across);
    poly << b;
    p.drawPolyline(poly);
  }
  p.end();

  // Pupils are black on purpose: joining small areas leaves them.
  QImage pupils;
  if (s.kind == "eye" || s.kind == "eyes") {
    // A separate image is needed because outline and pupil are equally black in the first one.
    pupils = QImage(kPageWidth, kPageHeight, QImage::Format_ARGB32);
    pupils.fill(Qt::transparent);
    QPainter q(&pupils);
    q.setRenderHint(QPainter::Antialiasing, false);
    drawEyes(q, s, true);
  }

  for (int y = 0; y < kPageHeight; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < kPageWidth; ++x) {
      // Untouched pixels, such as the inside of an unfilled shape, leave the layer as it was.
      if (qAlpha(row[x]) < 128) continue;
      out.cover.at(x, y) = 1;
      out.area.at(x, y) = 1;
      if (qRed(row[x]) < 128) out.black.at(x, y) = 1;
      // A shape filled with black is solid throughout, outline included; of other shapes only
      // pupils are.
      if (s.black && s.fill && qRed(row[x]) < 128) out.solid.at(x, y) = 1;
      if (!pupils.isNull() && qAlpha(pupils.pixel(x, y)) >= 128) out.solid.at(x, y) = 1;
    }
  }
}

}  // namespace pagetool
