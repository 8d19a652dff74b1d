// The notification area and the task list on Win32.
#pragma once

#include <windows.h>

#include "platform/shell.h"
#include "platform/win32/win32_background_call.h"

namespace quelby::win32 {

class Win32Shell : public Shell {
 public:
  // `appWindow`: the program's hidden owner window, which stands for the
  // application in the task list.
  explicit Win32Shell(HWND appWindow) : appWindow_(appWindow) {}
  Win32Shell(const Win32Shell&) = delete;
  Win32Shell& operator=(const Win32Shell&) = delete;
  // An add returns once it is under way: the tray answers only after it has
  // shown the icon (about 15 ms under Wine), and that wait runs on a thread
  // of its own while the program goes on building its window. Every later
  // call waits for it first, so the calls reach the tray in their order.
  bool notifyIcon(std::uint32_t message, const NotifyRec& rec) override;
  void setTaskVisible(bool visible) override;
  bool taskVisible() const { return taskVisible_; }

 private:
  HWND appWindow_;
  bool taskVisible_ = true;
  BackgroundCall pendingAdd_;  // the add under way; its destructor waits for it
};

}  // namespace quelby::win32
