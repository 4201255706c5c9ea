#pragma once

#include <functional>
#include <string>

#include "platform/Color.h"
#include "platform/Control.h"
#include "platform/Picture.h"

class QWidget;

namespace platform {

enum class Cursor { StandardPointer, FingerPointer };
namespace Cursors {
constexpr Cursor StandardPointer = Cursor::StandardPointer;
constexpr Cursor FingerPointer = Cursor::FingerPointer;
}  // namespace Cursors

// A control with a place on the window's content area, in content coordinates
// (the menu bar lies above the content area, never over it).
//
// Mouse events, for every RectControl: a press calls MouseDown (x, y in the control's
// coordinates); when it returns true, the release of that press calls MouseUp on the same
// control, with coordinates that may lie outside it (even negative). MouseEnter and
// MouseExit come when the pointer crosses the control's edge. Handlers left empty are
// not called; a press without a MouseDown handler is not accepted.
class RectControl : public Control {
 public:
  ~RectControl() override;

  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  bool Visible() const;
  void SetVisible(bool visible);
  bool Enabled() const;
  void SetEnabled(bool enabled);

  // Repaints the whole control before the next frame; Paint handlers run then.
  void Refresh(bool eraseBackground = true);
  // The cursor shown while the pointer is over this control.
  void SetMouseCursor(Cursor cursor);
  Cursor MouseCursor() const;

  std::function<bool(RectControl&, int x, int y)> MouseDown;
  std::function<void(RectControl&, int x, int y)> MouseUp;
  std::function<void(RectControl&)> MouseEnter;
  std::function<void(RectControl&)> MouseExit;

  // The Qt widget behind the control, for the platform and tests.
  QWidget* Widget() const;

 protected:
  RectControl();
  void SetWidget(QWidget* widget);  // the window's content area owns it
  void Place(int left, int top, int width, int height, bool visible, bool enabled);

 private:
  QWidget* widget_ = nullptr;
  Cursor cursor_ = Cursor::StandardPointer;
};

// Font names are the design's: "Geneva" and "System" map to the nearest installed fonts
// (a clear sans and the desktop's UI font). Sizes are in pixels, so designs keep their
// proportions whatever the screen's resolution.
struct TextStyle {
  std::string Font = "System";
  int Size = 0;  // 0: the platform's default size
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
};

class Canvas : public RectControl {
 public:
  struct Design {
    int Left = 0, Top = 0, Width = 100, Height = 100;
    bool EraseBackground = true;
    bool DoubleBuffer = false;
    bool AcceptFocus = false;
    bool AcceptTabs = false;
    bool UseFocusRing = true;
    bool Visible = true, Enabled = true;
    int TabIndex = 0;
  };
  void ApplyDesign(const Design& d);

  // Drawn as the canvas's background at (0, 0), natural size, before Paint. Shared, not
  // copied: changes to the picture show at the next repaint.
  PicturePtr Backdrop() const;
  void SetBackdrop(PicturePtr pic);

  // The canvas's drawing surface. Inside Paint it draws on the frame being painted;
  // elsewhere it draws on a layer over the backdrop that shows until the next Refresh.
  platform::Graphics Graphics();

  std::function<void(Canvas&, platform::Graphics&)> Paint;

 private:
  void Attach() override;
  friend class CanvasWidget;
  PicturePtr backdrop_;
};

class Label : public RectControl {
 public:
  struct Design {
    int Left = 0, Top = 0, Width = 100, Height = 20;
    std::string Text{};
    int TextAlign = 0;  // 0 left, 1 centred, 2 right
    std::string TextFont = "System";
    int TextSize = 0;
    int TextUnit = 0;
    Color TextColor{};
    bool Bold = false, Italic = false, Underline = false;
    bool Multiline = false;
    bool Selectable = false;
    bool Transparent = false;
    bool Visible = true, Enabled = true;
    int TabIndex = 0;
  };
  void ApplyDesign(const Design& d);

  std::string Text() const;
  void SetText(const std::string& text);
  std::string TextFont() const;
  void SetTextFont(const std::string& font);
  int TextSize() const;
  void SetTextSize(int size);
  int TextUnit = 0;  // recorded; sizes are always pixels here
  bool Bold() const;
  void SetBold(bool bold);
  Color TextColor() const;
  void SetTextColor(Color color);

 private:
  void Attach() override;
};

class Rectangle : public RectControl {
 public:
  struct Design {
    int Left = 0, Top = 0, Width = 100, Height = 100;
    Color FillColor{255, 255, 255};
    int BorderWidth = 1;
    Color TopLeftColor{};
    Color BottomRightColor{};
    bool Visible = true, Enabled = true;
    int TabIndex = 0;
  };
  void ApplyDesign(const Design& d);

