// The Windows-1252 code page ("ANSI" on Western Windows systems), both ways,
// as Windows converts it without best-fit mapping: a character the code page
// cannot hold becomes "?", and the five codes the code page leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) travel as the C1 control of the
// same value. Invalid UTF-8 decodes as U+FFFD and so becomes "?"; a character
// beyond the BMP becomes one "?".
#pragma once

#include <string>
#include <string_view>

namespace quelby {

std::string utf8ToWindows1252(std::string_view utf8);
std::string windows1252ToUtf8(std::string_view ansi);

}  // namespace quelby
