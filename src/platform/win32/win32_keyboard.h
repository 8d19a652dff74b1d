// Keystroke injection on Win32: SendInput with KEYEVENTF_UNICODE for a
// character (its UTF-16 unit, or a surrogate pair's two units in one call)
// and the real VK_TAB / VK_RETURN keys; each call returns once the receiving
// thread has taken the keys out of its queue and handled them. The key state
// is GetAsyncKeyState's.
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

  bool typeCharacter(char32_t character, std::string& error) override;
  bool pressKey(KeyName key, std::string& error) override;
  bool isKeyDown(int virtualKey) override;
  // SPI_GETKEYBOARDSPEED: 0 (about 2.5 repeats a second) to 31 (about 30).
  double repeatIntervalSeconds() override;

 private:
  HWND receiver();
  // The last foreground window the keys went to and its thread.
  struct WindowThread {
    HWND window = nullptr;
    DWORD thread = 0;
  };
  WindowThread threadOf_;
  // Sends `inputs` in one SendInput call (so the user's own typing cannot
  // come between them), then waits until the receiver has handled the
  // `queued` messages they cause.
  bool send(std::vector<INPUT>& inputs, std::size_t queued, std::string& error);
};

}  // namespace quelby::win32
