// One running copy of the program per data folder in a session.
//
// The data folder is the current folder, where the lists live. The first
// copy started in a folder makes a named shared memory object in the
// session's namespace ("Local\"), named after a hash of the folder's full
// path in upper case, and writes into it the window of its tray icon (the
// main window's picNotifier) once that exists. A later start in the same
// folder finds the object, sends that window the tray icon's double-click,
// which shows and restores the main window as a double-click on the icon
// does, brings the main window to the front and ends. A start in another
// folder, and a copy in another session (another user, a remote desktop, a
// second Wine prefix) or on another machine using the same network folder,
// claim objects of their own and run side by side; their saves merge.
#pragma once

#include <windows.h>

#include <string>

namespace quelby::win32 {

// The name of the object that claims `folder` (a full path), the same for
// every spelling of the path that differs only in case or a final
// separator.
std::wstring singleCopyName(const std::wstring& folder);

class SingleCopy {
 public:
  // Claims the current folder for this process, unless a running copy holds it.
  SingleCopy();
  ~SingleCopy();
  SingleCopy(const SingleCopy&) = delete;
  SingleCopy& operator=(const SingleCopy&) = delete;

  // True when another copy runs in this folder in this session.
  bool anotherCopyRuns() const { return another_; }

  // Brings the running copy's main window up in front (waiting a few seconds
  // for a copy that is still starting). True when its window was there.
  bool showRunningCopy();

  // Tells later starts which window takes the tray icon's callback.
  void publish(HWND notifier);

 private:
  HANDLE mapping_ = nullptr;
  volatile LONG64* shared_ = nullptr;
  bool another_ = false;
};

}  // namespace quelby::win32
