#include "platform/win32/win32_message_box.h"

#include <string>

#include "platform/win32/win32_handles.h"

namespace quelby::win32 {

namespace {

// The static control that holds a message box's text.
constexpr int kMessageTextId = 0xFFFF;
constexpr UINT kTextFormat = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;

// The box being opened on this thread: its hook and its font.
thread_local HHOOK boxHook = nullptr;
thread_local HFONT boxFont = nullptr;

std::wstring textOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The height the text needs at `width` pixels, in the font selected into `dc`.
int neededHeight(HDC dc, const std::wstring& text, int width) {
  RECT r{0, 0, width, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, kTextFormat | DT_CALCRECT);
  return r.bottom;
}

bool isButton(HWND window) {
  wchar_t cls[16] = {};
  GetClassNameW(window, cls, 16);
  return lstrcmpiW(cls, L"Button") == 0;
}

void moveBy(HWND window, HWND parent, int dx, int dy) {
  RECT r;
  GetWindowRect(window, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  SetWindowPos(window, nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void growBy(HWND window, int dx, int dy) {
  RECT r;
  GetWindowRect(window, &r);
  SetWindowPos(window, nullptr, 0, 0, r.right - r.left + dx, r.bottom - r.top + dy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The work area (the screen without the taskbar) of the box's monitor.
RECT workAreaOf(HWND box) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &info)) return info.rcWork;
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

// Moves the box so that as much of it as fits lies inside the work area.
void keepInWorkArea(HWND box) {
  const RECT work = workAreaOf(box);
  RECT outer;
  GetWindowRect(box, &outer);
  int left = outer.left;
  int top = outer.top;
  if (outer.right > work.right) left -= outer.right - work.right;
  if (outer.bottom > work.bottom) top -= outer.bottom - work.bottom;
  if (left < work.left) left = work.left;
  if (top < work.top) top = work.top;
  if (left != outer.left || top != outer.top)
    SetWindowPos(box, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Puts the text and the buttons into `font`, then widens the text (by up to
// half its width) until it fits in the lines it has, else gives it the lines
// it needs; the box grows by as much, but never past the work area, and stays
// centred where it was, its buttons moving with the text's bottom edge.
void fitText(HWND box, HFONT font) {
  HWND label = GetDlgItem(box, kMessageTextId);
  if (!label) return;
  if (font)
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      if (child == label || isButton(child)) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  RECT area;
  GetClientRect(label, &area);
  const std::wstring text = textOf(label);
  if (text.empty() || area.right <= 0) return;
  WindowDc dc(label);
  if (!dc.get()) return;
  const SelectedObject selected(dc.get(), reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0)));
  if (neededHeight(dc.get(), text, area.right) <= area.bottom) return;
  int width = area.right;
  while (width < area.right * 3 / 2 && neededHeight(dc.get(), text, width) > area.bottom) width += 4;
  RECT outer;
  GetWindowRect(box, &outer);
  const RECT work = workAreaOf(box);
  const int roomX = (work.right - work.left) - (outer.right - outer.left);
  const int roomY = (work.bottom - work.top) - (outer.bottom - outer.top);
  if (width - area.right > roomX) width = area.right + (roomX > 0 ? roomX : 0);
  const int height = neededHeight(dc.get(), text, width);
  const int dx = width - area.right;
  int dy = height > area.bottom ? height - area.bottom : 0;
  if (dy > roomY) dy = roomY > 0 ? roomY : 0;
  growBy(label, dx, dy);
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (isButton(child)) moveBy(child, box, dx / 2, dy);
  growBy(box, dx, dy);
  SetWindowPos(box, nullptr, outer.left - dx / 2, outer.top - dy / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK boxCreationHook(int code, WPARAM wParam, LPARAM lParam) {
  const HHOOK hook = boxHook;
  if (code == HCBT_ACTIVATE) {
    HWND window = reinterpret_cast<HWND>(wParam);
    wchar_t cls[16] = {};
    GetClassNameW(window, cls, 16);
    if (lstrcmpW(cls, L"#32770") == 0) {
      // The box is laid out and about to show: the hook has done its part.
      UnhookWindowsHookEx(hook);
      boxHook = nullptr;
      fitText(window, boxFont);
      keepInWorkArea(window);
      return 0;
    }
  }
  return CallNextHookEx(hook, code, wParam, lParam);
}

}  // namespace

int messageBoxWithWholeText(HWND owner, const wchar_t* text, const wchar_t* caption, UINT flags, HFONT font) {
  // A box opened from inside another one finds that one's hook gone: the
  // hook ends when its box is activated.
  boxFont = font;
  boxHook = SetWindowsHookExW(WH_CBT, boxCreationHook, nullptr, GetCurrentThreadId());
  const int result = MessageBoxW(owner, text, caption, flags);
  if (boxHook) UnhookWindowsHookEx(boxHook);
  boxHook = nullptr;
  return result;
}

}  // namespace quelby::win32
