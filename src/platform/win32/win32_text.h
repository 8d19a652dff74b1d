// Text across the core boundary is UTF-8; the Win32 layer calls the wide (W)
// functions. These two conversions are the only place where that happens.
#pragma once

#include <string>
#include <string_view>

namespace quelby::win32 {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);

}  // namespace quelby::win32
