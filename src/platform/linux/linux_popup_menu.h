// Pop-up menus at the pointer, run in a nested loop until they close.
#pragma once

#include <string>
#include <vector>

#include "platform/popup_menu.h"

namespace quelby {

// Shows `items` ("-" is a separator) at the pointer and waits until the menu
// closes. With `mnemonics`, "_" marks an item's mnemonic letter; without,
// every item is shown as it is. Returns the chosen item's position, or -1.
int runPopupMenu(const std::vector<std::string>& items, bool mnemonics);

class LinuxPopupMenus : public PopupMenus {
 public:
  int trackPopupMenu(const std::vector<std::string>& items) override;
};

}  // namespace quelby
