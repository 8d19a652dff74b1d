#include "platform/win32/win32_keyboard.h"

#include "platform/secure_wipe.h"
#include "platform/win32/win32_error.h"
#include "platform/win32/win32_key_proof.h"
#include "platform/utf8.h"

namespace quelby::win32 {

namespace {

INPUT unicodeInput(wchar_t unit, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = 0;
  input.ki.wScan = unit;
  input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
  return input;
}

INPUT keyInput(WORD vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

// A diagnostic for measuring the proof under load: with QUELBY_KEY_PROOF_LOG
// naming a file, each attachment's end appends one line with how many keys
// the receiver's key state proved taken and how many only its answers did
// (after the fall back). Nothing else is written, and without the variable
// nothing at all.
void noteProof(int byState, int byAnswers) {
  static const std::wstring path = [] {
    wchar_t buffer[MAX_PATH] = L"";
    const DWORD n = ::GetEnvironmentVariableW(L"QUELBY_KEY_PROOF_LOG", buffer, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::wstring(buffer, n) : std::wstring();
  }();
  if (path.empty() || byState + byAnswers == 0) return;
  HANDLE file = ::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string line =
      "by-state " + std::to_string(byState) + " by-answers " + std::to_string(byAnswers) + "\n";
  DWORD written = 0;
  ::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  ::CloseHandle(file);
}

}  // namespace

bool Win32Keyboard::typeCharacter(char32_t character, std::string& error) {
  if (character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) character = 0xFFFD;
  wchar_t units[2] = {static_cast<wchar_t>(character), 0};
  std::size_t count = 1;
  if (character >= 0x10000) {
    units[0] = static_cast<wchar_t>(0xD800 + ((character - 0x10000) >> 10));
    units[1] = static_cast<wchar_t>(0xDC00 + ((character - 0x10000) & 0x3FF));
    count = 2;
  }
  // Each unit arrives as a key-down (VK_PACKET), the WM_CHAR that
  // TranslateMessage makes of it, and a key-up. The halves of a surrogate
  // pair go one after the other, each proven taken before the next: the
  // proof counts one key-down per call.
  bool ok = true;
  for (std::size_t i = 0; i < count && ok; ++i) {
    std::vector<INPUT> inputs = {unicodeInput(units[i], false), unicodeInput(units[i], true)};
    ok = send(inputs, VK_PACKET, error);
  }
  secureWipe(units, sizeof units);
  return ok;
}

bool Win32Keyboard::pressKey(KeyName key, std::string& error) {
  const WORD vk = key == KeyName::Tab ? VK_TAB : VK_RETURN;
  std::vector<INPUT> inputs = {keyInput(vk, false), keyInput(vk, true)};
  return send(inputs, vk, error);
}

bool Win32Keyboard::isKeyDown(int virtualKey) {
  // The high bit: the key is down now, whichever window has the keyboard.
  return (::GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

bool Win32Keyboard::send(std::vector<INPUT>& inputs, WORD vk, std::string& error) {
  if (inputs.empty()) return true;
  // The proof that the receiving thread took the keys (waitUntilTaken) reads
  // the key state of its input, which this thread shares while attached to
  // it. The attachment is made at the sequence's first key, to the thread of
  // the window active then, and lasts until the sequence ends (endTyping):
  // under Wine, a thread that detached from a thread after a key and at once
  // attached again for the next one no longer saw that thread's key state.
  // The caller looks before each key that this window still has the
  // activation; a key that went to another thread all the same is reported
  // not taken, as the key state read here is not that thread's.
  if (!receiver_.attached()) receiver_.attachToForeground();
  const SHORT before = receiver_.stateBefore(vk);
  const UINT sent = ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  const DWORD sendError = ::GetLastError();
  const std::size_t count = inputs.size();
  secureWipe(inputs);
  if (sent != count) {
    error = errorText("SendInput", sendError) + " (the active window may belong to a program running with higher rights)";
    return false;
  }
  return !receiver_.attached() || waitUntilTaken(vk, before, error);
}

void Win32Keyboard::endTyping() {
  receiver_.detach();
  noteProof(keysByState_, keysByAnswers_);
  keysByState_ = keysByAnswers_ = 0;
}

bool Win32Keyboard::waitUntilTaken(WORD vk, SHORT before, std::string& error) {
  // What the thread does with the key, it has done once its key state shows
  // it taken; a window it activated meanwhile is seen by the caller's next
  // look.
  switch (receiver_.await(vk, before)) {
    case KeyArrival::ByState:
      ++keysByState_;
      return true;
    case KeyArrival::Arrived:
      // A key whose press was taken has arrived, its release aside; the
      // caller's look at the foreground window decides about the next one.
      return true;
    case KeyArrival::ByAnswers:
      ++keysByAnswers_;
      return true;
    case KeyArrival::Lost:
    case KeyArrival::NoAnswer:
      // The key went to another thread, or the receiver hangs.
      break;
  }
  error = kKeyNotTakenError;
  return false;
}

double Win32Keyboard::repeatIntervalSeconds() {
  // The documented range runs from about 2.5 to about 30 repeats a second
  // over the values 0 to 31; when the setting cannot be read, the system's
  // default (31) stands.
  DWORD speed = 31;
  if (!SystemParametersInfoW(SPI_GETKEYBOARDSPEED, 0, &speed, 0) || speed > 31) speed = 31;
  const double perSecond = 2.5 + static_cast<double>(speed) * (30.0 - 2.5) / 31.0;
  return 1.0 / perSecond;
}

}  // namespace quelby::win32
