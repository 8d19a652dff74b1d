// The driver's one error convention: a step that cannot be done throws a
// Failure whose text names the step and, for a failed system call, the call
// and the system's own message. GoogleTest reports it as the test's failure.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/win32/win32_text.h"

namespace quelby::e2e {

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string& what);
// "<call>: <the system's message for GetLastError()>".
std::string lastError(const std::string& call);

// Text conversions between the driver's UTF-8 and the system's UTF-16: the
// Win32 layer's own.
inline std::wstring wide(const std::string& utf8) { return win32::widen(utf8); }
inline std::string narrow(const std::wstring& text) { return win32::narrow(text); }

}  // namespace quelby::e2e
