/*
 * Converts between the raw bytes of a list file and its rows, and judges whether such bytes are
 * sound. Reading and writing walk the same row and column offsets, so rows read at full width and
 * written back unchanged give the same bytes. The damage test looks at fields through the reader,
 * and no function here keeps state.
 */
#include "store/list_record.h"

#include <algorithm>

namespace quelby {

std::string padField(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, std::min(text.size(), width)));
  field.resize(width, ' ');
  return field;
}

std::string trimSpaces(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  // Text of spaces alone has no first or last character to cut between, so it ends here as empty.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string cellToWorkingText(std::string_view stored) {
  if (!stored.empty() && stored.front() == '\0') return {};
  return trimSpaces(stored);
}

RawRows readRecords(std::string_view image) {
  RawRows rows;
  for (int r = 1; r <= kRows; ++r) {
    const std::size_t start = rowOffset(r);
    for (int c = 0; c < kColumns; ++c) {
      const std::size_t offset = start + static_cast<std::size_t>(kColumnOffset[c]);
      const auto width = static_cast<std::size_t>(kColumnWidth[c]);
      std::string field(width, '\0');
      // A field past the end stays zero; without this test the unsigned subtraction below would
      // wrap around.
      if (offset < image.size()) {
        const std::size_t n = std::min(width, image.size() - offset);
        std::copy_n(image.data() + offset, n, field.begin());
      }
      rows[r - 1][c] = std::move(field);
    }
  }
  return rows;
}

std::string writeRecords(std::string_view image, const RawRows& rows) {
  std::string out(image);
  // Only grows the image, so a longer file keeps its tail and each replace below finds its
  // position.
  if (out.size() < kListFileSize) out.resize(kListFileSize, '\0');
  for (int r = 1; r <= kRows; ++r) {
    const std::size_t start = rowOffset(r);
    for (int c = 0; c < kColumns; ++c) {
      const std::string field = padField(rows[r - 1][c], static_cast<std::size_t>(kColumnWidth[c]));
      out.replace(start + static_cast<std::size_t>(kColumnOffset[c]), field.size(), field);
    }
  }
  return out;
}

std::string listImageDamage(std::string_view image, const FieldCheck& check) {
  const std::size_t size = image.size();
  const auto record = static_cast<std::size_t>(kRecordSize);
  // With 5700 bytes, 1092 lie past 4608, and 1092 / 512 + 1 names entry 3.
  if (size > kRowsOffset && size < kListFileSize && size % record != 0)
    return "it ends inside entry " + std::to_string((size - kRowsOffset) / record + 1) + " (it is " +
           std::to_string(size) + " bytes long)";
  const RawRows rows = readRecords(image);
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kColumns; ++c) {
      const std::string& field = rows[r - 1][c - 1];
      if (field.front() == '\0') continue;
      if (field.find('\0') != std::string::npos)
        return "entry " + std::to_string(r) + " holds bytes that are not text (a zero byte)";
      if (!check) continue;
      const std::string why = check(c, field);
      if (!why.empty()) return "in entry " + std::to_string(r) + ", " + why;
    }
  return {};
}

}  // namespace quelby
