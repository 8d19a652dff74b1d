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

}  // namespace quelby
