// The program's modal message boxes: dialogs of class "#32770" with the
// caption given, the text in the static control with ID 0xFFFF, and buttons
// that answer BM_CLICK.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace quelby::e2e {

struct MsgBox {
  HWND window = nullptr;
  std::string caption;
  std::string text;
  // Presses the button with this ID (IDOK 1, IDYES 6, IDNO 7) and waits
  // until the box is gone.
  void press(int buttonId) const;
  bool hasButton(int buttonId) const;
};

// The visible message box of process `pid`, or one with no window.
MsgBox findMessageBox(std::uint32_t pid);
// Waits for a message box of `pid` with this caption; throws when none comes.
MsgBox waitMessageBox(std::uint32_t pid, const std::string& caption = "Quelby", double seconds = 10.0);

}  // namespace quelby::e2e
