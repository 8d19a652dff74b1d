// Opens one of the program's windows on the Linux platform and keeps it open
// for a while, so its look can be checked on a display (scripts/linux_shots.sh
// takes the screenshots):
//   quelby_window_gallery main|password|setup|notes-browse|notes-add|zoom|about|help|demo|popup|tray-menu|message [seconds]
// Services of the desktop side that this build does not have yet are
// stand-ins that do nothing, so every window can be looked at on its own.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "info/about_box.h"
#include "info/help_box.h"
#include "notes/notes_window.h"
#include "password/password_window.h"
#include "platform/clipboard.h"
#include "platform/desktop.h"
#include "platform/gdi.h"
#include "platform/hotkeys.h"
#include "platform/keyboard.h"
#include "platform/linux/linux_loop.h"
#include "platform/linux/linux_platform.h"
#include "platform/linux/linux_x11.h"
#include "platform/popup_menu.h"
#include "platform/shell.h"
#include "shell/app.h"
#include "shell/main_window.h"
#include "zoom/spot_zoom.h"

using namespace quelby;

namespace {

// Answers that the tray icon was accepted, though none is shown.
struct QuietShell : Shell {
  bool notifyIcon(std::uint32_t, const NotifyRec&) override { return true; }
  void setTaskVisible(bool) override {}
};
// A desktop with no windows on it: lookups give handle 0 and questions about a window give false.
struct EmptyDesktop : Desktop {
  Handle getWindow(Handle, unsigned) override { return 0; }
  std::int32_t getWindowLongA(Handle, int) override { return 0; }
  int getWindowTextLengthA(Handle) override { return 0; }
  int getWindowTextA(Handle, char* buffer, int size) override {
    // Ends the text at once, so a caller that reads its buffer finds an empty string and not
    // leftover memory. With a size of 0 there is no room even for the NUL.
    if (size > 0) buffer[0] = '\0';
    return 0;
  }
  bool setWindowPos(Handle, Handle, int, int, int, int, unsigned) override { return false; }
  Handle foregroundWindow() override { return 0; }
  bool setForegroundWindow(Handle) override { return false; }
  bool hasKeyboardFocus(Handle) override { return false; }
  bool isOwnWindow(Handle) override { return false; }
  bool isWindow(Handle) override { return false; }
  bool isWindowVisible(Handle) override { return false; }
  bool isWindowEnabled(Handle) override { return false; }
  bool isShellWindow(Handle) override { return false; }
};
// Typing fails with a text, so a caller can say why nothing was typed.
struct NoKeyboard : Keyboard {
  bool typeCharacter(char32_t, std::string& error) override {
    error = "no keyboard in the gallery";
    return false;
  }
  bool pressKey(KeyName, std::string& error) override {
    error = "no keyboard in the gallery";
    return false;
  }
  bool isKeyDown(int) override { return false; }
};
struct NoHotkeys : Hotkeys {
  bool registerHotKey(int, unsigned, unsigned, std::function<void()>, std::string&) override { return true; }
  void unregisterHotKey(int) override {}
};
// The pointer stands still at 400, 300; the drawing calls fail with 0 or false.
struct NoGdi : Gdi {
  bool getCursorPos(CursorPoint& point) override {
    point = {400, 300};
    return true;
  }
  Handle createDCA(const char*, const char*, const char*, const void*) override { return 0; }
  Handle createCompatibleDC(Handle) override { return 0; }
  Handle createCompatibleBitmap(Handle, int, int) override { return 0; }
  Handle selectObject(Handle, Handle) override { return 0; }
  bool bitBlt(Handle, int, int, int, int, Handle, int, int, std::uint32_t) override { return false; }
  bool patBlt(Handle, int, int, int, int, std::uint32_t) override { return false; }
  bool deleteObject(Handle) override { return false; }
  bool deleteDC(Handle) override { return false; }
};
// Opening is refused, the step that Windows clipboard use begins with.
struct NoClipboard : Clipboard {
  bool openClipboard(Handle) override { return false; }
  bool emptyClipboard() override { return false; }
  Handle setClipboardData(unsigned, Handle) override { return 0; }
  Handle getClipboardData(unsigned) override { return 0; }
  bool closeClipboard() override { return false; }
};

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  // Comes before the platform and the windows are made; a failure ends the program with the reason
  // on stderr and status 1.
  if (!LinuxPlatform::startToolkit(argc, argv, error)) {
    std::fprintf(stderr, "quelby_window_gallery: %s\n", error.c_str());
    return 1;
  }
  const std::string which = argc > 1 ? argv[1] : "main";
  // atof gives 0 for text that is no number. The timer below then gets an interval of 0, which
  // never ticks, so the gallery does not end by itself.
  const double seconds = argc > 2 ? std::atof(argv[2]) : 5.0;
  LinuxPlatform platform;
  QuietShell shell;
  EmptyDesktop desktop;
  NoKeyboard keyboard;
  NoHotkeys hotkeys;
  NoGdi gdi;
  NoClipboard clipboard;
  Services& s = platform.services;
  // Only empty places are filled, so a service the platform does provide stays in use. This must
  // be done before the App is given the services.
  if (s.shell == nullptr) s.shell = &shell;
  if (s.desktop == nullptr) s.desktop = &desktop;
  if (s.keyboard == nullptr) s.keyboard = &keyboard;
  if (s.hotkeys == nullptr) s.hotkeys = &hotkeys;
  if (s.gdi == nullptr) s.gdi = &gdi;
  if (s.clipboard == nullptr) s.clipboard = &clipboard;

