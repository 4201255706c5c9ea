/*
 * Implements a static label and an editable text area on top of Qt widgets. Each widget subclass
 * holds the program's own string and style, which the getters return and from which Qt's font,
 * palette and contents are rebuilt after a change. Attach has to come first, because the other
 * methods reach the widget through an unchecked cast. ApplyDesign then sets everything in one pass
 * and ends with the text and the placement.
 */
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextOption>

#include "platform/ControlWidget.h"
#include "platform/Controls.h"
#include "platform/Fonts.h"

namespace platform {

namespace {

// Maps 1 to centred, 2 to right and any other value to left, always at the top. The numbering
// differs from the text area's, where 2 is centred and 3 is right.
Qt::Alignment LabelAlignment(int textAlign) {
  switch (textAlign) {
    case 1:
      return Qt::AlignHCenter | Qt::AlignTop;
    case 2:
      return Qt::AlignRight | Qt::AlignTop;
    default:
      return Qt::AlignLeft | Qt::AlignTop;
  }
}

// The texts and style as the program gave them; Qt's copies are derived from these.
class LabelWidget : public QLabel {
 public:
  LabelWidget() {
    setTextFormat(Qt::PlainText);  // a label never turns its text into markup
    setFocusPolicy(Qt::NoFocus);
    setMargin(0);
    setIndent(0);
  }
  std::string text;
  TextStyle style;
  Color color;

  // Pushes style and color into Qt. Code that changes either field has to call this afterwards, or
  // the label keeps its old look.
  void ApplyStyle() {
    setFont(MakeFont(style));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, ToQColor(color));
    setPalette(pal);
  }
};

class TextAreaWidget : public QPlainTextEdit {
 public:
  TextAreaWidget() { setFocusPolicy(Qt::ClickFocus); }
  std::string text;  // as given: returned while the user has not edited it
  TextStyle style;
};

// The cast is unchecked: it holds only for a control whose Attach created a LabelWidget.
LabelWidget* L(const RectControl& c) {
  return static_cast<LabelWidget*>(c.Widget());
}
TextAreaWidget* T(const RectControl& c) {
  return static_cast<TextAreaWidget*>(c.Widget());
}

}  // namespace

void Label::Attach() {
  SetWidget(new LabelWidget);
}

