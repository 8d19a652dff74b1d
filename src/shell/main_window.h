// frmMain: the launcher window and the owner of the tray icon.
//
// Controls (the layout's names; each handler is named control_Event):
//   cmdGrp(0..3)    the launcher groups' frames: 0 zoom, 1 password typer,
//                   2 window notes; 3 is a shortcut group that is never shown
//   cmdTool(0..2)   the launcher buttons in the groups (picture buttons)
//   cmdTool(3)      the button of the hidden group 3; it does nothing
//   cmdTool(4)      "Stores to taskicon": hides the window, the tray icon stays
//   Title(i)        the heading of group i
//   Label(i)        the description under the heading of group i
//   Picture1        the window's picture
//   picNotifier     the tray's message sink: a picture below the client area,
//                   never seen; the tray icon's callbacks go to its window and
//                   arrive as mouse moves whose x is the mouse message
//   Timer1          the demo tour's timer, 5000 ms, off until Help > Demo
// Menus: menuTool (Tools: menuZoom, menuPass, menuNavi, menuClose) and
// menuHelp (Help: menuDemo, menuHelpHelp, menuAbout) in the menu bar;
// mnuPopMenu (mnuPopMenuShow, mnuPopMenuExit) is not in the bar: it is the
// tray icon's pop-up. menuLine1 to menuLine3 are separators.
#pragma once

#include <cstdint>

#include "platform/shell.h"
#include "ui/window.h"

namespace quelby {

class App;

class MainWindow : public Window {
 public:
  // The main window reaches every tool through the program.
  MainWindow(App& app, Services& services);

  // Handlers, named after their controls.
  void cmdTool_Click(int index);
  void picNotifier_MouseMove(float x, float y);
  void menuZoom_Click();
  void menuPass_Click();
  void menuNavi_Click();
  void menuClose_Click();
  void menuDemo_Click();
  void menuHelpHelp_Click();
  void menuAbout_Click();
  void mnuPopMenuShow_Click();
  void mnuPopMenuExit_Click();
  void Form_Resize();
  void Timer1_Timer();

  // The demo tour's step: 0 until the first tour, then 1 to 4.
  std::int16_t demoStep() const { return demoStep_; }

  const NotifyRec& notifyRec() const { return notifyRec_; }
  bool notifierBusy() const { return notifierBusy_; }
  std::int32_t notifierMsg() const { return notifierMsg_; }

  // The text of launcher button 0's message box.
  static constexpr const char* kZoomHint = "To quit Zoom, place the cursor to\rthe left edge of the window";

 protected:
  void wire(Form& form) override;
  void onFirstControls(Form& form) override;
  void onLoad() override;
  void onUnload() override;

 private:
  void addTrayIcon();

  App& app_;
  NotifyRec notifyRec_{};
  bool notifierBusy_ = false;
  std::int32_t notifierMsg_ = 0;
  std::int16_t demoStep_ = 0;
};

}  // namespace quelby
