// A pop-up menu of items made at run time, at the pointer, that says which
// item the user chose (TrackPopupMenu with TPM_RETURNCMD on Windows). The
// forms' own menus (Form::popupMenu) come from their layouts; this one is for
// lists that only exist at the moment they are shown.
#pragma once

#include <string>
#include <vector>

namespace quelby {

class PopupMenus {
 public:
  virtual ~PopupMenus() = default;
  // Shows `items` (one line each, shown as they are: an ampersand is shown,
  // not taken as a mnemonic) at the pointer and waits, in a nested loop,
  // until the menu closes. Returns the chosen item's position, or -1 when
  // the menu closed without a choice (Esc, a click elsewhere). While the
  // menu is open it has the keyboard; afterwards the menu's owner, a window
  // of the program that the user cannot see, may still be the foreground
  // window (so a key still held goes nowhere): the caller gives the
  // activation to the window that should have it.
  virtual int trackPopupMenu(const std::vector<std::string>& items) = 0;
};

}  // namespace quelby
