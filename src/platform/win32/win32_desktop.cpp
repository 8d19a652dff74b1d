#include "platform/win32/win32_desktop.h"

#include <windows.h>

#include "platform/win32/win32_handles.h"

namespace quelby::win32 {

Handle Win32Desktop::getWindow(Handle window, unsigned command) {
  return toHandle(::GetWindow(toHwnd(window), command));
}

std::int32_t Win32Desktop::getWindowLongA(Handle window, int index) {
  return static_cast<std::int32_t>(::GetWindowLongA(toHwnd(window), index));
}

int Win32Desktop::getWindowTextLengthA(Handle window) { return ::GetWindowTextLengthA(toHwnd(window)); }

int Win32Desktop::getWindowTextA(Handle window, char* buffer, int size) {
  if (size <= 0) return 0;
  // The call leaves the buffer untouched for a window that is gone; callers
  // look at the text only after a positive count, but an empty text is safer.
  buffer[0] = '\0';
  return ::GetWindowTextA(toHwnd(window), buffer, size);
}

bool Win32Desktop::setWindowPos(Handle window, Handle insertAfter, int x, int y, int cx, int cy, unsigned flags) {
  // HWND_TOPMOST and HWND_NOTOPMOST are -1 and -2: the handle's full width
  // carries them sign-extended, as the system expects.
  return ::SetWindowPos(toHwnd(window), toHwnd(insertAfter), x, y, cx, cy, flags) != FALSE;
}

Handle Win32Desktop::foregroundWindow() { return toHandle(::GetForegroundWindow()); }

bool Win32Desktop::setForegroundWindow(Handle window) { return ::SetForegroundWindow(toHwnd(window)) != FALSE; }

bool Win32Desktop::hasKeyboardFocus(Handle window) {
  HWND hwnd = toHwnd(window);
  if (::GetForegroundWindow() != hwnd) return false;
  const DWORD thread = ::GetWindowThreadProcessId(hwnd, nullptr);
  if (thread == 0) return false;
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  // Keys typed now go to the thread's focus window; until the window's thread
  // has taken the activation it has none, and the first keys would be lost.
  return ::GetGUIThreadInfo(thread, &info) && info.hwndFocus != nullptr;
}

bool Win32Desktop::isOwnWindow(Handle window) {
  DWORD process = 0;
  if (::GetWindowThreadProcessId(toHwnd(window), &process) == 0) return false;
  return process == ::GetCurrentProcessId();
}

bool Win32Desktop::isWindow(Handle window) { return window != 0 && ::IsWindow(toHwnd(window)) != FALSE; }

}  // namespace quelby::win32
