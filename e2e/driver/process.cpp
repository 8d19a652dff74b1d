#include "driver/process.h"

#include <windows.h>

#include "driver/failure.h"
#include "driver/wait.h"
#include "driver/window_finder.h"

namespace quelby::e2e {

AppProcess::AppProcess(const std::string& exe, const std::string& workDir) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION info{};
  std::wstring commandLine = L"\"" + wide(exe) + L"\"";
  startedAt_ = now();
  if (!::CreateProcessW(wide(exe).c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        wide(workDir).c_str(), &startup, &info)) {
    fail(lastError("CreateProcess(" + exe + ")"));
  }
  ::CloseHandle(info.hThread);
  process_ = info.hProcess;
  pid_ = info.dwProcessId;
}

AppProcess::~AppProcess() {
  stop();
  if (process_) ::CloseHandle(process_);
}

bool AppProcess::running() const { return ::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

std::optional<std::uint32_t> AppProcess::waitExit(double seconds) {
  const double deadline = now() + seconds;
  while (running()) {
    if (now() >= deadline) return std::nullopt;
    pause(0.01);
  }
  DWORD code = 0;
  ::GetExitCodeProcess(process_, &code);
  return code;
}

bool AppProcess::stop(double seconds) {
  if (!running()) return true;
  for (HWND window : topWindows(pid_)) ::PostMessageW(window, WM_CLOSE, 0, 0);
  const double deadline = now() + seconds;
  double again = now() + 0.5;
  while (running() && now() < deadline) {
    pause(0.01);
    if (now() >= again) {
      // Closing one window may have shown another (a tool window, a box): ask again.
      for (HWND window : topWindows(pid_, true)) ::PostMessageW(window, WM_CLOSE, 0, 0);
      again = now() + 0.5;
    }
  }
  if (!running()) return true;
  ::TerminateProcess(process_, 99);
  ::WaitForSingleObject(process_, 5000);
  return false;
}

}  // namespace quelby::e2e
