// Keystroke injection on X11 through XTEST. A character is typed as the key
// and shift level that give its keysym in the keyboard's current group; a
// character the layout lacks goes through a spare keycode (one without
// symbols), mapped to it for that one key and restored at once. Which keys
// the user holds is read from the server's key map.
#pragma once

#include <X11/Xlib.h>

#include "platform/keyboard.h"
#include "platform/linux/linux_x11.h"

namespace quelby {

class LinuxKeyboard : public Keyboard {
 public:
  explicit LinuxKeyboard(LinuxX11& x11);

  bool typeCharacter(char32_t character, std::string& error) override;
  bool pressKey(KeyName key, std::string& error) override;
  bool isKeyDown(int virtualKey) override;

 private:
  // Presses and releases the key that gives `keysym`, with Shift when the
  // keysym sits on the key's second level.
  bool typeKeysym(KeySym keysym, std::string& error);
  // The key and level of `keysym` in the current group: false when the
  // layout lacks it.
  bool findKey(KeySym keysym, KeyCode& code, int& level);
  // A keycode no layout uses, or 0.
  KeyCode spareKeycode();
  void tap(KeyCode code, bool shift);

  LinuxX11& x11_;
};

}  // namespace quelby