  App app(s);
  app.start();
  LinuxLoop& loop = platform.loop();
  // Seconds become whole milliseconds: 2.5 gives 2500. The timer is kept in a variable because it
  // stops when its object is destroyed.
  auto timer = loop.createTimer(static_cast<int>(seconds * 1000), true, [&loop] { loop.quit(); });
  // Posted, so the window opens once the loop runs. The name is copied; the app and the platform
  // are held by reference and outlive the loop. "main" or an unknown name matches no case below
  // and leaves what app.start() showed.
  loop.post([&app, &platform, which] {
    if (which == "password") app.passwordWindow().show();
    if (which == "setup") {
      app.passwordWindow().show();
      // Fires the button's own click, so the setup opens through the password window's handler as
      // it would for the user.
      app.passwordWindow().form()("cmdSetup").fireClick();
    }
    if (which == "notes-browse" || which == "notes-add") {
      // The view the finder picks (its frame alone), restored as by the user.
      app.notesWindow().show();
      Form& f = app.notesWindow().form();
      const std::string shown = which == "notes-browse" ? "FrameList" : "FrameNoTask";
      // Shows one of the three frames and hides the other two; FrameFind is hidden in both views.
      // The comparison is by text, since shown is a std::string.
      for (const char* frame : {"FrameFind", "FrameList", "FrameNoTask"}) f(frame).setVisible(frame == shown);
      f.setState(WindowState::Normal);
    }
    if (which == "zoom") app.spotZoom().show();
    if (which == "about") app.aboutBox().show();
    if (which == "help") app.helpBox().show();
    if (which == "demo") app.mainWindow().form().menu("menuDemo").fireClick();
    if (which == "popup") {
      // The call returns only when the menu has closed, as its result goes into the message that
      // follows. The "&" and "_" in the items are characters that menus often take as shortcut
      // marks.
      const int chosen = app.services().popupMenus->trackPopupMenu({"Mail & News", "Bank_Log in", "Third"});
      app.message("Chosen: " + std::to_string(chosen));
    }
    if (which == "tray-menu") {
      // The tray's right click, as the tray delivers it: the callback message
      // to the notifier picture, the mouse message in the low word.
      Form& f = app.mainWindow().form();
      // The mouse move is only the carrier that the tray's callback uses; the right button's
      // release in the last argument is the event it reports.
      platform.x11().sendWindowMessage(f.controlHandle("picNotifier"), kWmMouseMove, 0, kWmRButtonUp);
    }
    if (which == "message") app.message("Do you want to save the changes?", MsgButtons::YesNo, 2);
  });
  loop.run();
  return 0;
}
