#include "platform/win32/win32_keyboard.h"

#include "platform/secure_wipe.h"
#include "platform/win32/win32_error.h"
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

// The window whose thread receives keyboard input now: the focus window of
}  // namespace

// The focus window of the foreground thread, or the foreground window
// itself. A window's thread never changes, so the foreground window's thread
// is asked for once per window, not once per key.
HWND Win32Keyboard::receiver() {
  HWND foreground = ::GetForegroundWindow();
  if (!foreground) return nullptr;
  if (foreground != threadOf_.window) threadOf_ = {foreground, ::GetWindowThreadProcessId(foreground, nullptr)};
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (threadOf_.thread != 0) {
    if (!::GetGUIThreadInfo(threadOf_.thread, &info))
      threadOf_ = {};  // the thread is gone: its window is asked about again next time
    else if (info.hwndFocus)
      return info.hwndFocus;
  }
  return foreground;
}

bool Win32Keyboard::typeCharacter(char32_t character, std::string& error) {
  if (character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) character = 0xFFFD;
  wchar_t units[2] = {static_cast<wchar_t>(character), 0};
  std::size_t count = 1;
  if (character >= 0x10000) {
    units[0] = static_cast<wchar_t>(0xD800 + ((character - 0x10000) >> 10));
    units[1] = static_cast<wchar_t>(0xDC00 + ((character - 0x10000) & 0x3FF));
    count = 2;
  }
  // Both halves of a surrogate pair go in one call, so the receiver gets
  // them together or not at all.
  std::vector<INPUT> inputs;
  inputs.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    inputs.push_back(unicodeInput(units[i], false));
    inputs.push_back(unicodeInput(units[i], true));
  }
  secureWipe(units, sizeof units);
  // Each unit arrives as a key-down (VK_PACKET), the WM_CHAR that
  // TranslateMessage makes of it, and a key-up.
  return send(inputs, count * 3, error);
}

bool Win32Keyboard::pressKey(KeyName key, std::string& error) {
  const WORD vk = key == KeyName::Tab ? VK_TAB : VK_RETURN;
  std::vector<INPUT> inputs = {keyInput(vk, false), keyInput(vk, true)};
  return send(inputs, 3, error);
}

bool Win32Keyboard::isKeyDown(int virtualKey) {
  // The high bit: the key is down now, whichever window has the keyboard.
  return (::GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

bool Win32Keyboard::send(std::vector<INPUT>& inputs, std::size_t queued, std::string& error) {
  if (inputs.empty()) return true;
  HWND target = receiver();
  const UINT sent = ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  const DWORD sendError = ::GetLastError();
  const std::size_t count = inputs.size();
  secureWipe(inputs);
  if (sent != count) {
    error = errorText("SendInput", sendError) + " (the active window may belong to a program running with higher rights)";
    return false;
  }
  if (!target) return true;
  // A thread handles messages sent to it each time it looks for its next
  // message, before it takes the next queued one. So once it has answered
  // one more WM_NULL than the keys put into its queue, it has taken every
  // key out of the queue and finished handling it. WM_NULL does nothing.
  const ULONGLONG deadline = ::GetTickCount64() + kSettleTimeoutMs;
  for (std::size_t round = 0; round <= queued; ++round) {
    const ULONGLONG now = ::GetTickCount64();
    if (now >= deadline) {
      error = "The window receiving the keys did not respond in time.";
      return false;
    }
    DWORD_PTR result = 0;
    if (!::SendMessageTimeoutW(target, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, static_cast<UINT>(deadline - now), &result)) {
      const DWORD code = ::GetLastError();
      if (!::IsWindow(target)) return true;  // the receiver closed: nothing is left to wait for
      error = code == ERROR_TIMEOUT || code == 0
                  ? std::string("The window receiving the keys did not respond in time.")
                  : errorText("SendMessageTimeoutW", code);
      return false;
    }
  }
  return true;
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
