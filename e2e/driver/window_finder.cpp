/*
 * Lists top-level windows and talks to single windows, in this or another process. The lookups by
 * caption and class take their candidates from topWindows, whose EnumWindows callback filters into
 * a Walk passed through the LPARAM, so the topmost match wins. Requests that need an answer are
 * sent with a time limit, while clicks and commands are posted and return at once.
 */
#include "driver/window_finder.h"

#include "driver/failure.h"
#include "driver/wait.h"

namespace quelby::e2e {

namespace {

struct Walk {
  std::uint32_t pid;
  bool visibleOnly;
  std::vector<HWND> found;
};

BOOL CALLBACK collect(HWND window, LPARAM param) {
  auto& walk = *reinterpret_cast<Walk*>(param);
  if (walk.visibleOnly && !::IsWindowVisible(window)) return TRUE;
  if (walk.pid != 0 && processOf(window) != walk.pid) return TRUE;
  walk.found.push_back(window);
  // Returning TRUE keeps EnumWindows going, also after a window was filtered out.
  return TRUE;
}

// GetWindowText reads a top-level window's caption without sending it a
// message, so a busy program cannot hold the walk.
std::string caption(HWND window) {
  // Holds 511 characters and the terminator; a longer caption comes back cut, so it cannot match
  // its full text.
  wchar_t text[512];
  const int n = ::GetWindowTextW(window, text, static_cast<int>(std::size(text)));
  return narrow(std::wstring(text, n > 0 ? n : 0));
}

}  // namespace

std::vector<HWND> topWindows(std::uint32_t pid, bool visibleOnly) {
  Walk walk{pid, visibleOnly, {}};
  ::EnumWindows(collect, reinterpret_cast<LPARAM>(&walk));
  return walk.found;
}

HWND findTopWindow(const std::string& wanted, std::uint32_t pid) {
  for (HWND window : topWindows(pid, true))
    if (caption(window) == wanted) return window;
  return nullptr;
}

HWND waitTopWindow(const std::string& wanted, std::uint32_t pid, double seconds) {
  return waitFor("a visible window with the caption \"" + wanted + "\"", [&] { return findTopWindow(wanted, pid); },
                 seconds);
}

HWND findTopWindowOfClass(const std::string& wanted, std::uint32_t pid) {
  for (HWND window : topWindows(pid, true))
    if (className(window) == wanted) return window;
  return nullptr;
}

std::string windowText(HWND window) {
  DWORD_PTR length = 0;
  if (!::SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length))
    fail(lastError("WM_GETTEXTLENGTH"));
  // WM_GETTEXT counts the terminator in its buffer size: "abc" reports 3, needs 4 and copies 3, so
  // the resize below drops the spare character.
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!::SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, 2000, &copied))
    fail(lastError("WM_GETTEXT"));
  text.resize(copied);
  return narrow(text);
}

std::string className(HWND window) {
  wchar_t name[256];
  const int n = ::GetClassNameW(window, name, static_cast<int>(std::size(name)));
  return narrow(std::wstring(name, n > 0 ? n : 0));
}

std::uint32_t processOf(HWND window) {
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  return pid;
}

bool isVisible(HWND window) { return ::IsWindowVisible(window) != FALSE; }
bool isMinimized(HWND window) { return ::IsIconic(window) != FALSE; }

RECT windowRect(HWND window) {
  RECT rect{};
  if (!::GetWindowRect(window, &rect)) fail(lastError("GetWindowRect"));
  return rect;
}

void clickButton(HWND button) {
  if (!::PostMessageW(button, BM_CLICK, 0, 0)) fail(lastError("PostMessage(BM_CLICK)"));
}

void postCommand(HWND window, int commandId) {
  // A zero high word and a zero lParam mark the command as coming from a menu, not a control.
  if (!::PostMessageW(window, WM_COMMAND, MAKEWPARAM(commandId, 0), 0)) fail(lastError("PostMessage(WM_COMMAND)"));
}

HWND keyboardFocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  const DWORD thread = ::GetWindowThreadProcessId(window, nullptr);
  // The check for thread 0 matters: GetGUIThreadInfo would take it as the foreground thread and
  // report an unrelated focus.
  return thread && ::GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

LRESULT sendFromHere(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The window's answer arrives here, apart from the call's success, so an answer of 0 is not
  // mistaken for a failure.
  DWORD_PTR result = 0;
  if (!::SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result))
    fail(lastError("SendMessageTimeout(" + std::to_string(message) + ")"));
  return static_cast<LRESULT>(result);
}

}  // namespace quelby::e2e
