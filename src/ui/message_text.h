// Texts made to fit a message box on the screen.
//
// A message may quote a window title or a path of any length. A word (a run
// without spaces) longer than kLongestMessageWord characters, and a paragraph
// (a line) longer than kLongestMessageParagraph characters, keep their start
// and their end with "…" between them, so the box stays narrower and lower
// than the screen and its buttons stay on it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quelby {

inline constexpr std::size_t kLongestMessageWord = 100;
inline constexpr std::size_t kLongestMessageParagraph = 600;

// `text` (UTF-8) with its long words and paragraphs shortened; characters
// are never split.
std::string shortenForMessage(std::string_view text);

}  // namespace quelby
