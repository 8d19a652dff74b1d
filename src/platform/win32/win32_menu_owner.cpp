#include "platform/win32/win32_menu_owner.h"

#include "platform/key_release.h"

namespace quelby::win32 {

namespace {

constexpr wchar_t kOwnerClass[] = L"QuelbyMenuOwner";
constexpr UINT kHideMessage = WM_APP + 1;
// How long the owner waits to become the foreground window (Wine shows a new
// window on the display a moment after the call that made it).
constexpr DWORD kForegroundWaitMs = 500;
constexpr DWORD kKeyUpWaitMs = 2000;
// How long the display takes to carry out the activation of the window that
// was clicked (the tray icon's window, after a click on the icon).
constexpr DWORD kClickSettleMs = 80;

// Handles the messages waiting for `owner`. The quit message comes whatever
// the window asked for: it is the program's own loop's to end on (Exit may
// have been chosen), so it goes back into the queue and the look stops;
// false then.
bool dispatchOwnerMessages(HWND owner) {
  MSG msg;
  while (::PeekMessageW(&msg, owner, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    ::DispatchMessageW(&msg);
  }
  return true;
}

}  // namespace

MenuOwner::~MenuOwner() {
  if (owner_) ::DestroyWindow(owner_);
}

LRESULT CALLBACK MenuOwner::ownerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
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

HWND MenuOwner::show(POINT at) {
  if (!owner_) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ownerProc;
    wc.hInstance = instance_;
    wc.lpszClassName = kOwnerClass;
    if (!::RegisterClassExW(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
    // A window that can be seen by the system but not by the user: one fully
    // transparent pixel that clicks pass through, no taskbar button. A menu
    // takes the keyboard only while its owner is the foreground window, and
    // under Wine the keys of the display reach a program only through a
    // window that is on the screen: with a hidden owner made foreground, the
    // menu got no key at all.
    owner_ = ::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_LAYERED | WS_EX_TRANSPARENT, kOwnerClass, L"",
                               WS_POPUP, at.x, at.y, 1, 1, nullptr, nullptr, instance_, nullptr);
    if (!owner_) return nullptr;
    ::SetLayeredWindowAttributes(owner_, 0, 0, LWA_ALPHA);
  }
  ::SetWindowPos(owner_, HWND_TOPMOST, at.x, at.y, 1, 1, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // The owner is the foreground window before the menu opens (the
  // notification area's guidelines ask for it, and without it the menu does
  // not close when the user clicks elsewhere). A window shown for the first
  // time takes the foreground only once the display has it: look again,
  // briefly, handling the messages that bring it.
  const DWORD start = ::GetTickCount();
  while (::GetForegroundWindow() != owner_ && ::GetTickCount() - start < kForegroundWaitMs) {
    ::SetForegroundWindow(owner_);
    if (!dispatchOwnerMessages(owner_)) return owner_;
    if (::GetForegroundWindow() != owner_) ::Sleep(10);
  }
  // The display may carry out the activation of the window that was clicked
  // after the owner's: the owner is then the foreground window, but the
  // display's keyboard focus is on the clicked window and the menu gets no
  // key. Once that activation has settled the owner claims the focus again.
  const DWORD settle = ::GetTickCount();
  while (::GetTickCount() - settle < kClickSettleMs) {
    if (!dispatchOwnerMessages(owner_)) return owner_;
    ::Sleep(10);
  }
  if (::GetForegroundWindow() == owner_) {
    ::SetFocus(nullptr);
    ::SetFocus(owner_);
  }
  return owner_;
}

HWND MenuOwner::showAtPointer(POINT& at) {
  ::GetCursorPos(&at);
  before_ = ::GetForegroundWindow();
  return show(at);
}

UINT MenuOwner::track(HMENU menu) {
  POINT at{};
  HWND owner = showAtPointer(at);
  if (!owner) return 0;
  const UINT chosen = static_cast<UINT>(
      ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, owner, nullptr));
  // The documented companion of the call above: the next click reaches its
  // target instead of reopening the menu.
  ::PostMessageW(owner, WM_NULL, 0, 0);
  return chosen;
}

HWND MenuOwner::takeForeground() {
  POINT at{};
  return showAtPointer(at);
}

void MenuOwner::giveActivationBack() {
  HWND before = before_;
  before_ = nullptr;
  if (!owner_ || ::GetForegroundWindow() != owner_) return;
  // The key that answered (Enter, Space, Esc) is let go while the owner has
  // the keys, so that neither a repeat nor its release reaches the window
  // that gets them back. Every key is watched, not only those down now: the
  // answer's release may already show in the key state while its message
  // still waits in this thread's queue, and the window that takes a key is
  // chosen when it leaves the queue. The looks handle the owner's messages
  // in between; at most two seconds.
  KeyRelease keys(keyboard_, everyKeyboardKey());
  const DWORD start = ::GetTickCount();
  while (keys.anyHeld(::GetTickCount() / 1000.0) && ::GetTickCount() - start < kKeyUpWaitMs) {
    if (!dispatchOwnerMessages(owner_)) return;
    ::Sleep(10);
  }
  if (::GetForegroundWindow() != owner_) return;
  if (before && before != owner_ && ::IsWindow(before) && ::IsWindowVisible(before)) ::SetForegroundWindow(before);
}

}  // namespace quelby::win32
