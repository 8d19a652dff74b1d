// The desktop services on an X11 desktop, read from the window manager's
// EWMH properties: the stacking list is the window walk (top to bottom),
// _NET_ACTIVE_WINDOW the foreground window, _NET_WM_NAME (UTF-8, WM_NAME as
// the fallback) the title and _NET_WM_WINDOW_TYPE what kind of window a
// client is. Handles are X window ids of the managed (client) windows.
// A change of the active window is told by PropertyNotify of
// _NET_ACTIVE_WINDOW on the root, which arrives through GDK's event filter.
#pragma once

#include <X11/Xlib.h>
#include <gdk/gdk.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/desktop.h"
#include "platform/linux/linux_x11.h"

namespace quelby {

class LinuxDesktop : public Desktop {
 public:
  // `codePage` is the program's: a title is handed out in its ANSI form, as
  // the core reads titles on every platform.
  LinuxDesktop(LinuxX11& x11, const CodePage& codePage);
  ~LinuxDesktop() override;
  LinuxDesktop(const LinuxDesktop&) = delete;
  LinuxDesktop& operator=(const LinuxDesktop&) = delete;

  Handle getWindow(Handle window, unsigned command) override;
  std::int32_t getWindowLongA(Handle window, int index) override;
  int getWindowTextLengthA(Handle window) override;
  int getWindowTextA(Handle window, char* buffer, int size) override;
  bool setWindowPos(Handle window, Handle insertAfter, int x, int y, int cx, int cy, unsigned flags) override;
  Handle foregroundWindow() override;
  bool setForegroundWindow(Handle window) override;
  bool hasKeyboardFocus(Handle window) override;
  bool isOwnWindow(Handle window) override;
  bool isWindow(Handle window) override;
  bool isWindowVisible(Handle window) override;
  bool isWindowEnabled(Handle window) override;
  bool isShellWindow(Handle window) override;
  // Asks the window manager to activate the window (which maps an iconic
  // one again), or maps it raised where no window manager takes the
  // request, and waits a moment for it to come back.
  bool restoreWindow(Handle window) override;
  // The client window that holds the input focus, or `window` while no
  // client does.
  Handle focusTopLevel(Handle window) override;
  void watchForeground(std::function<void(Handle deactivated)> look) override;
  // The X server's idle time (the screen saver extension's), which every
  // key and pointer event of any client resets; 0 where the server lacks
  // the extension.
  double secondsSinceInput() override;

  // A window of this program that carries no _NET_WM_PID (set by the
  // platform for windows it makes itself); may stay empty.
  std::function<bool(Handle)> isProgramWindow;

  // The title in UTF-8 as the window manager shows it; empty when none.
  std::string windowTitle(Handle window);

 private:
  // The managed windows from the top of the stacking order down.
  std::vector<::Window> stackTopDown();
  // The 32-bit items of a property (windows, atoms, cardinals); none when absent.
  std::vector<unsigned long> longs(::Window window, const char* property);
  std::optional<unsigned long> cardinal(::Window window, const char* property);
  bool hasState(::Window window, Atom state);
  // Hidden by the window manager, or iconic in the ICCCM state.
  bool isMinimized(::Window window);
  // ICCCM's WM_STATE says IconicState.
  bool isIconic(::Window window);
  // True when the window manager names `name` in _NET_SUPPORTED.
  bool supports(const char* name);
  // Sends the window manager a _NET_ACTIVE_WINDOW request for `window`.
  void requestActivation(::Window window);
  static GdkFilterReturn filter(GdkXEvent* event, GdkEvent*, gpointer self);
  bool isShellType(::Window window);
  bool isShellType(const std::vector<unsigned long>& types);
  bool isNormalType(const std::vector<unsigned long>& types);
  void changeState(::Window window, bool add, Atom state);

  LinuxX11& x11_;
  Display* display_;
  const CodePage& codePage_;
  bool ansiIsUtf8_;
  // Whether the server has the screen saver extension, asked once.
  bool screenSaverKnown_ = false;
  bool hasScreenSaver_ = false;
  ::Window root_;
  std::function<void(Handle)> look_;
};

}  // namespace quelby