void Label::ApplyDesign(const Design& d) {
  LabelWidget* w = L(*this);
  w->style.Font = d.TextFont;
  if (d.TextSize > 0) w->style.Size = d.TextSize;  // 0: keep the size set before the design
  w->style.Bold = d.Bold;
  w->style.Italic = d.Italic;
  w->style.Underline = d.Underline;
  w->color = d.TextColor;
  TextUnit = d.TextUnit;
  w->setAlignment(LabelAlignment(d.TextAlign));
  w->setWordWrap(d.Multiline);
  w->setTextInteractionFlags(d.Selectable ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
  w->ApplyStyle();
  SetText(d.Text);
  Place(d.Left, d.Top, d.Width, d.Height, d.Visible, d.Enabled);
}

std::string Label::Text() const {
  return L(*this)->text;
}
void Label::SetText(const std::string& text) {
  L(*this)->text = text;
  L(*this)->setText(ToQString(text));
}

std::string Label::TextFont() const {
  return L(*this)->style.Font;
}
void Label::SetTextFont(const std::string& font) {
  L(*this)->style.Font = font;
  L(*this)->ApplyStyle();
}

int Label::TextSize() const {
  return L(*this)->style.Size;
}
void Label::SetTextSize(int size) {
  // Stored as given, zero included, whereas ApplyDesign skips sizes of 0 or less.
  L(*this)->style.Size = size;
  L(*this)->ApplyStyle();
}

bool Label::Bold() const {
  return L(*this)->style.Bold;
}
void Label::SetBold(bool bold) {
  L(*this)->style.Bold = bold;
  L(*this)->ApplyStyle();
}

Color Label::TextColor() const {
  return L(*this)->color;
}
void Label::SetTextColor(Color color) {
  L(*this)->color = color;
  L(*this)->ApplyStyle();
}

void TextArea::Attach() {
  SetWidget(new TextAreaWidget);
}

void TextArea::ApplyDesign(const Design& d) {
  TextAreaWidget* w = T(*this);
  w->style.Font = d.TextFont;
  // A size of 0 or less leaves the current one in place, as for labels.
  if (d.TextSize > 0) w->style.Size = d.TextSize;
  w->style.Bold = d.Bold;
  w->style.Italic = d.Italic;
  w->style.Underline = d.Underline;
  w->setFont(MakeFont(w->style));
  QPalette pal = w->palette();
  pal.setColor(QPalette::Text, ToQColor(d.TextColor));
  pal.setColor(QPalette::Base, ToQColor(d.BackColor));
  w->setPalette(pal);
  w->setReadOnly(d.ReadOnly);
  // Comes after setReadOnly, which chooses interaction flags of its own. A read-only area can thus
  // still be selected from by mouse and keyboard.
  w->setTextInteractionFlags(d.ReadOnly ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                        : Qt::TextEditorInteraction);
  w->setVerticalScrollBarPolicy(d.ScrollbarVertical ? Qt::ScrollBarAlwaysOn
                                                    : Qt::ScrollBarAlwaysOff);
  w->setHorizontalScrollBarPolicy(d.ScrollbarHorizontal ? Qt::ScrollBarAsNeeded
                                                        : Qt::ScrollBarAlwaysOff);
  // Wrapping and horizontal scrolling exclude each other: with the scrollbar allowed, long lines
  // run on; without it, they wrap at the widget's width.
  w->setLineWrapMode(d.ScrollbarHorizontal ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
  w->setFrameShape(d.Border ? QFrame::StyledPanel : QFrame::NoFrame);
  // Inverted on purpose of meaning: when tabs are accepted, the Tab key types a tab instead of
  // moving the focus.
  w->setTabChangesFocus(!d.AcceptTabs);
  // Alignment: 0 the default (left), 1 left, 2 centred, 3 right.
  QTextOption option = w->document()->defaultTextOption();
  option.setAlignment(d.Alignment == 2   ? Qt::AlignHCenter
                      : d.Alignment == 3 ? Qt::AlignRight
                                         : Qt::AlignLeft);
  // defaultTextOption returned a copy, so the alignment takes effect only once it is written back.
  w->document()->setDefaultTextOption(option);
  SetText(d.Text);
  Place(d.Left, d.Top, d.Width, d.Height, d.Visible, d.Enabled);
}

std::string TextArea::Text() const {
  TextAreaWidget* w = T(*this);
  // Qt normalises line ends, so an unedited text comes from the stored string: "a\r\nb" is
  // returned intact, but after an edit its lines are joined by "\n" alone.
  if (!w->document()->isModified()) return w->text;
  return ToStdString(w->toPlainText());
}

void TextArea::SetText(const std::string& text) {
  TextAreaWidget* w = T(*this);
  w->text = text;
  w->setPlainText(ToQString(text));
  // Marks the new contents as unedited, the state Text checks before it returns the stored string.
  w->document()->setModified(false);
  w->verticalScrollBar()->setValue(0);
}

std::string TextArea::TextFont() const {
  return T(*this)->style.Font;
}
void TextArea::SetTextFont(const std::string& font) {
  T(*this)->style.Font = font;
  // Only the font depends on style here; the colours live in the palette that ApplyDesign set and
  // stay as they are.
  T(*this)->setFont(MakeFont(T(*this)->style));
}

int TextArea::TextSize() const {
  return T(*this)->style.Size;
}
void TextArea::SetTextSize(int size) {
  T(*this)->style.Size = size;
  T(*this)->setFont(MakeFont(T(*this)->style));
}

}  // namespace platform
