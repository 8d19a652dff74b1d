// The notification area and the task list on Win32.
#pragma once

#include <windows.h>

#include "platform/shell.h"
#include "platform/win32/win32_ui.h"

namespace quelby::win32 {

class Win32Shell : public Shell {
 public:
  // `ui`'s hidden application window stands for the program in the task list.
  explicit Win32Shell(Win32Ui& ui) : ui_(ui) {}
  bool notifyIcon(std::uint32_t message, const NotifyRec& rec) override;
  void setTaskVisible(bool visible) override;
  bool taskVisible() const { return taskVisible_; }

 private:
  Win32Ui& ui_;
  bool taskVisible_ = true;
};

}  // namespace quelby::win32
