// The list record codec: pure functions on the bytes of a list file.
//
// A list file is a run of 512-byte records; row r of an entry table is record
// r + 9 (rows 1 to 24 are records 10 to 33, bytes 4608 to 16895). Records 1 to
// 9 and anything after record 33 are never interpreted and never changed.
// A field holds ANSI text left-aligned, filled with spaces (0x20) to its
// width, cut when longer; a field whose first byte is 0 holds nothing.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "store/entry_table.h"

namespace quelby {

inline constexpr int kFirstRowRecord = 10;  // record number of row 1
inline constexpr std::size_t kRowsOffset = (kFirstRowRecord - 1) * kRecordSize;  // 4608
inline constexpr std::size_t kListFileSize = kRowsOffset + kRows * kRecordSize;   // 16896

// The raw ANSI bytes of every field of rows 1 to 24, each exactly its
// column's width. Indexed from 0: raw[row - 1][column - 1].
using RawRows = std::array<std::array<std::string, kColumns>, kRows>;

// Byte offset in the file of row `row` (1 to 24).
constexpr std::size_t rowOffset(int row) { return kRowsOffset + static_cast<std::size_t>(row - 1) * kRecordSize; }

// `text` left-aligned in a field of `width` bytes: padded with spaces or cut.
std::string padField(std::string_view text, std::size_t width);

// `text` without leading and trailing space characters (only 0x20).
std::string trimSpaces(std::string_view text);

// The working-table text of a stored cell: empty when its first character is
// NUL, otherwise the cell with its leading and trailing spaces removed.
std::string cellToWorkingText(std::string_view stored);

// Reads rows 1 to 24 out of a file image of any length. Bytes beyond the end
// of the image read as 0, so a short or empty file yields empty rows.
RawRows readRecords(std::string_view image);

// The new image of a file: `image` with records 10 to 33 replaced by `rows`
// (each field padded or cut to its width). Bytes before and after those
// records are kept; a shorter image is first filled with zero bytes to 16896.
std::string writeRecords(std::string_view image, const RawRows& rows);

// A tool's own test of one field of its rows (column 1 to 6, the raw bytes
// at full width): "" when a save of that tool can have written it, else why
// not, as a few words for the user ("its password is shifted").
using FieldCheck = std::function<std::string(int column, std::string_view field)>;

// Why `image` cannot be a list file that this format's saves wrote, as one
// phrase for the user ("entry 3 holds bytes that are not text (a zero byte)"), or ""
// when it can. A sound file
//   - is at most 4608 bytes long (it holds no row), a whole number of
//     records, or at least 16896 bytes: a save writes all 33 records and the
//     first load makes an empty file, so a file that ends inside a record of
//     rows 1 to 24 was cut short;
//   - holds in every field of rows 1 to 24 either a zero byte first (the
//     field holds nothing, whatever follows) or text padded with spaces,
//     which never holds a zero byte (no text box, window title or old list
//     puts one into a text; any other byte, control characters included, can
//     be part of a text);
//   - passes `check` in every field that holds text.
// Records 1 to 9 and the bytes after record 33 are never looked at.
std::string listImageDamage(std::string_view image, const FieldCheck& check = {});

}  // namespace quelby
