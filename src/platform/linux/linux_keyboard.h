// Keystroke injection on X11 through XTEST. A character is typed as the key
// that gives its keysym in the keyboard's current XKB group, with the
// modifiers (Shift, the third level's AltGr) that its key type needs for that
// level given the locks that are on (Caps Lock, Num Lock): they are pressed
// for that key and released after it, and a lock is never touched. A
// character the layout lacks goes through a spare keycode (one without
// symbols), mapped to it for that one key and restored at once. Which keys
// the user holds is read from the server's key map.
//
// A key goes only to the window that held the input focus at the sequence's
// first key: the look at the focus and the key's events are one step on the
// X server, which it takes grabbed, so no other client (the window manager
// moving the focus) runs between them. A key the focus left is not sent and
// fails with kKeyNotTakenError.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/linux/linux_x11.h"

namespace quelby {

// A key that gives a keysym: its keycode and the modifier keys to hold.
struct KeyChord {
  KeyCode code = 0;
  std::vector<KeyCode> modifiers;
};

class LinuxKeyboard : public Keyboard {
 public:
  explicit LinuxKeyboard(LinuxX11& x11);

  bool typeCharacter(char32_t character, std::string& error) override;
  bool pressKey(KeyName key, std::string& error) override;
  bool isKeyDown(int virtualKey) override;
  double repeatIntervalSeconds() override;
  void endTyping() override;

  // The key and modifiers that give `keysym` now, in the current group with
  // the locks that are on; false when the layout lacks it (or its level needs
  // a modifier no key gives).
  bool findChord(KeySym keysym, KeyChord& chord);

 private:
  bool typeKeysym(KeySym keysym, std::string& error);
  // Gives the key `code` the key type of letters (two levels, Caps Lock
  // turning to the second).
  void setAlphabetic(KeyCode code);
  // A keycode no layout uses, or 0.
  KeyCode spareKeycode();
  void tap(const KeyChord& chord);
  // Taps the chord with the server grabbed, when the window that holds the
  // focus is the one that held it at the sequence's first key.
  bool tapInTypingWindow(const KeyChord& chord, std::string& error);

  LinuxX11& x11_;
  // The top-level window that held the focus at the sequence's first key
  // (None for a focus on no client); empty before that key.
  std::optional<::Window> typingWindow_;
};

}  // namespace quelby
