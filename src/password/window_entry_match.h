// Which password entries belong to a window: an entry matches when its
// application name (column 1, without leading and trailing spaces; an empty
// name never matches) occurs anywhere in the window's title, ignoring case.
// "Mail" matches "Inbox - Mail" and "MAIL.example"; "Bank" does not match
// "Inbox - Mail".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/entry_table.h"

namespace quelby {

// The rows (1 to 24, in row order) whose application name occurs in `title`.
std::vector<int> entriesMatchingTitle(const EntryTable& entries, std::string_view title);

// True when `part` occurs in `text` when both are compared without case
// (UTF-8; the simple case pairs of the Latin, Greek and Cyrillic letters).
// An empty `part` occurs in every text.
bool containsIgnoringCase(std::string_view text, std::string_view part);

}  // namespace quelby
