#include "password/window_entry_match.h"

#include <algorithm>

#include "store/password_entry.h"
#include "platform/utf8.h"
#include "store/list_record.h"

namespace quelby {

namespace {

// The small letter of a capital one; every other character as it is. Covers
// the letters of the ANSI code pages the list file is written in (Western
// and Central European, Greek, Cyrillic).
char32_t foldCase(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  if (c < 0xC0) return c;
  if (c <= 0xDE) return c == 0xD7 ? c : c + 32;  // À..Þ, not ×
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A: pairs of capital (even) and small (odd) letters,
    // except in 0139..0148 and 0179..017E, where the capital is odd.
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    if (c == 0x178) return 0xFF;  // Ÿ
    const bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (oddCapitals) return (c % 2 == 1) ? c + 1 : c;
    return (c % 2 == 0) ? c + 1 : c;
  }
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;  // Greek capitals
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 37;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 63;
  if (c >= 0x410 && c <= 0x42F) return c + 32;  // Cyrillic А..Я
  if (c >= 0x400 && c <= 0x40F) return c + 80;  // Ѐ..Џ
  return c;
}

std::u32string folded(std::string_view utf8) {
  std::u32string text = utf8ToCodePoints(utf8);
  std::transform(text.begin(), text.end(), text.begin(), foldCase);
  return text;
}

}  // namespace

bool containsIgnoringCase(std::string_view text, std::string_view part) {
  return folded(text).find(folded(part)) != std::u32string::npos;
}

std::vector<int> entriesMatchingTitle(const EntryTable& entries, std::string_view title) {
  std::vector<int> rows;
  const std::u32string foldedTitle = folded(title);
  for (int row = 1; row <= kRows; ++row) {
    const std::string name = trimSpaces(entries.cell(row, kColAppName));
    if (name.empty()) continue;
    if (foldedTitle.find(folded(name)) != std::u32string::npos) rows.push_back(row);
  }
  return rows;
}

}  // namespace quelby
