// Pop-up menus of run-time items on Win32: TrackPopupMenu at the pointer,
// owned by the program's hidden application window.
#pragma once

#include <windows.h>

#include "platform/popup_menu.h"

namespace quelby::win32 {

class Win32PopupMenus : public PopupMenus {
 public:
  explicit Win32PopupMenus(HWND appWindow) : owner_(appWindow) {}

  int trackPopupMenu(const std::vector<std::string>& items) override;

 private:
  HWND owner_;
};

}  // namespace quelby::win32
