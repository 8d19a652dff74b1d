// Helpers for the list store's tests: list file images built by hand.
#pragma once

#include <array>
#include <map>
#include <string>

#include "store/entry_table.h"
#include "store/password_store.h"

namespace quelby::testing {

// The store's working table with every password opened: what it shows.
inline EntryTable openedTable(PasswordStore& store) {
  EntryTable table = store.working();
  for (int r = 1; r <= kRows; ++r) table.cell(r, kColPassword) = store.entry(r).password();
  return table;
}

// One 512-byte record from six texts, each left-aligned and space-padded.
inline std::string record(const std::array<std::string, kColumns>& texts) {
  std::string out;
  for (int c = 0; c < kColumns; ++c) {
    std::string f = texts[c].substr(0, static_cast<std::size_t>(kColumnWidth[c]));
    f.resize(static_cast<std::size_t>(kColumnWidth[c]), ' ');
    out += f;
  }
  return out;
}

// A file of `size` bytes of `fill`, with the given records (numbered from 1)
// written in place.
inline std::string fileImage(const std::map<int, std::string>& records, std::size_t size = 16896,
                             char fill = '\0') {
  std::string out(size, fill);
  for (const auto& [number, bytes] : records) {
    const std::size_t at = static_cast<std::size_t>(number - 1) * 512;
    if (out.size() < at + bytes.size()) out.resize(at + bytes.size(), fill);
    out.replace(at, bytes.size(), bytes);
  }
  return out;
}

}  // namespace quelby::testing
