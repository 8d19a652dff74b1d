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
  // Wine now and then refuses a start with ERROR_INTERNAL_ERROR right after
  // the previous program of the prefix ended; a second try a moment later
  // goes through. Any other failure is final.
  for (int attempt = 1;; ++attempt) {
    std::wstring line = commandLine;
    if (::CreateProcessW(wide(exe).c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                         wide(workDir).c_str(), &startup, &info))
      break;
    if (attempt == 3 || ::GetLastError() != ERROR_INTERNAL_ERROR) fail(lastError("CreateProcess(" + exe + ")"));
    ::Sleep(200);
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
  // Woken by the end itself, or by a message for this thread's windows.
  const double deadline = now() + seconds;
  while (running()) {
    const double left = deadline - now();
    if (left <= 0) return std::nullopt;
    pumpMessages();
    HANDLE process = process_;
    ::MsgWaitForMultipleObjects(1, &process, FALSE, static_cast<DWORD>(left * 1000) + 1, QS_ALLINPUT);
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
