#include "platform/win32/win32_desktop.h"

#include <windows.h>

#include "platform/win32/win32_handles.h"

namespace quelby::win32 {

namespace {

// The one watch of watchForeground: the system's hook procedures carry no
// context of their own.
std::function<void(Handle)> watchLook;

void CALLBACK foregroundChanged(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD) {
  if (watchLook) watchLook(0);
}

// Every pointer move of the desktop passes here (the hook runs on this
// thread as it takes its messages); only a move over one of this process's
// windows calls the watch.
LRESULT CALLBACK pointerMoved(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION && wp == WM_MOUSEMOVE && watchLook) {
    const auto* info = reinterpret_cast<const MSLLHOOKSTRUCT*>(lp);
    HWND over = ::WindowFromPoint(info->pt);
    DWORD process = 0;
    if (over && ::GetWindowThreadProcessId(over, &process) != 0 && process == ::GetCurrentProcessId()) watchLook(0);
  }
  return ::CallNextHookEx(nullptr, code, wp, lp);
}

// The desktop or shell window, or a window of one of the shell's classes.
bool isShellHwnd(HWND hwnd) {
  if (!hwnd) return false;
  if (hwnd == ::GetDesktopWindow() || hwnd == ::GetShellWindow()) return true;
  wchar_t name[64] = L"";
  if (::GetClassNameW(hwnd, name, 64) == 0) return false;
  // The taskbar (and its copies on other monitors), the notification area's
  // overflow, the desktop's icon view and its backdrop, and the window in
  // which Wine shows the notification area when no shell runs.
  static constexpr const wchar_t* kShellClasses[] = {
      L"Shell_TrayWnd", L"Shell_SecondaryTrayWnd", L"NotifyIconOverflowWindow", L"Progman", L"WorkerW",
      L"__winex11_standalone_tray"};
  for (const wchar_t* shellClass : kShellClasses)
    if (::lstrcmpW(name, shellClass) == 0) return true;
  return false;
}

// The top-level window of the thread's focus window; `otherwise` when the
// thread has no focus window.
HWND focusRoot(const GUITHREADINFO& info, HWND otherwise) {
  HWND root = info.hwndFocus ? ::GetAncestor(info.hwndFocus, GA_ROOT) : nullptr;
  return root ? root : otherwise;
}

}  // namespace

void activatedFrom(HWND deactivated) {
  if (!watchLook || !deactivated) return;
  // Only a top-level window of another process names the user's window; a
  // window of this process (another form, a message box) or the shell's says
  // nothing of it, and the other looks decide.
  HWND root = ::GetAncestor(deactivated, GA_ROOT);
  DWORD process = 0;
  if (!root || ::GetWindowThreadProcessId(root, &process) == 0 || process == ::GetCurrentProcessId()) return;
  if (isShellHwnd(root)) return;
  watchLook(toHandle(root));
}

Win32Desktop::~Win32Desktop() { watchForeground(nullptr); }

void Win32Desktop::watchForeground(std::function<void(Handle)> look) {
  if (foregroundHook_) ::UnhookWinEvent(static_cast<HWINEVENTHOOK>(foregroundHook_));
  if (pointerHook_) ::UnhookWindowsHookEx(static_cast<HHOOK>(pointerHook_));
  foregroundHook_ = nullptr;
  pointerHook_ = nullptr;
  watchLook = std::move(look);
  if (!watchLook) return;
  // Either may be missing (Wine sends no foreground event); the caller's
  // regular look stays the fallback.
  foregroundHook_ = ::SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr, foregroundChanged, 0,
                                      0, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
  pointerHook_ = ::SetWindowsHookExW(WH_MOUSE_LL, pointerMoved, ::GetModuleHandleW(nullptr), 0);
}

double Win32Desktop::secondsSinceInput() {
  LASTINPUTINFO info{};
  info.cbSize = sizeof info;
  if (!::GetLastInputInfo(&info)) return 0;
  // Both counts are the same 32-bit millisecond tick: the difference is
  // right across its wrap after 49.7 days.
  const DWORD elapsed = ::GetTickCount() - info.dwTime;
  return static_cast<double>(elapsed) / 1000.0;
}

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

Win32Desktop::KnownWindow& Win32Desktop::known(HWND window) {
  if (known_.window != window) known_ = KnownWindow{window};
  return known_;
}

bool Win32Desktop::isOwnWindow(Handle window) {
  KnownWindow& k = known(toHwnd(window));
  if (k.process != 0) {
    // A window that is gone belongs to no process any more.
    if (::IsWindow(k.window)) return k.process == ::GetCurrentProcessId();
    known_ = KnownWindow{};
    return false;
  }
  return ask(k) && k.process == ::GetCurrentProcessId();
}

bool Win32Desktop::ask(KnownWindow& k) {
  DWORD process = 0;
  const DWORD thread = ::GetWindowThreadProcessId(k.window, &process);
  if (thread == 0) return false;
  k.process = process;
  k.thread = thread;
  return true;
}

bool Win32Desktop::isWindow(Handle window) { return window != 0 && ::IsWindow(toHwnd(window)) != FALSE; }

bool Win32Desktop::isWindowVisible(Handle window) { return ::IsWindowVisible(toHwnd(window)) != FALSE; }

bool Win32Desktop::isWindowEnabled(Handle window) { return ::IsWindowEnabled(toHwnd(window)) != FALSE; }

bool Win32Desktop::isShellWindow(Handle window) {
  HWND hwnd = toHwnd(window);
  if (!hwnd) return false;
  KnownWindow& k = known(hwnd);
  if (k.shell < 0) k.shell = isShellHwnd(hwnd) ? 1 : 0;
  return k.shell == 1;
}

bool Win32Desktop::restoreWindow(Handle window) {
  // Asynchronous, so a hung program cannot hold this one; the caller waits
  // for the window to come back.
  return ::ShowWindowAsync(toHwnd(window), SW_RESTORE) != FALSE;
}

Handle Win32Desktop::focusTopLevel(Handle window) {
  KnownWindow& k = known(toHwnd(window));
  if (k.thread == 0 && !ask(k)) return window;
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  if (!::GetGUIThreadInfo(k.thread, &info)) return window;
  return toHandle(focusRoot(info, toHwnd(window)));
}

Handle Win32Desktop::keyboardTopLevel() {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  if (!::GetGUIThreadInfo(0, &info)) return Desktop::keyboardTopLevel();
  return toHandle(focusRoot(info, info.hwndActive));
}

}  // namespace quelby::win32
