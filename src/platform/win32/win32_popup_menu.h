// Pop-up menus of run-time items on Win32: TrackPopupMenu at the pointer,
// through the menu owner that takes the keyboard for the menu.
#pragma once

#include <windows.h>

#include "platform/popup_menu.h"
#include "platform/win32/win32_menu_owner.h"

namespace quelby::win32 {

class Win32PopupMenus : public PopupMenus {
 public:
  explicit Win32PopupMenus(MenuOwner& owner) : owner_(owner) {}

  int trackPopupMenu(const std::vector<std::string>& items) override;

 private:
  MenuOwner& owner_;
};

}  // namespace quelby::win32
