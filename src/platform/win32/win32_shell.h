// The notification area and the task list on Win32.
#pragma once

#include <windows.h>

#include "platform/shell.h"

namespace quelby::win32 {

class Win32Shell : public Shell {
 public:
  // `appWindow`: the program's hidden owner window, which stands for the
  // application in the task list.
  explicit Win32Shell(HWND appWindow) : appWindow_(appWindow) {}
  bool notifyIcon(std::uint32_t message, const NotifyRec& rec) override;
  void setTaskVisible(bool visible) override;
  bool taskVisible() const { return taskVisible_; }

 private:
  HWND appWindow_;
  bool taskVisible_ = true;
};

}  // namespace quelby::win32
