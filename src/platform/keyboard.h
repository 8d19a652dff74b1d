// Keystroke injection into the window that has the keyboard focus, and the
// state of the keys the user holds.
//
// A character is typed as itself (a Unicode character, whatever it means to
// a key notation), so any stored text can be typed; Tab and Enter are the
// real keys. Each call is one injection and returns only after the receiver
// has processed its keystrokes, so a caller that checks where the keys go
// before every call decides about every single character.
#pragma once

#include <string>

namespace quelby {

enum class KeyName { Tab, Enter };

// Virtual-key codes, as the system numbers them.
inline constexpr int kVkTab = 0x09;
inline constexpr int kVkReturn = 0x0D;
inline constexpr int kVkShift = 0x10;
inline constexpr int kVkControl = 0x11;
inline constexpr int kVkMenu = 0x12;  // Alt
inline constexpr int kVkSpace = 0x20;
inline constexpr int kVkLWin = 0x5B;
inline constexpr int kVkRWin = 0x5C;

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Types one character (a code point; one above U+FFFF goes as its two
  // UTF-16 halves in the same injection). False with a reason for the user
  // when the system refused the input or the receiver did not take it in time.
  virtual bool typeCharacter(char32_t character, std::string& error) = 0;
  // Presses and releases Tab or Enter.
  virtual bool pressKey(KeyName key, std::string& error) = 0;
  // GetAsyncKeyState: true while the key `virtualKey` is held down.
  virtual bool isKeyDown(int virtualKey) = 0;
  // The time between two repeats of a held key, as the user set it for the
  // keyboard. A held key can look up for a moment between two repeats (its
  // repeats may come as release and press pairs), so a key counts as let go
  // only once it stayed up for longer than this.
  virtual double repeatIntervalSeconds() = 0;
};

}  // namespace quelby
