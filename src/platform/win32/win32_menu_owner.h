// The owner of the program's pop-up menus on Win32 (the tray icon's menu and
// the menus of run-time items): a window of its own that takes the keyboard
// for the menu, whichever program was in front.
#pragma once

#include <windows.h>

#include "platform/keyboard.h"

namespace quelby::win32 {

class MenuOwner {
 public:
  MenuOwner(HINSTANCE instance, Keyboard& keyboard) : instance_(instance), keyboard_(keyboard) {}
  ~MenuOwner();
  MenuOwner(const MenuOwner&) = delete;
  MenuOwner& operator=(const MenuOwner&) = delete;

  // Shows `menu` at the pointer and waits, in the menu's own loop, until it
  // closes; the chosen item's command ID, or 0 for none (Esc, a click
  // elsewhere, or no owner could be made).
  UINT track(HMENU menu);
  // Shows the owner at the pointer as the foreground window, for a message
  // box it then owns; nullptr when it cannot be made.
  HWND takeForeground();
  // When the owner still has the activation after the menu (or the box) (nothing was
  // chosen, or the choice activated nothing), hands it back to the window
  // that had it before, once every key counts as let go (key_release.h).
  void giveActivationBack();

 private:
  static LRESULT CALLBACK ownerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  // The owner, shown (one transparent pixel under the menu's corner) and
  // the foreground window; nullptr when it cannot be made.
  HWND show(POINT at);
  // Notes the foreground window to give the activation back to, then shows
  // the owner at the pointer, whose place it leaves in `at`.
  HWND showAtPointer(POINT& at);

  HINSTANCE instance_;
  Keyboard& keyboard_;
  HWND owner_ = nullptr;
  HWND before_ = nullptr;
};

}  // namespace quelby::win32