  Color FillColor() const;
  void SetFillColor(Color color);

 private:
  void Attach() override;
  friend class ShapeWidget;
  Design design_;
};

class Oval : public RectControl {
 public:
  struct Design {
    int Left = 0, Top = 0, Width = 100, Height = 100;
    Color FillColor{255, 255, 255};
    int BorderWidth = 1;
    Color BorderColor{};
    bool Visible = true, Enabled = true;
    int TabIndex = 0;
  };
  void ApplyDesign(const Design& d);

  Color FillColor() const;
  void SetFillColor(Color color);

 private:
  void Attach() override;
  friend class ShapeWidget;
  Design design_;
};

// A button that never takes keyboard focus, so keys reach the window.
class BevelButton : public RectControl {
 public:
  struct Design {
    int Left = 0, Top = 0, Width = 80, Height = 22;
    std::string Caption{};
    std::string TextFont = "System";
    int TextSize = 0;
    int TextUnit = 0;
    Color TextColor{};
    bool Bold = false, Italic = false, Underline = false;
    bool HasBackColor = false;
    Color BackColor{};
    int Bevel = 0, ButtonType = 0, CaptionAlign = 3, CaptionPlacement = 1, CaptionDelta = 0;
    bool AcceptFocus = false;
    bool Visible = true, Enabled = true;
    int TabIndex = 0;
  };
  void ApplyDesign(const Design& d);

  std::string Caption() const;
  void SetCaption(const std::string& caption);
  std::string TextFont() const;
  void SetTextFont(const std::string& font);
  int TextSize() const;
  void SetTextSize(int size);
  int TextUnit = 0;

  // A click: press and release inside the button.
  std::function<void(BevelButton&)> Action;

 private:
  void Attach() override;
};

class PushButton : public RectControl {
 public:
  struct Design {
    int Left = 0, Top = 0, Width = 80, Height = 20;
    std::string Caption{};
    bool Default = false;  // Return and Enter press it
    bool Cancel = false;   // Escape presses it
    std::string TextFont = "System";
    int TextSize = 0;
    int TextUnit = 0;
    bool Bold = false, Italic = false, Underline = false;
    bool Visible = true, Enabled = true;
    int TabIndex = 0;
  };
  void ApplyDesign(const Design& d);

  std::string Caption() const;
  void SetTextSize(int size);
  int TextUnit = 0;

  std::function<void(PushButton&)> Action;

 private:
  void Attach() override;
};

class CheckBox : public RectControl {
 public:
  struct Design {
    int Left = 0, Top = 0, Width = 100, Height = 20;
    std::string Caption{};
    std::string TextFont = "System";
    int TextSize = 0;
    int TextUnit = 0;
    bool Value = false;
    bool Bold = false, Italic = false, Underline = false;
    bool Visible = true, Enabled = true;
    int TabIndex = 0;
  };
  void ApplyDesign(const Design& d);

  std::string Caption() const;
  bool Value() const;
  // Raises Action when the value changes, whether the user or the program changed it.
  void SetValue(bool value);
  void SetTextFont(const std::string& font);
  void SetTextSize(int size);
  int TextUnit = 0;

  std::function<void(CheckBox&)> Action;

 private:
  void Attach() override;
};

// Multi-line text; read-only areas still scroll and select.
class TextArea : public RectControl {
 public:
  struct Design {
    int Left = 0, Top = 0, Width = 200, Height = 100;
    std::string Text{};
    Color TextColor{};
    int Alignment = 0;
    std::string TextFont = "System";
    int TextSize = 0;
    bool Bold = false, Italic = false, Underline = false;
    bool ReadOnly = false;
    bool Styled = true;
    bool Multiline = true;
    bool ScrollbarVertical = true, ScrollbarHorizontal = false;
    bool Border = true;
    bool UseFocusRing = true;
    bool AcceptTabs = false;
    int LimitText = 0;
    Color BackColor{255, 255, 255};
    bool Visible = true, Enabled = true;
    int TabIndex = 0;
  };
  void ApplyDesign(const Design& d);

  // Plain text in and out; line ends are kept as given.
  std::string Text() const;
  void SetText(const std::string& text);
  std::string TextFont() const;
  void SetTextFont(const std::string& font);
  int TextSize() const;
  void SetTextSize(int size);

 private:
  void Attach() override;
};

}  // namespace platform
