// Texts made to fit a message box on the screen.
//
// A message may quote a window title or a path of any length. A word (a run
// without spaces) longer than the screen takes (longestMessageWord), and a
// paragraph (a line) longer than kLongestMessageParagraph characters, keep
// their start and their end with "…" between them, so the box stays
// narrower and lower than the screen and its buttons stay on it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quelby {

inline constexpr std::size_t kLongestMessageParagraph = 600;

// The longest word shown whole on a screen `screenPixels` wide: a message
// box's letters are 6 to 7 pixels wide on average, and a word may take
// about two thirds of the screen (never fewer than 60 characters).
constexpr std::size_t longestMessageWord(int screenPixels) {
  const int characters = screenPixels / 10;
  return characters < 60 ? 60 : static_cast<std::size_t>(characters);
}

// `text` (UTF-8) with its words longer than `longestWord` characters and its
// long paragraphs shortened; characters are never split.
std::string shortenForMessage(std::string_view text, std::size_t longestWord);

}  // namespace quelby
