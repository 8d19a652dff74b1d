// Desktop services: the top-level window walk, window placement in the Z
// order, the activation and what kind of window a handle names, shaped after the Win32 calls of the same names so
// the algorithms that use them read like their description.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/types.h"

namespace quelby {

inline constexpr unsigned kGwHwndFirst = 0;
inline constexpr unsigned kGwHwndNext = 2;
inline constexpr int kGwlStyle = -16;

// The window style bits (WS_*) that GetWindowLongA(GWL_STYLE) returns. The
// window walks test them; the simulated desktop gives its windows the ones a
// real window of the same frame has.
inline constexpr std::uint32_t kWsVisibleStyle = 0x10000000;      // WS_VISIBLE
inline constexpr std::uint32_t kWsMinimizeStyle = 0x20000000;     // WS_MINIMIZE
inline constexpr std::uint32_t kWsPopupStyle = 0x80000000;        // WS_POPUP
inline constexpr std::uint32_t kWsBorderStyle = 0x00800000;       // WS_BORDER
inline constexpr std::uint32_t kWsDlgFrameStyle = 0x00400000;     // WS_DLGFRAME
inline constexpr std::uint32_t kWsCaptionStyle = kWsBorderStyle | kWsDlgFrameStyle;  // WS_CAPTION, 0x00C00000
inline constexpr std::uint32_t kWsSysMenuStyle = 0x00080000;      // WS_SYSMENU
inline constexpr std::uint32_t kWsThickFrameStyle = 0x00040000;   // WS_THICKFRAME
inline constexpr std::uint32_t kWsMinimizeBoxStyle = 0x00020000;  // WS_MINIMIZEBOX
inline constexpr std::uint32_t kWsDisabledStyle = 0x08000000;     // WS_DISABLED

inline constexpr Handle kHwndTop = 0;
inline constexpr Handle kHwndBottom = 1;
inline constexpr Handle kHwndTopMost = static_cast<Handle>(-1);
inline constexpr Handle kHwndNoTopMost = static_cast<Handle>(-2);
inline constexpr unsigned kSwpNoSize = 0x0001;
inline constexpr unsigned kSwpNoMove = 0x0002;
inline constexpr unsigned kSwpNoActivate = 0x0010;

class Desktop {
 public:
  virtual ~Desktop() = default;
  // GetWindow(window, GW_HWNDFIRST / GW_HWNDNEXT): 0 at the end or for a stale handle.
  virtual Handle getWindow(Handle window, unsigned command) = 0;
  // GetWindowLongA(window, GWL_STYLE).
  virtual std::int32_t getWindowLongA(Handle window, int index) = 0;
  // GetWindowTextLengthA: an upper bound on the title's length in ANSI characters.
  virtual int getWindowTextLengthA(Handle window) = 0;
  // GetWindowTextA: copies at most size-1 ANSI characters and a NUL; returns the count copied.
  virtual int getWindowTextA(Handle window, char* buffer, int size) = 0;
  // SetWindowPos; the result of the call.
  virtual bool setWindowPos(Handle window, Handle insertAfter, int x, int y, int cx, int cy, unsigned flags) = 0;
  // The window that has the activation (the foreground window), or 0.
  virtual Handle foregroundWindow() = 0;
  virtual bool setForegroundWindow(Handle window) = 0;
  // True once the thread of `window` has a keyboard-focus window and `window` is in the foreground.
  virtual bool hasKeyboardFocus(Handle window) = 0;
  // True for windows of this process.
  virtual bool isOwnWindow(Handle window) = 0;
  // True while `window` exists.
  virtual bool isWindow(Handle window) = 0;
  // IsWindowVisible and IsWindowEnabled.
  virtual bool isWindowVisible(Handle window) = 0;
  virtual bool isWindowEnabled(Handle window) = 0;
  // True for the shell's own windows, which a user never types into: the
  // desktop, the taskbar and its notification area (under Wine the "Wine
  // System Tray" window).
  virtual bool isShellWindow(Handle window) = 0;
  // ShowWindow(SW_RESTORE) for a minimized window; the result of the call.
  // A platform without the call restores nothing.
  virtual bool restoreWindow(Handle /*window*/) { return false; }
  // The top-level window that holds the keyboard focus of `window`'s
  // thread (GetGUIThreadInfo's focus window, GetAncestor GA_ROOT), or
  // `window` itself while that thread has no focus window. A platform that
  // cannot tell answers `window`, and the foreground window is the guide.
  virtual Handle focusTopLevel(Handle window) { return window; }
  // The top-level window that keys typed now reach: focusTopLevel of the
  // foreground window; 0 while there is none. A platform that reads both
  // in one call to the system says so here.
  virtual Handle keyboardTopLevel() {
    const Handle foreground = foregroundWindow();
    return foreground != 0 ? focusTopLevel(foreground) : 0;
  }
  // Calls `look` on the UI thread whenever the system tells of a new
  // foreground window (EVENT_SYSTEM_FOREGROUND, where it comes), whenever
  // the pointer moves over one of this program's windows, the moment before
  // a click would activate it, and whenever one of this program's windows is
  // activated. In the last case `look` gets the window of another program
  // that the system names as the one that lost the activation (WM_ACTIVATE's
  // other window; Wine names none for other programs' windows), in the
  // others 0. One watch at a time; an empty function ends it. A platform
  // that tells of none of these never calls it.
  virtual void watchForeground(std::function<void(Handle deactivated)> /*look*/) {}
  // Seconds since the last keyboard or mouse input of the user's session,
  // from any program (GetLastInputInfo). A platform that cannot tell answers
  // 0: input just now.
  virtual double secondsSinceInput() { return 0; }
};

}  // namespace quelby
