// The entry table: 24 rows of 6 text cells, rows and columns numbered from 1.
#pragma once

#include <array>
#include <string>

namespace quelby {

inline constexpr int kRows = 24;
inline constexpr int kColumns = 6;
// Width in bytes of each column's field in a list record.
inline constexpr std::array<int, kColumns> kColumnWidth = {100, 50, 18, 18, 300, 26};
// Byte offset of each column's field in a list record.
inline constexpr std::array<int, kColumns> kColumnOffset = {0, 100, 150, 168, 186, 486};
inline constexpr int kRecordSize = 512;

struct EntryTable {
  std::array<std::array<std::string, kColumns>, kRows> cells;

  std::string& cell(int row, int column) { return cells.at(row - 1).at(column - 1); }
  const std::string& cell(int row, int column) const { return cells.at(row - 1).at(column - 1); }
  friend bool operator==(const EntryTable&, const EntryTable&) = default;
};

}  // namespace quelby
