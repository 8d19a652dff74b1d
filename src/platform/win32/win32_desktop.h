// The desktop services on Win32: the top-level window walk, Z-order
// placement, the foreground window and the keyboard focus, and which
// windows belong to the shell.
#pragma once

#include "platform/desktop.h"

namespace quelby::win32 {

class Win32Desktop : public Desktop {
 public:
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
};

}  // namespace quelby::win32
