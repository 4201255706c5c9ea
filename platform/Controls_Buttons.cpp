/*
 * Backs the button-like controls with Qt widgets that also hold the caption and text style as the
 * program gave them, so the controls keep no second copy. Attach makes the widget and ties its
 * signal to Action; ApplyDesign and the accessors work straight on that widget, so Attach must
 * come first.
 */
#include <QCheckBox>
#include <QPushButton>

#include "platform/ControlWidget.h"
#include "platform/Controls.h"
#include "platform/Fonts.h"

namespace platform {

namespace {

// A button's caption and style as the program gave them.
template <class Base>
class ButtonWidget : public Base {
 public:
  std::string caption;
  TextStyle style;

  void SetCaption(const std::string& text) {
    caption = text;
    // '&' would mark a mnemonic; captions show it as typed.
    QString shown = ToQString(text);
    // Qt shows a doubled ampersand as one: "Cut & Paste" is handed over as "Cut && Paste", while
    // the stored caption keeps the single one.
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    this->setText(shown);
  }
  // A change to the style shows only after this call.
  void ApplyStyle() { this->setFont(MakeFont(style)); }
};

using BevelWidget = ButtonWidget<QPushButton>;
using PushWidget = ButtonWidget<QPushButton>;
using CheckWidget = ButtonWidget<QCheckBox>;

BevelWidget* B(const RectControl& c) {
  return static_cast<BevelWidget*>(c.Widget());
}
CheckWidget* C(const RectControl& c) {
  return static_cast<CheckWidget*>(c.Widget());
}

// A design size of 0 or less keeps the size already set: after SetTextSize(14), a design with 0
// stays at 14 and one with 12 gives 12.
template <class D>
TextStyle StyleOf(const D& d, int keptSize) {
  return TextStyle{.Font = d.TextFont,
                   .Size = d.TextSize > 0 ? d.TextSize : keptSize,
                   .Bold = d.Bold,
                   .Italic = d.Italic,
                   .Underline = d.Underline};
}

}  // namespace

void BevelButton::Attach() {
  auto* w = new BevelWidget;
  w->setFocusPolicy(Qt::NoFocus);  // keys go on to the window
  w->setAutoDefault(false);
  SetWidget(w);
  // Action is looked up at each click, so it may be assigned or replaced after Attach.
  QObject::connect(w, &QPushButton::clicked, [this] {
    if (Action) RunHandler([this] { Action(*this); });
  });
}

void BevelButton::ApplyDesign(const Design& d) {
  BevelWidget* w = B(*this);
  w->style = StyleOf(d, w->style.Size);
  TextUnit = d.TextUnit;
  w->ApplyStyle();
  // Starting from the current palette keeps the roles not set here; without HasBackColor the
  // button color stays as it was.
  QPalette pal = w->palette();
  pal.setColor(QPalette::ButtonText, ToQColor(d.TextColor));
  if (d.HasBackColor) pal.setColor(QPalette::Button, ToQColor(d.BackColor));
  w->setPalette(pal);
  w->SetCaption(d.Caption);
  Place(d.Left, d.Top, d.Width, d.Height, d.Visible, d.Enabled);
}

std::string BevelButton::Caption() const {
  return B(*this)->caption;
}
void BevelButton::SetCaption(const std::string& caption) {
  B(*this)->SetCaption(caption);
}
std::string BevelButton::TextFont() const {
  return B(*this)->style.Font;
}
void BevelButton::SetTextFont(const std::string& font) {
  B(*this)->style.Font = font;
  B(*this)->ApplyStyle();
}
int BevelButton::TextSize() const {
  return B(*this)->style.Size;
}
void BevelButton::SetTextSize(int size) {
  B(*this)->style.Size = size;
  B(*this)->ApplyStyle();
}

void PushButton::Attach() {
  auto* w = new PushWidget;
  w->setFocusPolicy(Qt::StrongFocus);
  w->setAutoDefault(false);
  SetWidget(w);
  QObject::connect(w, &QPushButton::clicked, [this] {
    if (Action) RunHandler([this] { Action(*this); });
  });
}

void PushButton::ApplyDesign(const Design& d) {
  auto* w = static_cast<PushWidget*>(Widget());
  w->style = StyleOf(d, w->style.Size);
  TextUnit = d.TextUnit;
  w->ApplyStyle();
  w->setDefault(d.Default);
  // The window presses these on Return or Enter (Default) and Escape (Cancel).
  w->setProperty("tintamarCancel", d.Cancel);
  w->SetCaption(d.Caption);
  Place(d.Left, d.Top, d.Width, d.Height, d.Visible, d.Enabled);
}

std::string PushButton::Caption() const {
  return static_cast<PushWidget*>(Widget())->caption;
}
void PushButton::SetTextSize(int size) {
  auto* w = static_cast<PushWidget*>(Widget());
  w->style.Size = size;
  w->ApplyStyle();
}

void CheckBox::Attach() {
  auto* w = new CheckWidget;
  w->setFocusPolicy(Qt::StrongFocus);
  SetWidget(w);
  // Unlike clicked, toggled also fires when setChecked changes the state, which is how SetValue
  // raises Action.
  QObject::connect(w, &QCheckBox::toggled, [this](bool) {
    if (Action) RunHandler([this] { Action(*this); });
  });
}

void CheckBox::ApplyDesign(const Design& d) {
  CheckWidget* w = C(*this);
  w->style = StyleOf(d, w->style.Size);
  TextUnit = d.TextUnit;
  w->ApplyStyle();
  w->SetCaption(d.Caption);
  // On an unchecked box, true raises Action if one is set, before Place has run; false raises
  // nothing.
  SetValue(d.Value);
  Place(d.Left, d.Top, d.Width, d.Height, d.Visible, d.Enabled);
}

std::string CheckBox::Caption() const {
  return C(*this)->caption;
}
bool CheckBox::Value() const {
  return C(*this)->isChecked();
}
// setChecked signals only a real change, so setting the present value inside Action does not run
// it again; setting the opposite one does, nested in the first call.
void CheckBox::SetValue(bool value) {
  C(*this)->setChecked(value);
}
void CheckBox::SetTextFont(const std::string& font) {
  C(*this)->style.Font = font;
  C(*this)->ApplyStyle();
}
void CheckBox::SetTextSize(int size) {
  C(*this)->style.Size = size;
  C(*this)->ApplyStyle();
}

}  // namespace platform
