/*
 * Throws the driver's Failure and words the last system error through the Win32 layer.
 */
#include "driver/failure.h"

#include "platform/win32/win32_error.h"

namespace quelby::e2e {

void fail(const std::string& what) { throw Failure(what); }

std::string lastError(const std::string& call) { return win32::lastErrorText(call.c_str()); }

}  // namespace quelby::e2e
