#include "info/info_box_parts.h"

namespace quelby {

FormLayout infoBoxSpec(const std::string& name, const std::string& caption) {
  FormLayout layout;
  layout.name = name;
  layout.caption = caption;
  layout.frame = FrameStyle::FixedDialog;
  layout.minButton = false;
  layout.maxButton = false;
  layout.showInTaskbar = false;
  layout.clientWidth = 4455;
  layout.clientHeight = 2670;
  layout.left = 2340;
  layout.top = 1935;
  layout.positionIsClient = true;
  layout.icon = "icon.main";
  return layout;
}

ControlLayout iconPicture(const std::string& name, int left, int top) {
  ControlLayout c;
  c.name = name;
  c.kind = ControlKind::Picture;
  c.left = left;
  c.top = top;
  c.width = 480;
  c.height = 480;
  c.border = false;
  c.image = "icon.main";
  return c;
}

ControlLayout plainLabel(const std::string& name, int index, int left, int top, int width, int height) {
  ControlLayout c;
  c.name = name;
  c.index = index;
  c.kind = ControlKind::Label;
  c.left = left;
  c.top = top;
  c.width = width;
  c.height = height;
  return c;
}

ControlLayout linkLabel(const std::string& name, int index, int left, int top, int width, int height) {
  ControlLayout c = plainLabel(name, index, left, top, width, height);
  c.foreColor = kLinkColor;
  c.font.face = "MS Sans Serif";
  c.font.points = 8.25;
  c.font.underline = true;
  return c;
}

ControlLayout closeButton(const std::string& name, const std::string& caption) {
  ControlLayout c;
  c.name = name;
  c.kind = ControlKind::Button;
  c.left = 3120;
  c.top = 2280;
  c.width = 1260;
  c.height = 345;
  c.text = caption;
  c.isDefault = true;
  c.isCancel = true;
  return c;
}

void addSeparator(FormLayout& layout) {
  // The white line first, two pixels wide; the grey one drawn over its upper
  // pixel leaves a white pixel below a grey one: the etched look.
  ControlLayout light;
  light.name = "Line2";
  light.kind = ControlKind::Line;
  light.left = 120;
  light.top = 1440;
  light.width = 4335 - 120;
  light.height = 0;
  light.foreColor = kSeparatorLight;
  light.lineWidth = 2;
  layout.controls.push_back(light);

  ControlLayout shadow = light;
  shadow.name = "Line1";
  shadow.width = 4320 - 120;
  shadow.foreColor = kSeparatorShadow;
  shadow.lineWidth = 1;
  layout.controls.push_back(shadow);
}

}  // namespace quelby
