#include "shell/main_window.h"

#include <cmath>

#include "info/about_box.h"
#include "info/help_box.h"
#include "notes/notes_window.h"
#include "password/password_window.h"
#include "platform/screen.h"
#include "shell/app.h"
#include "shell/notify_rec.h"
#include "ui/scoped_flag.h"
#include "zoom/spot_zoom.h"

namespace quelby {

MainWindow::MainWindow(App& app, Services& services) : Window(app, services), app_(app) {}

namespace {

constexpr Color kMainBackground = 0x00E0E0E0;

// One launcher group: a frame holding the picture button, its title and its description.
void addGroup(FormLayout& layout, int index, int left, int top, const char* image, const char* title,
              const char* description, bool visible) {
  ControlLayout group = makeControl("cmdGrp", ControlKind::Frame, left, top, 3375, 1215);
  group.index = index;
  group.backColor = kMainBackground;
  group.visible = visible;
  layout.controls.push_back(group);

  // Element `index` of a control array inside the group's frame.
  auto inGroup = [index](const char* name, ControlKind kind, int l, int t, int w, int h, const char* text) {
    ControlLayout c = makeControl(name, kind, l, t, w, h, text, "cmdGrp");
    c.index = index;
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

FormLayout MainWindow::makeLayout() {
  FormLayout layout = makeForm("frmMain", "Quelby - Utility for Windows ", FrameStyle::Sizable, 6900, 3660);
  layout.backColor = kMainBackground;
  layout.icon = "icon.main";

  addGroup(layout, 0, 120, 0, "icon.zoom", "Zoom", "Zoom the small area pointed by mouse", true);
  addGroup(layout, 1, 120, 1200, "icon.password", "Password", "Shortcut password only by one click ", true);
  addGroup(layout, 2, 120, 2400, "icon.notes", "Navigation", "Navigate each step by showing comment", true);
  addGroup(layout, 3, 3600, 2040, "icon.shortcut", "Shortcut", "Label3", false);

  ControlLayout picture = makeControl("Picture1", ControlKind::Picture, 3600, 120, 3210, 2280);
  picture.image = "picture.main";
  picture.backColor = kMainBackground;
  layout.controls.push_back(picture);

  ControlLayout store = makeControl("cmdTool", ControlKind::PictureButton, 5880, 2640, 855, 855);
  store.index = 4;
  store.image = "icon.tray";
  store.tooltip = "Stores to taskicon";
  layout.controls.push_back(store);

  // Below the visible client area: its window handle receives the tray
  // callbacks. It is made first, so the tray icon goes up before the rest.
  ControlLayout notifier = makeControl("picNotifier", ControlKind::Picture, 4800, 3960, 855, 495);
  notifier.madeFirst = true;
  layout.controls.push_back(notifier);

  layout.controls.push_back(makeTimer("Timer1", 5000, false));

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

void MainWindow::wire(Form& form) {
  for (int i = 0; i <= 4; ++i) form("cmdTool", i).onClick = [this, i] { cmdTool_Click(i); };
  form("picNotifier").onMouseMove = [this](float x, float y) { picNotifier_MouseMove(x, y); };
  form.menu("menuZoom").onClick = [this] { menuZoom_Click(); };
  form.menu("menuPass").onClick = [this] { menuPass_Click(); };
  form.menu("menuNavi").onClick = [this] { menuNavi_Click(); };
  form.menu("menuClose").onClick = [this] { menuClose_Click(); };
  form.menu("menuDemo").onClick = [this] { menuDemo_Click(); };
  form.menu("menuHelpHelp").onClick = [this] { menuHelpHelp_Click(); };
  form.menu("menuAbout").onClick = [this] { menuAbout_Click(); };
  form.menu("mnuPopMenuShow").onClick = [this] { mnuPopMenuShow_Click(); };
  form.menu("mnuPopMenuExit").onClick = [this] { mnuPopMenuExit_Click(); };
  form.onResize = [this] { Form_Resize(); };
  form.onTaskbarCreated = [this] { addTrayIcon(); };
  form.setTimerHandler("Timer1", [this] { Timer1_Timer(); });
}

// The load event, in two steps. The tray icon is what the user waits for at
// start, and it needs only its message sink and the icon: it goes up as soon
// as they exist, before the launcher's controls are made.
void MainWindow::onFirstControls(Form& made) {
  notifyRec_ = makeNotifyRec(static_cast<std::uint32_t>(made.controlHandle("picNotifier")), made.iconHandle(), kAppTitle);
  addTrayIcon();
}

void MainWindow::onLoad() {
  demoStep_ = 0;
  services_.shell->setTaskVisible(false);
}

void MainWindow::addTrayIcon() { services_.shell->notifyIcon(kNimAdd, notifyRec_); }

void MainWindow::onUnload() {
  notifyRec_.cbSize = sizeof(NotifyRec);
  notifyRec_.hWnd = static_cast<std::uint32_t>(form().controlHandle("picNotifier"));
  notifyRec_.uID = 1;
  services_.shell->notifyIcon(kNimDelete, notifyRec_);
}

void MainWindow::cmdTool_Click(int index) {
  switch (index) {
    case 0:
      app_.message(kZoomHint);
      app_.spotZoom().show();
      break;
    case 1:
      app_.passwordWindow().show();
      break;
    case 2:
      app_.notesWindow().show();
      break;
    case 4:
      break;
    default:
      return;
  }
  if (isLoaded()) form().hide();
}

void MainWindow::picNotifier_MouseMove(float x, float) {
  // The tray reports the mouse message as the x position in pixels; the
  // control reports it in twips.
  const float tpp = static_cast<float>(services_.screen->twipsPerPixelX());
  notifierMsg_ = static_cast<std::int32_t>(std::nearbyint(x / tpp));
  if (notifierBusy_) return;
  const ScopedFlag busy(notifierBusy_);
  switch (notifierMsg_) {
    case static_cast<std::int32_t>(kWmLButtonDblClk):
      form().show();
      form().setState(WindowState::Normal);
      break;
    case static_cast<std::int32_t>(kWmRButtonUp):
      form().popupMenu("mnuPopMenu");
      break;
    default:
      break;
  }
}

void MainWindow::menuZoom_Click() {
  app_.spotZoom().show();
  if (isLoaded()) form().hide();
}

void MainWindow::menuPass_Click() {
  app_.passwordWindow().show();
  if (isLoaded()) form().hide();
}

void MainWindow::menuNavi_Click() {
  app_.notesWindow().show();
  if (isLoaded()) form().hide();
}

void MainWindow::menuClose_Click() { form().hide(); }

void MainWindow::menuHelpHelp_Click() { app_.frmHelp().show(); }

void MainWindow::menuAbout_Click() { app_.frmAbout().show(); }

void MainWindow::mnuPopMenuShow_Click() {
  form().setState(WindowState::Normal);
  form().show();
}

void MainWindow::mnuPopMenuExit_Click() { unload(); }

void MainWindow::Form_Resize() {
  if (form().state() == WindowState::Minimized) form().hide();
}

}  // namespace quelby
