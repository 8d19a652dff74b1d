// Keystroke injection on Win32: SendInput with KEYEVENTF_UNICODE for text
// (every UTF-16 unit as itself, surrogate pairs as their two units) and the
// real VK_TAB / VK_RETURN keys; each call returns once the receiving thread
// has taken the keys out of its queue and handled them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace quelby::win32 {

class Win32Keyboard : public Keyboard {
 public:
  // The longest wait for the receiver to handle the keys of one call.
  static constexpr DWORD kSettleTimeoutMs = 2000;

  bool typeText(std::string_view utf8, std::string& error) override;
  bool pressKey(KeyName key, std::string& error) override;

 private:
  // Sends `inputs` in one SendInput call (so the user's own typing cannot
  // come between them), then waits until the receiver has handled the
  // `queued` messages they cause.
  bool send(std::vector<INPUT>& inputs, std::size_t queued, std::string& error);
};

}  // namespace quelby::win32
