/*
 * These tests check that controls placed on a window look and behave as their designs say. A
 * fixture opens a fresh white window for each test, the test adds controls with Add, and then
 * either sends mouse events to the Qt widgets and records which handlers ran, or grabs the window
 * as an image and compares single pixels. Pixel positions are window coordinates, while mouse
 * positions are mostly relative to the widget that gets them. A grab is a snapshot, so a new one
 * is taken after each change that should be visible.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include "platform/Controls.h"
#include "platform/Picture.h"
#include "platform/Testing.h"
#include "tests/platform/UiTestSupport.h"

using platform::Color;
using platform::RGB;
using platform::Window;
using testing::ElementsAre;
using ui_test::At;
using ui_test::Log;

namespace {

constexpr Color kWhite{255, 255, 255};
constexpr Color kBlack{0, 0, 0};
constexpr Color kRed{255, 0, 0};

// A white window for controls that the test adds itself.
class ControlTest : public testing::Test {
 protected:
  void SetUp() override {
    Log().clear();
    // The window has a plain white background and a fixed size, so any other color in a grab comes
    // from a control under test. The class name returned here is the handle for both creating and
    // closing the window.
    className_ = ui_test::RegisterScripted("wControls", {.layout = [](Window& w) {
                                             w.ApplyDesign({.Width = 300,
                                                            .Height = 200,
                                                            .HasBackColor = true,
                                                            .BackColor = {255, 255, 255},
                                                            .Resizeable = false});
                                           }});
    // The fixture keeps a plain pointer and does not own the window; it is valid until TearDown
    // closes it.
    w_ = &platform::ImplicitInstance(className_);
    platform::testing::Activate(*w_);
  }
  // Closing by class name makes the next test, which registers the same name, start with a new
  // window instead of this one.
  void TearDown() override { ui_test::CloseLeftovers({className_}); }

  template <class C>
  C& Add(const std::string& name, const typename C::Design& d) {
    // The control exists before its design is applied. The caller has to name C explicitly,
    // because it cannot be deduced from C::Design; in return the design can be written as a braced
    // list. The reference belongs to the window and must not be used after it closes.
    C& c = w_->_AddControl<C>(name);
    c.ApplyDesign(d);
    return c;
  }
  QImage Shot() { return ui_test::Grab(*w_); }

  std::string className_;
  Window* w_ = nullptr;
};

// Press inside, release wherever the test says: what MouseDown and MouseUp saw.
struct MouseLog {
  // One text per event in order of arrival, such as "down 10,20", so a single comparison checks
  // kind, position and order.
  std::vector<std::string> events;
  // The handlers capture this, so the log must outlive any mouse event sent to the control. The
  // accept flag becomes the result of MouseDown, which decides whether the control also receives
  // the release.
  void Bind(platform::RectControl& c, bool accept) {
    c.MouseDown = [this, accept](platform::RectControl&, int x, int y) {
      events.push_back("down " + std::to_string(x) + "," + std::to_string(y));
      return accept;
    };
    c.MouseUp = [this](platform::RectControl&, int x, int y) {
      events.push_back("up " + std::to_string(x) + "," + std::to_string(y));
    };
  }
};

TEST_F(ControlTest, AcceptedPressBringsTheReleaseToTheSameControlEvenOutsideIt) {
  auto& canvas =
      Add<platform::Canvas>("Canvas1", {.Left = 50, .Top = 40, .Width = 100, .Height = 80});
  auto& other =
      Add<platform::Rectangle>("Rectangle1", {.Left = 200, .Top = 40, .Width = 50, .Height = 50});
  MouseLog log, otherLog;
  log.Bind(canvas, true);
  otherLog.Bind(other, true);
  QWidget* cw = canvas.Widget();
  QTest::mousePress(cw, Qt::LeftButton, {}, QPoint(10, 20));
  // Positions are relative to the canvas and may be negative or beyond its size; MouseUp must
  // report them unclipped.
  QTest::mouseRelease(cw, Qt::LeftButton, {}, QPoint(-30, 150));  // left of and below it
  // This press is on the last pixel of the 100 by 80 canvas. The release that follows, at 170,20,
  // is 220,60 in the window and so lies within the rectangle, which spans 200 to 249 and 40 to 89.
  QTest::mousePress(cw, Qt::LeftButton, {}, QPoint(99, 79));
  // Released over the rectangle: still the canvas's release.
  QTest::mouseRelease(cw, Qt::LeftButton, {}, QPoint(170, 20));
  EXPECT_THAT(log.events, ElementsAre("down 10,20", "up -30,150", "down 99,79", "up 170,20"));
  EXPECT_TRUE(otherLog.events.empty());
}

TEST_F(ControlTest, RefusedPressBringsNoRelease) {
  auto& label = Add<platform::Label>(
      "stCaption", {.Left = 10, .Top = 10, .Width = 100, .Height = 20, .Text = "caption"});
  MouseLog log;
  log.Bind(label, false);
  // The click sends both a press and a release, so the missing "up" is due to the refusal.
  QTest::mouseClick(label.Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_THAT(log.events, ElementsAre("down 5,5"));

  auto& silent =
      Add<platform::Rectangle>("Rectangle2", {.Left = 10, .Top = 50, .Width = 50, .Height = 50});
  bool released = false;
  // Only MouseUp is set here, to show that a release handler alone does not make the control take
  // the press.
  silent.MouseUp = [&](platform::RectControl&, int, int) { released = true; };
  QTest::mouseClick(silent.Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(released);  // no MouseDown handler: the press is not taken
}

TEST_F(ControlTest, DoubleClickIsTwoPressReleasePairs) {
  auto& swatch =
      Add<platform::Rectangle>("Rectangle1", {.Left = 10, .Top = 10, .Width = 64, .Height = 32});
  MouseLog log;
  log.Bind(swatch, true);
  // Through the window, as the desktop delivers it: the second press comes as a double click.
  QTest::mouseDClick(w_->HostWidget()->windowHandle(), Qt::LeftButton, {},
                     swatch.Widget()->mapTo(w_->HostWidget(), QPoint(3, 4)));
  // The second press must arrive as an ordinary MouseDown; if double clicks were handled apart,
  // the third entry would be missing.
  EXPECT_THAT(log.events, ElementsAre("down 3,4", "up 3,4", "down 3,4", "up 3,4"));
}

TEST_F(ControlTest, PointerCrossingTheEdgeRaisesEnterAndExit) {
  auto& d = Add<platform::Label>(
      "StaticText1",
      {.Left = 100, .Top = 100, .Width = 12, .Height = 12, .Text = "D", .TextAlign = 1});
  std::vector<std::string> events;
  d.MouseEnter = [&](platform::RectControl&) { events.push_back("enter"); };
  d.MouseExit = [&](platform::RectControl&) { events.push_back("exit"); };
  QWindow* window = w_->HostWidget()->windowHandle();
  int timestamp = 1000;
  // The path starts outside, visits two points inside the label, which covers 100 to 111 both
  // ways, and leaves again. The second inside point must not raise another enter.
  for (QPoint p : {QPoint(20, 20), QPoint(105, 105), QPoint(107, 106), QPoint(250, 20)}) {
    // The points are meant for the content area but the events go to the host window, so they are
    // converted in case the content does not start at the host's origin.
    QPoint at = w_->ContentWidget()->mapTo(w_->HostWidget(), p);
    // Each event gets a later timestamp, as real pointer movement would have.
    qt_handleMouseEvent(window, at, window->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                        QEvent::MouseMove, {}, timestamp += 100);
    // Lets pending events run before the pointer moves on, so each step has its effect in turn.
    ui_test::Settle();
  }
  EXPECT_THAT(events, ElementsAre("enter", "exit"));
}

TEST_F(ControlTest, MouseCursorShowsTheChosenPointer) {
  auto& link = Add<platform::Label>(
      "StaticText4", {.Left = 10, .Top = 10, .Width = 100, .Height = 20, .Text = "link"});
  EXPECT_EQ(link.MouseCursor(), platform::Cursors::StandardPointer);
  link.SetMouseCursor(platform::Cursors::FingerPointer);
  EXPECT_EQ(link.Widget()->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(link.MouseCursor(), platform::Cursors::FingerPointer);
  // Going back to the standard pointer must show the arrow again, not keep the finger.
  link.SetMouseCursor(platform::Cursors::StandardPointer);
  EXPECT_EQ(link.Widget()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ControlTest, RectangleFillsAndDrawsEachEdgeInItsColor) {
  // The rectangle covers columns 10 to 49 and rows 20 to 49. Two border pixels belong to each
  // side, so the fill is left with columns 12 to 47 and rows 22 to 47.
  Add<platform::Rectangle>("Rectangle1", {.Left = 10,
                                          .Top = 20,
                                          .Width = 40,
                                          .Height = 30,
                                          .FillColor = kRed,
                                          .BorderWidth = 2,
                                          .TopLeftColor = RGB(0, 0, 255),
                                          .BottomRightColor = RGB(0, 160, 0)});
  QImage img = Shot();
  // Each edge is probed from one pixel outside to the first pixel of the fill, near the middle of
  // the side. The corners, where the two edge colors meet, are left out.
  struct Case {
    int x, y;
    Color expected;
  } cases[] = {
      {9, 30, kWhite},          {10, 30, RGB(0, 0, 255)}, {11, 30, RGB(0, 0, 255)}, {12, 30, kRed},
      {30, 20, RGB(0, 0, 255)}, {30, 21, RGB(0, 0, 255)}, {30, 22, kRed},           {47, 35, kRed},
      {48, 35, RGB(0, 160, 0)}, {49, 35, RGB(0, 160, 0)}, {50, 35, kWhite},         {30, 47, kRed},
      {30, 48, RGB(0, 160, 0)}, {30, 49, RGB(0, 160, 0)}, {30, 50, kWhite},
  };
  for (const Case& c : cases) EXPECT_EQ(At(img, c.x, c.y), c.expected) << c.x << "," << c.y;
  // Fill color changes show at once.
  w_->_ControlByName<platform::Rectangle>("Rectangle1").SetFillColor(RGB(255, 255, 0));
  // A new grab is needed, because img still holds the window as it was before the change.
  EXPECT_EQ(At(Shot(), 30, 35), RGB(255, 255, 0));
}

TEST_F(ControlTest, RectangleAtNegativePositionShowsOnlyItsVisiblePart) {
  // The right edge is at -56 + 101 = 45, so columns 42 to 44 are its 3-pixel border and 45 is
  // already window. The bottom, at -10 + 320 = 310, lies below the 200-pixel window.
  Add<platform::Rectangle>("Rectangle1", {.Left = -56,
                                          .Top = -10,
                                          .Width = 101,
                                          .Height = 320,
                                          .FillColor = RGB(255, 255, 102),
                                          .BorderWidth = 3});
  QImage img = Shot();
  // The top-left border is cut off with the hidden part, so the window's corner shows plain fill.
  EXPECT_EQ(At(img, 0, 0), RGB(255, 255, 102));
  EXPECT_EQ(At(img, 41, 100), RGB(255, 255, 102));
  // The design names no border color, so this also checks that the default is black.
  for (int x : {42, 43, 44}) EXPECT_EQ(At(img, x, 100), kBlack) << x;
  EXPECT_EQ(At(img, 45, 100), kWhite);
}

TEST_F(ControlTest, LaterControlsLieAboveEarlierOnes) {
  Add<platform::Rectangle>(
      "below",
      {.Left = 0, .Top = 0, .Width = 60, .Height = 60, .FillColor = kRed, .BorderWidth = 0});
  Add<platform::Rectangle>("above", {.Left = 30,
                                     .Top = 30,
                                     .Width = 60,
                                     .Height = 60,
                                     .FillColor = RGB(0, 0, 255),
                                     .BorderWidth = 0});
  QImage img = Shot();
  EXPECT_EQ(At(img, 10, 10), kRed);
  // The rectangles overlap from 30 to 59 both ways; at 45,45 the one added later has to win.
  EXPECT_EQ(At(img, 45, 45), RGB(0, 0, 255));
}

TEST_F(ControlTest, MainWindowFrameBarsEncloseTheCanvasArea) {
  struct Bar {
    int left, top, width, height;
  } bars[] = {{812, 8, 5, 605}, {7, 610, 810, 5}, {7, 5, 5, 610}, {7, 5, 810, 5}};
  // Applies a second design to the open window, since the fixture's 300 by 200 is too small for
  // these bars.
  w_->ApplyDesign({.Width = 895,
                   .Height = 685,
                   .HasBackColor = true,
                   .BackColor = {255, 255, 255},
                   .Resizeable = false});
  // Numbers the controls Rectangle21 to Rectangle24, so each gets a name of its own.
  int n = 21;
  for (const Bar& b : bars)
    Add<platform::Rectangle>(
        "Rectangle" + std::to_string(n++),
        {.Left = b.left, .Top = b.top, .Width = b.width, .Height = b.height, .FillColor = kBlack});
  QImage img = Shot();
  // Rows 10 and 609 are the first and last of the enclosed area, so a bar that is one pixel off
  // shows here. The bars leave columns 12 to 811 and rows 10 to 609 free, exactly 800 by 600.
  for (int y : {10, 300, 609}) {
    for (int x = 7; x <= 11; ++x) EXPECT_EQ(At(img, x, y), kBlack) << x << "," << y;
    for (int x = 812; x <= 816; ++x) EXPECT_EQ(At(img, x, y), kBlack) << x << "," << y;
    EXPECT_EQ(At(img, 12, y), kWhite);
    EXPECT_EQ(At(img, 811, y), kWhite);
  }
  // The same check for the top and bottom bars, again at both ends and in the middle.
  for (int x : {12, 400, 811}) {
    for (int y = 5; y <= 9; ++y) EXPECT_EQ(At(img, x, y), kBlack) << x << "," << y;
    for (int y = 610; y <= 614; ++y) EXPECT_EQ(At(img, x, y), kBlack) << x << "," << y;
    EXPECT_EQ(At(img, x, 10), kWhite);
    EXPECT_EQ(At(img, x, 609), kWhite);
  }
}

TEST_F(ControlTest, OvalIsAFilledCircleWithItsBorder) {
  auto& oval = Add<platform::Oval>("ovlCurrentColor", {.Left = 100,
                                                       .Top = 50,
                                                       .Width = 49,
                                                       .Height = 49,
                                                       .FillColor = kRed,
                                                       .BorderWidth = 2,
                                                       .BorderColor = kBlack});
  QImage img = Shot();
  // The oval spans 100 to 148 across and 50 to 98 down, which puts its centre pixel at 124,74.
  EXPECT_EQ(At(img, 124, 74), kRed);    // centre
  EXPECT_EQ(At(img, 124, 51), kBlack);  // top of the border
  EXPECT_EQ(At(img, 101, 74), kBlack);  // left of the border
  EXPECT_EQ(At(img, 124, 53), kRed);    // inside the border
  // The radius is 24.5, and this point is 23 pixels from the centre in both directions, about 32.5
  // away. It lies inside the bounding box but outside the circle, so the window must show through.
  EXPECT_EQ(At(img, 101, 51), kWhite);  // the corner lies outside the circle
  EXPECT_EQ(At(img, 147, 97), kWhite);
  oval.SetFillColor(RGB(250, 250, 250));
  EXPECT_EQ(oval.FillColor(), RGB(250, 250, 250));
  EXPECT_EQ(At(Shot(), 124, 74), RGB(250, 250, 250));
}

// Columns of the label's area that hold text pixels.
std::pair<int, int> InkColumns(const QImage& img, const QRect& area) {
  // Both stay at -1 when the area holds no dark pixel, and the caller has to check for that.
  int first = -1, last = -1;
  for (int x = area.left(); x <= area.right(); ++x)
    for (int y = area.top(); y <= area.bottom(); ++y)
      if (qGray(img.pixel(x, y)) < 128) {
        // Columns are scanned from left to right, so first is set once while last moves on with
        // each column that has ink.
        if (first < 0) first = x;
        last = x;
        // One dark pixel settles the column; the rest of it need not be read.
        break;
      }
  return {first, last};
}

TEST_F(ControlTest, LabelTextFollowsItsAlignment) {
  const QRect area(10, 10, 250, 20);
  // 0 is left, 1 centred and 2 right, as the checks below show.
  for (int align : {0, 1, 2}) {
    std::string name = "label" + std::to_string(align);
    auto& label = Add<platform::Label>(name, {.Left = 10,
                                              .Top = 10,
                                              .Width = 250,
                                              .Height = 20,
                                              .Text = "Page 1",
                                              .TextAlign = align,
                                              .TextFont = "Geneva",
                                              .TextSize = 18});
    auto [first, last] = InkColumns(Shot(), area);
    // This has to stop the test: with no text drawn, first would be -1 and the left-aligned check
    // would pass wrongly.
    ASSERT_GE(first, 0) << "no text drawn for alignment " << align;
    int middle = (first + last) / 2;
    if (align == 0) {
      EXPECT_LT(first, area.left() + 5);
    } else if (align == 1) {
      // The label covers columns 10 to 259, so the middle of the ink should be within 4 pixels of
      // column 134.
      EXPECT_NEAR(middle, area.center().x(), 4);
    } else {
      EXPECT_GT(last, area.right() - 5);
    }
    // The labels share one place, so each is hidden before the next is drawn; otherwise their ink
    // would mix in the next grab.
    label.SetVisible(false);
  }
}

TEST_F(ControlTest, LabelKeepsItsTextStyleAndColor) {
  auto& label = Add<platform::Label>("StaticText1", {.Left = 0,
                                                     .Top = 0,
                                                     .Width = 200,
                                                     .Height = 30,
                                                     .Text = "<b>Wide</b> & plain",
                                                     .TextFont = "Geneva",
                                                     .TextSize = 10,
                                                     .TextColor = RGB(0, 0, 255),
                                                     .Underline = true});
  // Angle brackets and the ampersand come back unchanged, neither parsed as markup nor taken as a
  // shortcut mark.
  EXPECT_EQ(label.Text(), "<b>Wide</b> & plain");
  QFont f = label.Widget()->font();
  // The design's font name is mapped to an installed family, and the size counts pixels, not
  // points.
  EXPECT_EQ(f.family(), QString("DejaVu Sans"));
  EXPECT_EQ(f.pixelSize(), 10);
  EXPECT_TRUE(f.underline());
  label.SetBold(true);
  EXPECT_TRUE(label.Bold());
  EXPECT_TRUE(label.Widget()->font().bold());
  // "System" stands for the application's own font. TextFont still gives back the name as set, and
  // the change of family must leave the size at 10 pixels.
  label.SetTextFont("System");
  EXPECT_EQ(label.TextFont(), "System");
  EXPECT_EQ(label.Widget()->font().family(), QApplication::font().family());
  EXPECT_EQ(label.Widget()->font().pixelSize(), 10);
  // Markup shows as typed: the text is never taken for rich text.
  EXPECT_EQ(static_cast<QLabel*>(label.Widget())->textFormat(), Qt::PlainText);
  QImage img = Shot();
  // Smoothed text has many mixed shades, so the search asks for one clearly blue pixel anywhere in
  // the label instead of an exact color at a fixed point.
  bool blue = false;
  for (int x = 0; x < 200 && !blue; ++x)
    for (int y = 0; y < 30 && !blue; ++y)
      blue = qBlue(img.pixel(x, y)) > 200 && qRed(img.pixel(x, y)) < 60;
  EXPECT_TRUE(blue);
}

TEST_F(ControlTest, TextSizeSetBeforeTheDesignIsKept) {
  // Add is not used here because it applies the design at once, leaving no moment to set the size
  // first.
  auto& label = w_->_AddControl<platform::Label>("stPage");
  label.SetTextSize(18);
  // This design gives no TextSize, so applying it must not put a default in place of the 18 set
  // before.
  label.ApplyDesign({.Left = 12, .Top = 620, .Width = 250, .Height = 20, .Text = "Page x of .."});
  EXPECT_EQ(label.TextSize(), 18);
  EXPECT_EQ(label.Widget()->font().pixelSize(), 18);
}

TEST_F(ControlTest, BevelButtonActsOnClickAndNeverTakesFocus) {
  auto& button = Add<platform::BevelButton>("bbNext", {.Left = 75,
                                                       .Top = 146,
                                                       .Width = 50,
                                                       .Height = 22,
                                                       .Caption = ">",
                                                       .TextFont = "Geneva",
                                                       .TextSize = 18});
  int actions = 0;
  button.Action = [&](platform::BevelButton& b) {
    // The handler is passed the very control that was clicked, not a copy.
    EXPECT_EQ(&b, &button);
    ++actions;
  };
  QTest::mouseClick(button.Widget(), Qt::LeftButton);
  EXPECT_EQ(actions, 1);
  // A click must not pull the keyboard focus away from where the user is typing.
  EXPECT_EQ(button.Widget()->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(button.Caption(), ">");
  // Pressed inside, released outside: no click.
  QTest::mousePress(button.Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  // The button is only 50 pixels wide, so x = 200 is well outside it, and the count must stay at
  // 1.
  QTest::mouseRelease(button.Widget(), Qt::LeftButton, {}, QPoint(200, 5));
  EXPECT_EQ(actions, 1);
}

TEST_F(ControlTest, CheckBoxRaisesActionWheneverItsValueChanges) {
  auto& box = Add<platform::CheckBox>(
      "CheckBox1", {.Left = 122, .Top = 19, .Width = 100, .Height = 20, .Caption = "Sound"});
  std::vector<bool> seen;
  box.Action = [&](platform::CheckBox& b) { seen.push_back(b.Value()); };
  // A change made by code raises Action just as a click does, so a handler that sets the value
  // itself would be called again.
  box.SetValue(true);
  box.SetValue(true);  // no change, no Action
  QTest::mouseClick(box.Widget(), Qt::LeftButton, {}, QPoint(8, 10));
  box.SetValue(true);
  // The box starts unchecked: the first SetValue gives true, the repeated one nothing, the click
  // false, and the last SetValue true.
  EXPECT_THAT(seen, ElementsAre(true, false, true));
  EXPECT_EQ(box.Caption(), "Sound");
}

TEST_F(ControlTest, TextAreaGivesBackItsTextAsSetAndShowsEachLine) {
  auto& area = Add<platform::TextArea>("EditField1", {.Left = 20,
                                                      .Top = 8,
                                                      .Width = 250,
                                                      .Height = 150,
                                                      .ReadOnly = true,
                                                      .ScrollbarVertical = true,
                                                      .ScrollbarHorizontal = false});
  // Holds the three line endings CR LF, CR and LF, and a two-byte UTF-8 character in the last
  // line.
  const std::string text = "First line\r\nSecond\rThird\nCaf\xC3\xA9";
  area.SetText(text);
  // The text must come back byte for byte, although the Qt editor stores lines as blocks and does
  // not keep which line ending was used.
  EXPECT_EQ(area.Text(), text);
  auto* edit = static_cast<QPlainTextEdit*>(area.Widget());
  EXPECT_TRUE(edit->isReadOnly());
  // Three line breaks make four blocks; CR LF counting as two would give five.
  EXPECT_EQ(edit->document()->blockCount(), 4);
  EXPECT_EQ(edit->document()->findBlockByNumber(3).text(), QString::fromUtf8("Caf\xC3\xA9"));
  EXPECT_EQ(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  // Bytes that are not UTF-8 still show, one character each.
  area.SetText("na\xEFve");
  // The byte EF would begin a three-byte UTF-8 character, but the "v" after it cannot continue
  // one. The text is therefore shown as Latin-1, while Text() still returns the original bytes.
  EXPECT_EQ(area.Text(), "na\xEFve");
  EXPECT_EQ(edit->toPlainText(), QString::fromLatin1("na\xEFve"));
}

TEST_F(ControlTest, CanvasDrawsItsBackdropThenPaintThenTheLayerUntilRefresh) {
  auto& canvas =
      Add<platform::Canvas>("Canvas1", {.Left = 10, .Top = 10, .Width = 100, .Height = 80});
  platform::PicturePtr red = platform::Picture::New(40, 30, 32);
  ASSERT_TRUE(red);
  // Fills the picture before it is handed over; the canvas and the test then share the same
  // object, which the end of the test relies on.
  red->Image().fill(QColor(255, 0, 0));
  canvas.SetBackdrop(red);
  EXPECT_EQ(canvas.Backdrop(), red);
  QImage img = Shot();
  // The 40 by 30 picture starts at the canvas corner 10,10 and so covers columns 10 to 49 and rows
  // 10 to 39 of the window.
  EXPECT_EQ(At(img, 10, 10), kRed);
  EXPECT_EQ(At(img, 49, 39), kRed);
  EXPECT_EQ(At(img, 50, 40), kWhite);  // natural size, not stretched

  // Paint draws over the backdrop through the canvas's own Graphics.
  platform::PicturePtr blue = platform::Picture::New(10, 10, 32);
  blue->Image().fill(QColor(0, 0, 255));
  int paints = 0;
  canvas.Paint = [&](platform::Canvas& c, platform::Graphics& g) {
    ++paints;
    // The Graphics passed in spans the full canvas, not just the backdrop's 40 pixels.
    EXPECT_EQ(g.Width(), 100);
    // Inside Paint, the canvas's own Graphics has to reach the same picture as g; programs may use
    // either one.
    c.Graphics().DrawPicture(blue, 0, 0);
  };
  canvas.Refresh();
  img = Shot();
  // Only a lower bound is checked, since a refresh followed by a grab may paint more than once.
  EXPECT_GT(paints, 0);
  // The blue picture covers window columns and rows 10 to 19, so 15,15 is blue while 25,25 still
  // shows the backdrop.
  EXPECT_EQ(At(img, 15, 15), RGB(0, 0, 255));
  EXPECT_EQ(At(img, 25, 25), kRed);

  // Outside Paint, drawing lands on a layer that lasts until the next Refresh.
  canvas.Paint = nullptr;
  // Position 50,50 on the canvas is 60,60 in the window. That is beyond the backdrop, so the layer
  // is what colors 65,65, and white returns once Refresh drops it.
  canvas.Graphics().DrawPicture(blue, 50, 50);
  img = Shot();
  EXPECT_EQ(At(img, 65, 65), RGB(0, 0, 255));
  canvas.Refresh();
  img = Shot();
  EXPECT_EQ(At(img, 65, 65), kWhite);
  EXPECT_EQ(At(img, 15, 15), kRed);  // the Paint drawing is gone with its handler

  // Changes to the shared backdrop show at the next repaint.
  red->Image().fill(QColor(0, 255, 0));
  // The canvas is not told that the picture changed, so a repaint has to be asked for.
  canvas.Refresh();
  EXPECT_EQ(At(Shot(), 20, 20), RGB(0, 255, 0));
}

TEST_F(ControlTest, CanvasWithoutBackdropOrPaintShowsTheWindowBackground) {
  Add<platform::Canvas>("Canvas1", {.Left = 0, .Top = 1, .Width = 100, .Height = 80});
  // A canvas with nothing to draw is transparent, so the window's white shows instead of a fill of
  // its own.
  EXPECT_EQ(At(Shot(), 50, 40), kWhite);
}

TEST_F(ControlTest, GraphicsKeptPastItsPaintEventDrawsNothing) {
  auto& canvas = Add<platform::Canvas>("Canvas1", {.Left = 0, .Top = 0, .Width = 50, .Height = 50});
  platform::Graphics kept;
  // Copies the Graphics out of the handler, so the copy outlives the paint event it was made for.
  canvas.Paint = [&](platform::Canvas&, platform::Graphics& g) { kept = g; };
  canvas.Refresh();
  // The grab makes sure that the paint has happened; without it kept could still be empty.
  Shot();
  // The copy still counts as set after the event, so a caller cannot tell from this check that
  // drawing with it has no effect.
  ASSERT_TRUE(kept);
  platform::PicturePtr pic = platform::Picture::New(10, 10, 32);
  kept.DrawPicture(pic, 0, 0);  // must neither crash nor draw
  canvas.Paint = nullptr;
  // Paint was cleared first, so the handler cannot run again, and a mark in this new grab could
  // only come from the late DrawPicture.
  EXPECT_EQ(At(Shot(), 5, 5), kWhite);
}

}  // namespace
