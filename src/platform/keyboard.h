// Keystroke injection into the window that has the keyboard focus.
//
// Text is typed character by character as Unicode characters, each one as
// itself: no character has a special meaning, so any stored text can be
// typed. Tab and Enter are the real keys. Each call returns only after the
// receiver has processed the keystrokes, so the next step of a sequence
// starts after them.
#pragma once

#include <string>
#include <string_view>

namespace quelby {

enum class KeyName { Tab, Enter };

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Types `utf8` (an invalid byte is typed as U+FFFD). False with a reason
  // for the user when the system refused the input or the receiver did not
  // take it in time.
  virtual bool typeText(std::string_view utf8, std::string& error) = 0;
  // Presses and releases Tab or Enter.
  virtual bool pressKey(KeyName key, std::string& error) = 0;
};

}  // namespace quelby
