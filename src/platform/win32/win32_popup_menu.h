// Pop-up menus of run-time items on Win32: TrackPopupMenu at the pointer,
// owned by a window of its own that takes the keyboard for the menu.
#pragma once

#include <windows.h>

#include "platform/popup_menu.h"

namespace quelby::win32 {

class Win32PopupMenus : public PopupMenus {
 public:
  explicit Win32PopupMenus(HINSTANCE instance) : instance_(instance) {}
  ~Win32PopupMenus() override;
  Win32PopupMenus(const Win32PopupMenus&) = delete;
  Win32PopupMenus& operator=(const Win32PopupMenus&) = delete;

  int trackPopupMenu(const std::vector<std::string>& items) override;

 private:
  static LRESULT CALLBACK ownerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  // The owner, shown (one transparent pixel under the menu's corner) and
  // made the foreground window; nullptr when it cannot be made.
  HWND showOwner(POINT at);

  HINSTANCE instance_;
  HWND owner_ = nullptr;
};

}  // namespace quelby::win32
