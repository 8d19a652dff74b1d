/*
 * Builds descriptions of a form and its controls as plain values; nothing here creates a window.
 * Each helper fills in a base layout from makeForm or makeControl and returns it, so the caller
 * must add the control to a form's list. The separator helper alone appends to the caller's form
 * itself.
 */
#include "info/info_box_parts.h"

namespace quelby {

FormLayout infoBoxLayout(const std::string& name, const std::string& caption) {
  FormLayout layout = makeForm(name, caption, FrameStyle::FixedDialog, 4455, 2670);
  layout.minButton = false;
  layout.showInTaskbar = false;
  layout.left = 2340;
  layout.top = 1935;
  layout.positionIsClient = true;
  layout.icon = "icon.main";
  return layout;
}

ControlLayout iconPicture(const std::string& name, int left, int top) {
  ControlLayout c = makeControl(name, ControlKind::Picture, left, top, 480, 480);
  c.image = "icon.main";
  return c;
}

ControlLayout plainLabel(const std::string& name, int index, int left, int top, int width, int height) {
  ControlLayout c = makeControl(name, ControlKind::Label, left, top, width, height);
  c.index = index;
  return c;
}

ControlLayout linkLabel(const std::string& name, int index, int left, int top, int width, int height) {
  // Starting from the plain label keeps the index handling in one place; only colour and font
  // differ.
  ControlLayout c = plainLabel(name, index, left, top, width, height);
  c.foreColor = kLinkColor;
  c.font.face = "MS Sans Serif";
  c.font.points = 8.25;
  c.font.underline = true;
  return c;
}

ControlLayout closeButton(const std::string& name, const std::string& caption) {
  // The button ends at 3120 + 1260 = 4380 and 2280 + 345 = 2625, just inside the 4455 x 2670
  // client area.
  ControlLayout c = makeControl(name, ControlKind::Button, 3120, 2280, 1260, 345, caption);
  c.isDefault = true;
  c.isCancel = true;
  return c;
}

void addSeparator(FormLayout& layout) {
  // The white line first, two pixels wide; the grey one drawn over its upper
  // pixel leaves a white pixel below a grey one: the etched look.
  ControlLayout light = makeControl("Line2", ControlKind::Line, 120, 1440, 4335 - 120, 0);
  light.foreColor = kSeparatorLight;
  light.lineWidth = 2;
  layout.controls.push_back(light);

  // Ends at 4320, 15 short of the white line's 4335, so white also shows at the right end.
  ControlLayout shadow = makeControl("Line1", ControlKind::Line, 120, 1440, 4320 - 120, 0);
  shadow.foreColor = kSeparatorShadow;
  layout.controls.push_back(shadow);
}

}  // namespace quelby
