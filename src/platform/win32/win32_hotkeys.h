// System-wide hotkeys on Win32: RegisterHotKey on the program's hidden
// application window, whose WM_HOTKEY messages this object takes through a
// subclass of that window and runs as handlers of the loop.
#pragma once

#include <windows.h>

#include <functional>
#include <map>

#include "platform/hotkeys.h"
#include "platform/win32/win32_loop.h"

namespace quelby::win32 {

class Win32Hotkeys : public Hotkeys {
 public:
  Win32Hotkeys(Win32Loop& loop, HWND appWindow);
  ~Win32Hotkeys() override;
  Win32Hotkeys(const Win32Hotkeys&) = delete;
  Win32Hotkeys& operator=(const Win32Hotkeys&) = delete;

  bool registerHotKey(int id, unsigned modifiers, unsigned virtualKey, std::function<void()> onPress,
                      std::string& error) override;
  void unregisterHotKey(int id) override;

 private:
  static LRESULT CALLBACK subclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR self);

  Win32Loop& loop_;
  HWND window_;
  bool subclassed_ = false;
  std::map<int, std::function<void()>> handlers_;
};

}  // namespace quelby::win32
