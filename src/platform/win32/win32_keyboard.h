// Keystroke injection on Win32: SendInput with KEYEVENTF_UNICODE for a
// character (its UTF-16 unit, or a surrogate pair's two units one by one)
// and the real VK_TAB / VK_RETURN keys; each call returns once the receiving
// thread has taken the keys out of its queue (its key state, read while
// attached to its input with AttachThreadInput, shows the key pressed and
// released). The key state the guard reads is GetAsyncKeyState's.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/win32/win32_key_proof.h"

namespace quelby::win32 {

class Win32Keyboard : public Keyboard {
 public:
  bool typeCharacter(char32_t character, std::string& error) override;
  bool pressKey(KeyName key, std::string& error) override;
  bool isKeyDown(int virtualKey) override;
  // SPI_GETKEYBOARDSPEED: 0 (about 2.5 repeats a second) to 31 (about 30).
  double repeatIntervalSeconds() override;
  void endTyping() override;

 private:
  // Sends `inputs` (the presses and releases of the virtual key `vk`) in one
  // SendInput call, so the user's own typing cannot come between them, then
  // waits until the receiving thread has taken them.
  bool send(std::vector<INPUT>& inputs, WORD vk, std::string& error);
  // True once the receiver has taken the press and the release of `vk`,
  // whose key state was `before` when they were sent.
  bool waitUntilTaken(WORD vk, SHORT before, std::string& error);

  KeyReceiver receiver_;  // attached at a sequence's first key, until its end
  // This attachment's keys proved taken by the key state, and by answers only.
  int keysByState_ = 0;
  int keysByAnswers_ = 0;
};

}  // namespace quelby::win32
