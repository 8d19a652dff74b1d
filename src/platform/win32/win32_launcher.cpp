#include "platform/win32/win32_launcher.h"

#include <windows.h>

#include <vector>

#include "platform/win32/win32_text.h"

namespace quelby::win32 {

namespace {

// The system's message for `code` on one line, or a plain "Error <code>."
// when the system has none.
std::string systemMessage(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring message;
  if (n > 0 && buffer) message.assign(buffer, n);
  if (buffer) LocalFree(buffer);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
    message.pop_back();
  return message.empty() ? "Error " + std::to_string(code) + "." : narrow(message);
}

}  // namespace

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
    return false;
  }
  // The new program's first window may take the foreground from us: the user
  // asked for it with the click.
  AllowSetForegroundWindow(process.dwProcessId);
  // Not waited for: the handles are only closed.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace quelby::win32
