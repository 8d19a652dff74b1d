// Where every key of the desktop goes: a low-level keyboard hook in the test
// process sees each key event of every process (injected ones included)
// before it is queued, and notes the foreground window of that moment. Under
// Wine the hook runs on the thread that made the watch, whenever that thread
// takes its messages (the driver's waits do).
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace quelby::e2e {

struct SeenKey {
  DWORD vk;         // VK_PACKET for a typed character
  DWORD scan;       // the UTF-16 unit of a typed character
  bool up;
  bool injected;    // sent with SendInput, not typed on the keyboard
  HWND foreground;  // the foreground window when the key was seen
  double time;      // seconds on the driver's clock (wait.h: now())
};

class KeyWatch {
 public:
  KeyWatch();  // only one at a time
  ~KeyWatch();
  KeyWatch(const KeyWatch&) = delete;
  KeyWatch& operator=(const KeyWatch&) = delete;

  const std::vector<SeenKey>& keys() const { return keys_; }
  void clear() { keys_.clear(); }
  // The key presses that went to each foreground window, as text: typed
  // characters as themselves (UTF-8), Tab "\t", Enter "\r", any other key as
  // "<vk>"; the user's own keys (not injected) only with `withUsersKeys`.
  std::map<HWND, std::string> byWindow(bool withUsersKeys = false) const;
  // The same for one window.
  std::string receivedBy(HWND window, bool withUsersKeys = false) const;
  // Every window's keys since `since` (the user's and the injected ones,
  // presses only), one "window: keys" part each, Tab, Enter and other keys
  // written out ("\\t", "\\r", "<27>"); "nothing" when no key was seen.
  std::string everyWindow(double since = 0) const;
  // True when a key event of either kind (press or release, the user's or
  // injected) reached `window` at or after `since`.
  bool anyKeyReached(HWND window, double since = 0) const;

 private:
  static LRESULT CALLBACK hookProc(int code, WPARAM wParam, LPARAM lParam);

  HHOOK hook_ = nullptr;
  std::vector<SeenKey> keys_;
};

// "Log-in Target" for a window with that caption, and its class and handle
// for any other: for messages about where keys went.
std::string describeWindow(HWND window);

}  // namespace quelby::e2e
