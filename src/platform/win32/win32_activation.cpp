// Forms that never take the activation on their own (FormLayout::noActivate),
// such as the spot zoom that follows the pointer over the user's work.
//
// WS_EX_NOACTIVATE keeps clicks and the system from activating such a window
// on Windows. Wine does not honour it when the active window is hidden: it
// activates the next window in the Z order, which may be this one, and the
// user's typing would go there. The form then hands the activation on at once
// and stays on top of the window it handed it to.
#include "platform/win32/win32_form.h"

namespace quelby::win32 {

namespace {

bool canTakeActivation(HWND window) {
  if (!window || !IsWindow(window) || !IsWindowVisible(window) || IsIconic(window) || !IsWindowEnabled(window))
    return false;
  const LONG_PTR ex = GetWindowLongPtrW(window, GWL_EXSTYLE);
  if (ex & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW)) return false;
  return (GetWindowLongPtrW(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
}

// True when `upper` lies above `lower` in the Z order.
bool isAbove(HWND upper, HWND lower) {
  for (HWND w = GetWindow(lower, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV))
    if (w == upper) return true;
  return false;
}

}  // namespace

bool Win32FormPeer::passActivationOn(HWND deactivated) {
  // The window that had the activation, when it can still take it; else the
  // first window below this one that a user could be working in.
  HWND next = canTakeActivation(deactivated) && GetAncestor(deactivated, GA_ROOT) == deactivated ? deactivated : nullptr;
  for (HWND w = GetWindow(hwnd_, GW_HWNDNEXT); !next && w; w = GetWindow(w, GW_HWNDNEXT))
    if (w != hwnd_ && canTakeActivation(w)) next = w;
  if (!next || !SetForegroundWindow(next)) return false;
  // Activating the user's window raises it, in its own thread and so a little
  // later when it belongs to another program; this one stays where showing it
  // put it, on top. Wait (briefly) for the raise, then go back on top.
  for (int wait = 0; wait < 40 && !isAbove(next, hwnd_); ++wait) Sleep(5);
  SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return true;
}

}  // namespace quelby::win32
