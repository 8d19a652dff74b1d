#include "platform/win32/win32_launcher.h"

#include <windows.h>

#include <vector>

#include "platform/win32/win32_error.h"
#include "platform/win32/win32_text.h"

namespace quelby::win32 {

bool Win32Launcher::startProcess(const std::string& commandLine, LaunchError& error) {
  // CreateProcessW may write into the line, so it gets a copy of its own. No
  // application name: the program is the line's first item, quoted or not,
  // and no command interpreter comes in between.
  std::wstring wide = widen(commandLine);
  std::vector<wchar_t> line(wide.begin(), wide.end());
  line.push_back(L'\0');

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    const DWORD code = GetLastError();
    error.number = code;
    error.message = systemMessage(code);
    if (error.message.empty()) error.message = "Error " + std::to_string(code) + ".";
    return false;
  }
  // The new program's first window may take the foreground from us: the user
  // asked for it with the click.
  AllowSetForegroundWindow(process.dwProcessId);
  // Not waited for: the handles are only closed. Under Wine, a command that
  // names a Unix program starts it with success reported but leftover values
  // in the handle fields; closing such a value closed one of this process's
  // own handles (its window station, in the end-to-end driver). A handle is
  // closed only when it names the very thread or process the ids name.
  if (process.hThread && process.dwThreadId && GetThreadId(process.hThread) == process.dwThreadId)
    CloseHandle(process.hThread);
  if (process.hProcess && process.dwProcessId && GetProcessId(process.hProcess) == process.dwProcessId)
    CloseHandle(process.hProcess);
  return true;
}

}  // namespace quelby::win32
