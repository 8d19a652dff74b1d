#include "platform/win32/win32_popup_menu.h"

#include "platform/win32/win32_text.h"

namespace quelby::win32 {

namespace {

constexpr wchar_t kOwnerClass[] = L"QuelbyMenuOwner";
constexpr UINT kHideMessage = WM_APP + 1;

// Menu texts take "&" as the mark of the next letter's mnemonic; "&&" shows one.
std::wstring menuText(const std::string& item) {
  std::wstring text;
  for (wchar_t c : widen(item)) {
    if (c == L'&') text += L'&';
    text += c;
  }
  return text;
}

}  // namespace

Win32PopupMenus::~Win32PopupMenus() {
  if (owner_) ::DestroyWindow(owner_);
}

LRESULT CALLBACK Win32PopupMenus::ownerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Once another window has the activation the owner has done its work. It
  // hides after the change of activation has run its course: hidden in the
  // middle of it, the system looks for yet another window to activate.
  if (msg == WM_ACTIVATE && LOWORD(wp) == WA_INACTIVE) ::PostMessageW(hwnd, kHideMessage, 0, 0);
  if (msg == kHideMessage) {
    if (::GetForegroundWindow() != hwnd)
      ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    return 0;
  }
  return ::DefWindowProcW(hwnd, msg, wp, lp);
}

HWND Win32PopupMenus::showOwner(POINT at) {
  if (!owner_) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ownerProc;
    wc.hInstance = instance_;
    wc.lpszClassName = kOwnerClass;
    if (!::RegisterClassExW(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
    // A window that can be seen by the system but not by the user: one fully
    // transparent pixel that clicks pass through, no taskbar button. A menu takes the keyboard only
    // while its owner is the foreground window, and under Wine the keys of
    // the display reach a program only through a window that is on the
    // screen: with a hidden owner, the menu of a program that was not in
    // front often got no key at all.
    owner_ = ::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_LAYERED | WS_EX_TRANSPARENT, kOwnerClass, L"", WS_POPUP, at.x,
                               at.y, 1, 1, nullptr, nullptr, instance_, nullptr);
    if (!owner_) return nullptr;
    ::SetLayeredWindowAttributes(owner_, 0, 0, LWA_ALPHA);
  }
  ::SetWindowPos(owner_, HWND_TOPMOST, at.x, at.y, 1, 1, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  ::SetForegroundWindow(owner_);
  return owner_;
}

int Win32PopupMenus::trackPopupMenu(const std::vector<std::string>& items) {
  if (items.empty()) return -1;
  POINT at{};
  ::GetCursorPos(&at);
  HWND owner = showOwner(at);
  if (!owner) return -1;
  HMENU menu = ::CreatePopupMenu();
  if (!menu) return -1;
  for (std::size_t i = 0; i < items.size(); ++i)
    ::AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(i + 1), menuText(items[i]).c_str());
  const UINT chosen = static_cast<UINT>(
      ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, owner, nullptr));
  // The documented companion of the call above: the next click reaches its
  // target instead of reopening the menu.
  ::PostMessageW(owner, WM_NULL, 0, 0);
  ::DestroyMenu(menu);
  if (chosen == 0 || chosen > items.size()) return -1;
  return static_cast<int>(chosen) - 1;
}

}  // namespace quelby::win32
