/*
 * Turns a Win32 error code into a line of text: lastErrorText passes the thread's code to
 * errorText, which puts the call's name before what systemMessage returns.
 */
#include "platform/win32/win32_error.h"

#include <windows.h>

#include "platform/win32/win32_text.h"

namespace quelby::win32 {

std::string systemMessage(unsigned long code) {
  wchar_t* buffer = nullptr;
  // IGNORE_INSERTS leaves placeholders such as %1 as they are, since no arguments are passed to
  // fill them.
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring message;
  if (n > 0 && buffer) message.assign(buffer, n);
  if (buffer) LocalFree(buffer);
  // The system's messages end with a line break; the text is one line.
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
    message.pop_back();
  return narrow(message);
}

std::string errorText(const char* call, unsigned long code) {
  std::string message = systemMessage(code);
  // With no system text, code 99999 gives "error 99999" after the call's name.
  if (message.empty()) message = "error " + std::to_string(code);
  return std::string(call) + ": " + message;
}

// The code is read before errorText runs, so the system calls made there cannot overwrite it.
std::string lastErrorText(const char* call) { return errorText(call, GetLastError()); }

}  // namespace quelby::win32
