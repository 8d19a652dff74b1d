/*
 * Both directions share one 32-entry table for 0x80 to 0x9F: decoding indexes it by the byte less
 * 0x80, encoding searches it by value, and the rest of the single-byte range maps to itself.
 */
#include "platform/windows1252.h"

#include <algorithm>
#include <array>

#include "platform/utf8.h"

namespace quelby {

namespace {

// Windows-1252 bytes 0x80..0x9F; 0 marks the five unassigned codes.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

std::string utf8ToWindows1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (const char32_t c : utf8ToCodePoints(utf8)) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out += static_cast<char>(c);
      continue;
    }
    if (c >= 0x80 && c <= 0x9F && kHigh[c - 0x80] == 0) {
      out += static_cast<char>(c);
      continue;
    }
    // U+201A is found at index 2 and gives 0x82. U+0080 is not in the table, as its byte is
    // assigned, and becomes "?".
    auto it = std::find(kHigh.begin(), kHigh.end(), c);
    out += (c != 0 && it != kHigh.end()) ? static_cast<char>(0x80 + (it - kHigh.begin())) : '?';
  }
  return out;
}

std::string windows1252ToUtf8(std::string_view ansi) {
  std::u32string text;
  text.reserve(ansi.size());
  for (char ch : ansi) {
    // Where char is signed, bytes from 0x80 up are negative and would miss the range test.
    const auto b = static_cast<unsigned char>(ch);
    text += (b >= 0x80 && b <= 0x9F && kHigh[b - 0x80]) ? kHigh[b - 0x80] : static_cast<char32_t>(b);
  }
  return codePointsToUtf8(text);
}

}  // namespace quelby
