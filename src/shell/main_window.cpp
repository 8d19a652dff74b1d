/*
 * Routes the launcher's buttons, menus and tray icon to the tool windows: the tool is shown first,
 * then the launcher hides. Hiding keeps the window loaded, so the App's count of loaded windows
 * stays above zero and the tray can bring the launcher back; the pop-up's Exit unloads it. The
 * tray record is built once the first controls exist, is used again whenever the icon has to be
 * added, and serves at unload to remove it.
 */
#include "shell/main_window.h"

#include <cmath>

#include "info/about_box.h"
#include "info/help_box.h"
#include "notes/notes_window.h"
#include "password/password_window.h"
#include "platform/screen.h"
#include "shell/app.h"
#include "shell/main_window_layout.h"
#include "shell/notify_rec.h"
#include "ui/scoped_flag.h"
#include "zoom/spot_zoom.h"

namespace quelby {

MainWindow::MainWindow(App& app, Services& services) : Window(app, services, mainWindowLayout), app_(app) {}

void MainWindow::wire(Form& form) {
  // The index is captured by value, so each button keeps its own number after the loop.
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
  // A restarted taskbar has lost its icons; the record kept in notifyRec_ is enough to add this
  // one again.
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
  // Step 0 lands in the default branch of Timer1_Timer, so a tick before the first tour does
  // nothing.
  demoStep_ = 0;
  services_.shell->setTaskVisible(false);
}

void MainWindow::addTrayIcon() { services_.shell->notifyIcon(kNimAdd, notifyRec_); }

void MainWindow::onUnload() {
  // The shell finds the icon by window handle and ID, so the sink control must still exist when
  // this runs.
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
  // At 15 twips a pixel a right-button release, message 517, arrives as x = 7755 and divides back
  // to 517. Rounding keeps a small float error from cutting it to 516.
  notifierMsg_ = static_cast<std::int32_t>(std::nearbyint(x / tpp));
  // A message that arrives while an earlier one is still being handled, as with the pop-up open,
  // is recorded in notifierMsg_ but starts nothing.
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

void MainWindow::menuHelpHelp_Click() { app_.helpBox().show(); }

void MainWindow::menuAbout_Click() { app_.aboutBox().show(); }

void MainWindow::mnuPopMenuShow_Click() {
  // Form_Resize hides the launcher while it is minimized, so showing it again also means putting
  // the state back to Normal.
  form().setState(WindowState::Normal);
  form().show();
}

void MainWindow::mnuPopMenuExit_Click() { unload(); }

void MainWindow::Form_Resize() {
  if (form().state() == WindowState::Minimized) form().hide();
}

}  // namespace quelby
