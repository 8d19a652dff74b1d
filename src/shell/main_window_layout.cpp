/*
 * Describes the launcher's form as plain data; no window is made here. Each addGroup call appends
 * a frame and then its three children, which are tied to that frame by name and index. The single
 * controls, the timer and the menus follow. MainWindow::wire looks controls and menu items up by
 * the names set here, so a rename has to be made in both places.
 */
#include "shell/main_window_layout.h"

namespace quelby {

namespace {

// The top bit is clear, so this is a literal colour and not a system one.
constexpr Color kMainBackground = 0x00E0E0E0;

// One launcher group: a frame holding the picture button, its title and its description.
void addGroup(FormLayout& layout, int index, int left, int top, const char* image, const char* title,
              const char* description, bool visible) {
  ControlLayout group = makeControl("cmdGrp", ControlKind::Frame, left, top, 3375, 1215);
  group.index = index;
  group.backColor = kMainBackground;
  group.visible = visible;
  // push_back stores a copy: properties have to be set before it, and later changes to the local
  // variable would not reach the layout.
  layout.controls.push_back(group);

  // Element `index` of a control array inside the group's frame.
  auto inGroup = [index](const char* name, ControlKind kind, int l, int t, int w, int h, const char* text) {
    ControlLayout c = makeControl(name, kind, l, t, w, h, text, "cmdGrp");
    c.index = index;
    // All four frames are called cmdGrp, so the parent's name alone is ambiguous; index 2 puts
    // cmdTool(2) into cmdGrp(2).
    c.parentIndex = index;
    return c;
  };
  ControlLayout button = inGroup("cmdTool", ControlKind::PictureButton, 120, 240, 855, 855, "");
  button.image = image;
  layout.controls.push_back(button);

  // The title and the description: bold, centred, on the window's colour.
  auto groupText = [&](const char* name, int t, int h, const char* text) {
    ControlLayout c = inGroup(name, ControlKind::Label, 1200, t, 1935, h, text);
    c.align = Align::Center;
    c.font.bold = true;
    c.backColor = kMainBackground;
    return c;
  };
  ControlLayout heading = groupText("Title", 240, 375, title);
  heading.font.points = 12;
  layout.controls.push_back(heading);
  // The description starts at 600, just above the title's lower edge at 615, and ends at 1095,
  // inside the frame's height of 1215.
  ControlLayout label = groupText("Label", 600, 495, description);
  label.wordWrap = true;
  layout.controls.push_back(label);
}

MenuLayout leaf(const char* name, const char* caption) {
  MenuLayout item;
  item.name = name;
  item.caption = caption;
  return item;
}

}  // namespace

FormLayout mainWindowLayout() {
  FormLayout layout = makeForm("frmMain", "Quelby - Utility for Windows ", FrameStyle::Sizable, 6900, 3660);
  layout.backColor = kMainBackground;
  layout.icon = "icon.main";

  // The tops are 1200 apart and each frame is 1215 high, so neighbouring frames overlap by 15.
  addGroup(layout, 0, 120, 0, "icon.zoom", "Zoom", "Zoom the small area pointed by mouse", true);
  addGroup(layout, 1, 120, 1200, "icon.password", "Password", "Shortcut password only by one click ", true);
  addGroup(layout, 2, 120, 2400, "icon.notes", "Navigation", "Navigate each step by showing comment", true);
  // Though hidden, this group supplies cmdTool(3), which wire binds along with the others from 0
  // to 4.
  addGroup(layout, 3, 3600, 2040, "icon.shortcut", "Shortcut", "Label3", false);

  ControlLayout picture = makeControl("Picture1", ControlKind::Picture, 3600, 120, 3210, 2280);
  picture.image = "picture.main";
  picture.backColor = kMainBackground;
  layout.controls.push_back(picture);

  ControlLayout store = makeControl("cmdTool", ControlKind::PictureButton, 5880, 2640, 855, 855);
  // Sharing the name cmdTool makes this button element 4 of the array, handled by cmdTool_Click,
  // although it has no group frame as parent.
  store.index = 4;
  store.image = "icon.tray";
  store.tooltip = "Stores to taskicon";
  layout.controls.push_back(store);

  // Below the visible client area: its window handle receives the tray
  // callbacks. It is made first, so the tray icon goes up before the rest.
  ControlLayout notifier = makeControl("picNotifier", ControlKind::Picture, 4800, 3960, 855, 495);
  // Its top of 3960 lies beyond the form's height of 3660. The flag sets the order of making, so
  // its late place in the list does not matter.
  notifier.madeFirst = true;
  layout.controls.push_back(notifier);

  layout.controls.push_back(makeTimer("Timer1", 5000, false));

  // An ampersand marks the access key, as X in "E&xit". picNotifier_MouseMove opens mnuPopMenu by
  // name.
  layout.menus = {
      MenuLayout{"menuTool", "&Tools", true,
               {leaf("menuZoom", "&Zoom"), leaf("menuPass", "&Password"),
                leaf("menuNavi", "&Navigation"), leaf("menuLine1", "-"),
                leaf("menuClose", "&Close")}},
      MenuLayout{"menuHelp", "&Help", true,
               {leaf("menuDemo", "&Demo"), leaf("menuHelpHelp", "&Help"),
                leaf("menuLine2", "-"), leaf("menuAbout", "&About Quelby")}},
      MenuLayout{"mnuPopMenu", "Menu", false,
               {leaf("mnuPopMenuShow", "&Show"), leaf("menuLine3", "-"),
                leaf("mnuPopMenuExit", "E&xit")}},
  };
  return layout;
}

}  // namespace quelby
