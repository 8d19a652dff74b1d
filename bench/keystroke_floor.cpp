// The floor of the keystroke sequence's processor time: the keys of an
// entry injected into the window that has the keyboard focus, one character
// per SendInput call, each awaited until the receiving window has handled it
// as quelby.exe awaits its keys (one more WM_NULL answered than the messages
// the keys put into its queue), with the sequence's three one-second pauses:
//
//   pause, the log-in name, Tab, pause, the password, pause, Enter.
//
// Started by the keystroke benchmark (keystroke_bench.cpp) in a working
// folder that holds keys.txt: pairs of lines, a log-in name and a password.
// Each time the event "QuelbyKeystrokeFloorGo" is set it types the next pair
// (from the first again after the last) and then sets
// "QuelbyKeystrokeFloorDone"; it ends when "QuelbyKeystrokeFloorQuit" is set.
// It has no window, so it never takes the keyboard from the target.
#include <windows.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The window whose thread receives keyboard input: the focus window of the
// foreground thread.
HWND receiver() {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(0, &info)) return GetForegroundWindow();
  return info.hwndFocus ? info.hwndFocus : info.hwndActive;
}

// Injects `inputs` (a key down and its key up) and waits until `target` has
// handled the three messages they queue: the key down, its WM_CHAR and the
// key up.
void injectAndWait(HWND target, INPUT (&inputs)[2]) {
  SendInput(2, inputs, sizeof(INPUT));
  for (int round = 0; round <= 3; ++round) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(target, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result)) return;
  }
}

void typeCharacters(HWND target, const std::wstring& text) {
  for (wchar_t unit : text) {
    INPUT inputs[2]{};
    for (INPUT& input : inputs) {
      input.type = INPUT_KEYBOARD;
      input.ki.wScan = unit;
      input.ki.dwFlags = KEYEVENTF_UNICODE;
    }
    inputs[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    injectAndWait(target, inputs);
  }
}

void pressKey(HWND target, WORD vk) {
  INPUT inputs[2]{};
  for (INPUT& input : inputs) {
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  }
  inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
  injectAndWait(target, inputs);
}

std::wstring widen(const std::string& utf8) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), n);
  return text;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  std::vector<std::pair<std::wstring, std::wstring>> entries;
  std::ifstream keys("keys.txt");
  for (std::string logIn, password; std::getline(keys, logIn) && std::getline(keys, password);)
    entries.emplace_back(widen(logIn), widen(password));
  HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, L"QuelbyKeystrokeFloorGo");
  HANDLE done = OpenEventW(EVENT_MODIFY_STATE, FALSE, L"QuelbyKeystrokeFloorDone");
  HANDLE quit = OpenEventW(SYNCHRONIZE, FALSE, L"QuelbyKeystrokeFloorQuit");
  if (entries.empty() || !go || !done || !quit) return 1;
  const HANDLE waits[2] = {quit, go};
  for (std::size_t next = 0; WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1; ++next) {
    const auto& [logIn, password] = entries[next % entries.size()];
    const HWND target = receiver();
    Sleep(1000);
    typeCharacters(target, logIn);
    pressKey(target, VK_TAB);
    Sleep(1000);
    typeCharacters(target, password);
    Sleep(1000);
    pressKey(target, VK_RETURN);
    SetEvent(done);
  }
  return 0;
}
