// The floor of the keystroke sequence's processor time: the keys of an
// entry injected into the window that has the keyboard focus, one character
// per SendInput call, each awaited until the receiving thread has taken it
// as quelby.exe awaits its keys (attached to that thread's input for the
// sequence, its key state read until it shows the key pressed and released,
// its answers to WM_NULL where the key state does not show; the same calls,
// win32_key_proof.h), with the sequence's three one-second pauses:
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

#include "platform/win32/win32_key_proof.h"

using quelby::win32::KeyReceiver;

namespace {

// Injects `inputs` (a key down and its key up of `vk`) and waits until the
// receiver has taken them.
void injectAndWait(KeyReceiver& to, WORD vk, INPUT (&inputs)[2]) {
  const SHORT before = to.stateBefore(vk);
  SendInput(2, inputs, sizeof(INPUT));
  if (to.attached()) to.await(vk, before);
}

void typeCharacters(KeyReceiver& to, const std::wstring& text) {
  for (wchar_t unit : text) {
    INPUT inputs[2]{};
    for (INPUT& input : inputs) {
      input.type = INPUT_KEYBOARD;
      input.ki.wScan = unit;
      input.ki.dwFlags = KEYEVENTF_UNICODE;
    }
    inputs[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    injectAndWait(to, VK_PACKET, inputs);
  }
}

void pressKey(KeyReceiver& to, WORD vk) {
  INPUT inputs[2]{};
  for (INPUT& input : inputs) {
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  }
  inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
  injectAndWait(to, vk, inputs);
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
  // The receiving thread: the thread of the window active at the first
  // sequence's start, whose input this thread shares from then on (a floor
  // attaches once; every sequence goes to the same window).
  KeyReceiver to;
  for (std::size_t next = 0; WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1; ++next) {
    const auto& [logIn, password] = entries[next % entries.size()];
    if (next == 0) to.attachToForeground();
    {
      to.startSequence();
      Sleep(1000);
      typeCharacters(to, logIn);
      pressKey(to, VK_TAB);
      Sleep(1000);
      typeCharacters(to, password);
      Sleep(1000);
      pressKey(to, VK_RETURN);
    }
    SetEvent(done);
  }
  return 0;
}
