#include "ui/message_text.h"

#include <vector>

namespace quelby {

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// The byte offsets at which the characters of `text` begin, and its end.
std::vector<std::size_t> characterStarts(std::string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  starts.push_back(text.size());
  return starts;
}

// `piece` cut to its first and last characters around the ellipsis when it
// has more than `most` characters.
std::string shortened(std::string_view piece, std::size_t most) {
  const std::vector<std::size_t> starts = characterStarts(piece);
  const std::size_t count = starts.size() - 1;
  if (count <= most) return std::string(piece);
  const std::size_t keep = (most - 1) / 2;
  return std::string(piece.substr(0, starts[keep])) + std::string(kEllipsis) +
         std::string(piece.substr(starts[count - keep]));
}

// Each run of `text` between separators passed through `shorten`.
template <typename Shorten>
std::string eachPiece(std::string_view text, std::string_view separators, Shorten shorten) {
  std::string out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(separators, start);
    if (end == std::string_view::npos) end = text.size();
    out += shorten(text.substr(start, end - start));
    if (end < text.size()) out += text[end];
    start = end + 1;
  }
  return out;
}

}  // namespace

std::string shortenForMessage(std::string_view text, std::size_t longestWord) {
  const std::string lines =
      eachPiece(text, "\n", [](std::string_view line) { return shortened(line, kLongestMessageParagraph); });
  return eachPiece(lines, " \t\r\n", [&](std::string_view word) { return shortened(word, longestWord); });
}

}  // namespace quelby
