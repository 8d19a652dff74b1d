// The error convention of the Win32 layer: a failed call becomes one line of
// text that names the call and gives the system's own message, for example
//   RegisterClassExW: Class already exists.
#pragma once

#include <string>

namespace quelby::win32 {

// The system's message for `code` on one line, or the empty text when the
// system has none.
std::string systemMessage(unsigned long code);
// "<call>: <message of GetLastError()>". Reads the thread's last error, so
// call it right after the failing call.
std::string lastErrorText(const char* call);
// "<call>: <message of `code`>".
std::string errorText(const char* call, unsigned long code);

}  // namespace quelby::win32
