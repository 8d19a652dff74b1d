/*
 * Hands both conversions to the shared Windows-1252 functions and keeps no state between calls.
 */
#include "platform/linux/linux_codepage.h"

#include "platform/windows1252.h"

namespace quelby {

std::string LinuxCodePage::toAnsi(std::string_view utf8) const { return utf8ToWindows1252(utf8); }

std::string LinuxCodePage::fromAnsi(std::string_view ansi) const { return windows1252ToUtf8(ansi); }

}  // namespace quelby
