// Declarative description of a window and its controls, in twips.
//
// Each window class of the program builds one FormLayout; the platform turns it
// into a real window (Win32) or a simulated one. Positions of controls are
// relative to the client area or, for a control inside a frame, to the frame.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/types.h"

namespace quelby {

enum class ControlKind {
  Button,         // push button; back colour settable
  PictureButton,  // push button showing an image, no caption
  Label,
  TextBox,        // single-line edit
  PasswordBox,    // single-line edit showing a mask character
  MultiLineText,  // multi-line edit
  ComboBox,       // drop-down combo with an editable text part
  ListBox,
  CheckBox,
  Frame,          // a group; may have a caption and a border
  Picture,        // picture area (image, drawing surface or both)
  Line,           // a straight line from (left, top) to (left + width, top + height)
  Timer,          // no window: interval in `interval`, running while `enabled`
};

// A push button, with a caption or a picture.
inline bool isButtonKind(ControlKind kind) {
  return kind == ControlKind::Button || kind == ControlKind::PictureButton;
}

// A control the user presses, types into or picks from.
inline bool isInputKind(ControlKind kind) {
  switch (kind) {
    case ControlKind::Button:
    case ControlKind::PictureButton:
    case ControlKind::TextBox:
    case ControlKind::PasswordBox:
    case ControlKind::MultiLineText:
    case ControlKind::ComboBox:
    case ControlKind::ListBox:
    case ControlKind::CheckBox:
      return true;
    default:
      return false;
  }
}

enum class Align { Left, Center, Right };

struct FontLayout {
  std::string face = "MS Sans Serif";
  double points = 8.25;
  bool bold = false;
  bool underline = false;
  friend bool operator==(const FontLayout&, const FontLayout&) = default;
};

struct ControlLayout {
  std::string name;
  int index = -1;  // position in a control array, or -1 for a single control
  ControlKind kind = ControlKind::Label;
  int left = 0, top = 0, width = 0, height = 0;  // twips
  std::string parent;                            // name of the containing frame; empty: client area
  int parentIndex = -1;
  std::string text;  // caption or text at creation
  std::string tooltip;
  FontLayout font;
  Color backColor = kColorDefault;
  Color foreColor = kColorDefault;
  bool visible = true;
  bool enabled = true;
  bool wordWrap = false;
  bool border = false;     // frames and pictures: draw a border (pictures: sunken)
  bool isDefault = false;  // buttons: pressed by Enter
  bool isCancel = false;   // buttons: pressed by Esc
  Align align = Align::Left;
  int lineWidth = 1;  // lines: pen width in pixels
  std::string image;  // resource name of an icon or picture ("icon.main", ...)
  std::vector<std::string> items;  // combo and list boxes
  int interval = 0;                // timers: milliseconds
  // Made with the form's window, before its other controls, so that the
  // window's first step (Window::onFirstControls) can use it.
  bool madeFirst = false;
};

// A control of `kind` at (left, top), width x height twips, with its text
// and, for a control inside a frame, the frame's name.
inline ControlLayout makeControl(std::string name, ControlKind kind, int left, int top, int width, int height,
                               std::string text = {}, std::string parent = {}) {
  ControlLayout c;
  c.name = std::move(name);
  c.kind = kind;
  c.left = left;
  c.top = top;
  c.width = width;
  c.height = height;
  c.text = std::move(text);
  c.parent = std::move(parent);
  return c;
}

// A timer: it has no window and ticks every `intervalMs` milliseconds while
// it is enabled.
inline ControlLayout makeTimer(std::string name, int intervalMs, bool enabled) {
  ControlLayout c;
  c.name = std::move(name);
  c.kind = ControlKind::Timer;
  c.interval = intervalMs;
  c.enabled = enabled;
  return c;
}

struct MenuLayout {
  std::string name;
  std::string caption;  // "-" is a separator
  bool visible = true;  // an invisible top-level menu serves only as a pop-up
  std::vector<MenuLayout> items;
};

enum class FrameStyle {
  Sizable,      // resizable border with a caption
  FixedDialog,  // fixed dialog frame with a caption
  None,         // no border and no caption
};

struct FormLayout {
  std::string name;
  std::string caption;
  FrameStyle frame = FrameStyle::Sizable;
  bool minButton = true;
  bool maxButton = false;
  bool showInTaskbar = true;
  bool topMost = false;
  // True: showing the window, moving it and clicking into it leave the
  // activation (and the keyboard focus) where they are; only activate() takes it.
  bool noActivate = false;
  int clientWidth = 0;   // twips
  int clientHeight = 0;  // twips
  // Where the window opens. Empty: the platform's default placement.
  std::optional<int> left, top;
  // True: left/top place the client area's top-left corner; false: the outer frame's.
  bool positionIsClient = false;
  // True: clientWidth/clientHeight are the outer size of the window.
  bool sizeIsOuter = false;
  Color backColor = kColorDefault;
  std::string icon;  // resource name of the window's icon
  std::vector<MenuLayout> menus;
  std::vector<ControlLayout> controls;
};

// A window named `name` with `caption`, a `frame` and a client area of
// clientWidth x clientHeight twips; every other setting as FormLayout has it
// (a minimize button, no maximize button, a taskbar button, the default place).
inline FormLayout makeForm(std::string name, std::string caption, FrameStyle frame, int clientWidth,
                           int clientHeight) {
  FormLayout layout;
  layout.name = std::move(name);
  layout.caption = std::move(caption);
  layout.frame = frame;
  layout.clientWidth = clientWidth;
  layout.clientHeight = clientHeight;
  return layout;
}

}  // namespace quelby
