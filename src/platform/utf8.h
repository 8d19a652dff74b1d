// UTF-8 decoding for keystroke injection: the program's text as Unicode code
// points and as UTF-16 code units (surrogate pairs above U+FFFF). A byte that
// does not start a valid sequence decodes as U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace quelby {

std::u32string utf8ToCodePoints(std::string_view utf8);
// The code point of the sequence at `i` (i < utf8.size()), moving `i` past
// it; copies nothing, so a secret can be decoded where it lies.
char32_t nextCodePoint(std::string_view utf8, std::size_t& i);
std::u16string utf8ToUtf16(std::string_view utf8);
std::string codePointsToUtf8(std::u32string_view text);
// True when every byte belongs to a valid sequence (no overlong form, no
// surrogate, nothing above U+10FFFF). Copies nothing, so it suits secrets.
bool isValidUtf8(std::string_view utf8);

}  // namespace quelby
