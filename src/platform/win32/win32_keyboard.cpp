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
// the foreground thread, or the foreground window itself.
HWND receiver() {
  HWND foreground = ::GetForegroundWindow();
  if (!foreground) return nullptr;
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  const DWORD thread = ::GetWindowThreadProcessId(foreground, nullptr);
  if (thread != 0 && ::GetGUIThreadInfo(thread, &info) && info.hwndFocus) return info.hwndFocus;
  return foreground;
}

}  // namespace

bool Win32Keyboard::typeText(std::string_view utf8, std::string& error) {
  std::u16string units = utf8ToUtf16(utf8);
  std::vector<INPUT> inputs;
  inputs.reserve(units.size() * 2);
  for (char16_t unit : units) {
    inputs.push_back(unicodeInput(static_cast<wchar_t>(unit), false));
    inputs.push_back(unicodeInput(static_cast<wchar_t>(unit), true));
  }
  // Each unit arrives as a key-down (VK_PACKET), the WM_CHAR that
  // TranslateMessage makes of it, and a key-up.
  const std::size_t queued = units.size() * 3;
  secureWipe(units);
  return send(inputs, queued, error);
}

bool Win32Keyboard::pressKey(KeyName key, std::string& error) {
  const WORD vk = key == KeyName::Tab ? VK_TAB : VK_RETURN;
  std::vector<INPUT> inputs = {keyInput(vk, false), keyInput(vk, true)};
  return send(inputs, 3, error);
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

}  // namespace quelby::win32
