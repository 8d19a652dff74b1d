// The desktop services on Win32: the top-level window walk, Z-order
// placement, the foreground window and the keyboard focus, which windows
// belong to the shell, and the watch for a new foreground window.
#pragma once

#include <windows.h>

#include "platform/desktop.h"

namespace quelby::win32 {

// Called by a form of this process when it is activated, with the window
// that lost the activation to it: hands that window to the watch when it
// belongs to another process and is not one of the shell's.
void activatedFrom(HWND deactivated);

class Win32Desktop : public Desktop {
 public:
  Win32Desktop() = default;
  ~Win32Desktop() override;
  Win32Desktop(const Win32Desktop&) = delete;
  Win32Desktop& operator=(const Win32Desktop&) = delete;

  Handle getWindow(Handle window, unsigned command) override;
  std::int32_t getWindowLongA(Handle window, int index) override;
  int getWindowTextLengthA(Handle window) override;
  int getWindowTextA(Handle window, char* buffer, int size) override;
  bool setWindowPos(Handle window, Handle insertAfter, int x, int y, int cx, int cy, unsigned flags) override;
  Handle foregroundWindow() override;
  bool setForegroundWindow(Handle window) override;
  bool hasKeyboardFocus(Handle window) override;
  bool isOwnWindow(Handle window) override;
  bool isWindow(Handle window) override;
  bool isWindowVisible(Handle window) override;
  bool isWindowEnabled(Handle window) override;
  bool isShellWindow(Handle window) override;
  bool restoreWindow(Handle window) override;
  Handle focusTopLevel(Handle window) override;
  // The foreground thread's record (GetGUIThreadInfo of thread 0) names its
  // active window, which is the foreground window, and its focus window.
  Handle keyboardTopLevel() override;
  // A foreground event hook, a low-level mouse hook and the activations
  // the forms report (activatedFrom).
  double secondsSinceInput() override;
  void watchForeground(std::function<void(Handle)> look) override;

 private:
  void* foregroundHook_ = nullptr;  // HWINEVENTHOOK
  void* pointerHook_ = nullptr;     // HHOOK
  // What is known of the last window asked about: its process and thread,
  // and whether it is one of the shell's. A window keeps all three for life, and a handle is
  // not given to another window while the system's reuse counter in it
  // differs, so the foreground window looked at again and again costs the
  // questions to the system once, not on every look (the process answer
  // only checks that the window still exists; whether a window that is
  // gone was the shell's does not matter to anyone), and the typing's look
  // at the focus before every key asks for the target's thread once.
  struct KnownWindow {
    HWND window = nullptr;
    DWORD process = 0;        // 0: not asked yet
    DWORD thread = 0;         // asked with the process
    int shell = -1;           // -1: not asked yet, else 0 or 1
  };
  KnownWindow known_;
  KnownWindow& known(HWND window);
  // Asks the system for `k.window`'s process and thread; false for a window that is gone.
  static bool ask(KnownWindow& k);
};

}  // namespace quelby::win32
