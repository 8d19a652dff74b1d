// Which entries belong to a window's title: a table of titles and entry
// names with the rows that must match.
#include <gtest/gtest.h>

#include "password/window_entry_match.h"

using namespace quelby;

namespace {

// Checks which table rows belong to a window title and how letters are compared without regard to
// case. The helper turns row and name pairs into an entry table, and the first test runs each
// title against such a table and compares the rows returned. The second test calls the underlying
// text search directly, for characters where a simple rule for capitals would go wrong.
EntryTable entries(const std::vector<std::pair<int, std::string>>& names) {
  EntryTable table;
  for (const auto& [row, name] : names) {
    // Rows are given by number, so a table may have gaps and be filled in any order.
    table.cell(row, 1) = name;
    table.cell(row, 2) = "someone";
  }
  return table;
}

TEST(WindowEntryMatch, MatchesNamesThatOccurInTheTitleIgnoringCase) {
  struct Case {
    const char* what;
    std::string title;
    std::vector<std::pair<int, std::string>> names;
    std::vector<int> rows;
  } cases[] = {
      {"the name as the end of the title", "Inbox - Mail", {{1, "Mail"}}, {1}},
      {"the whole title", "Mail", {{3, "Mail"}}, {3}},
      {"other case in the title", "INBOX - MAIL", {{1, "Mail"}}, {1}},
      {"other case in the name", "Inbox - Mail", {{1, "mAIL"}}, {1}},
      {"inside a word", "Hotmail Inbox", {{1, "mail"}}, {1}},
      {"a name longer than the title", "Mail", {{1, "Mail - Inbox"}}, {}},
      {"part of the name only", "Inbox - Mai", {{1, "Mail"}}, {}},
      {"none", "Calculator", {{1, "Mail"}, {2, "Bank"}}, {}},
      {"several, in row order", "Bank Mail - Browser", {{9, "Mail"}, {2, "Bank"}, {24, "browser"}, {5, "Shop"}},
       {2, 9, 24}},
      {"the same name twice", "Inbox - Mail", {{4, "Mail"}, {7, "Mail"}}, {4, 7}},
      {"an empty name never matches", "Inbox - Mail", {{1, ""}, {2, "Mail"}}, {2}},
      {"a name of spaces never matches", "Inbox - Mail", {{1, "   "}}, {}},
      {"spaces around a name are not part of it", "Inbox-Mail", {{1, "  Mail  "}}, {1}},
      {"spaces inside a name are", "Inbox-Mail", {{1, "Inbox Mail"}}, {}},
      {"an empty title matches nothing", "", {{1, "Mail"}, {2, " "}}, {}},
      {"accented capitals", "\xC3\x9C" "BERWEISUNG - Bank", {{1, "\xC3\xBC" "berweisung"}}, {1}},  // Ü / ü
      {"Central European letters", "\xC5\x81\xC3\x93" "D\xC5\xB9", {{1, "\xC5\x82\xC3\xB3" "d\xC5\xBA"}}, {1}},  // ŁÓDŹ / łódź
      {"Cyrillic", "\xD0\x9F\xD0\x9E\xD0\xA7\xD0\xA2\xD0\x90 - Browser", {{1, "\xD0\xBF\xD0\xBE\xD1\x87\xD1\x82\xD0\xB0"}}, {1}},  // ПОЧТА / почта
      {"Greek", "\xCE\xA4\xCE\xA1\xCE\x91\xCE\xA0\xCE\x95\xCE\x96\xCE\x91", {{1, "\xCF\x84\xCF\x81\xCE\xB1\xCF\x80\xCE\xB5\xCE\xB6\xCE\xB1"}}, {1}},  // ΤΡΑΠΕΖΑ / τραπεζα
      {"a letter is not its neighbour", "\xC3\x97" "10", {{1, "\xC3\xB7" "10"}}, {}},  // × is no capital of ÷
      {"signs stay as they are", "a+b (test) [1]", {{1, "+B (T"}}, {1}},
  };
  // Vectors compare element by element, so order counts too: rows filled as 9, 2, 24, 5 must come
  // back as 2, 9, 24.
  for (const Case& c : cases) EXPECT_EQ(entriesMatchingTitle(entries(c.names), c.title), c.rows) << c.what;
}

TEST(WindowEntryMatch, CaseFoldingKeepsEveryOtherCharacter) {
  // The plain search finds an empty text in everything, so leaving out empty names is up to the
  // title matching, not to this function.
  EXPECT_TRUE(containsIgnoringCase("x", ""));
  EXPECT_FALSE(containsIgnoringCase("", "x"));
  // The capital is U+0178 and the small letter U+00FF, so the fixed distance of 32 between most
  // Latin-1 pairs does not lead from one to the other.
  EXPECT_TRUE(containsIgnoringCase("\xC5\xB8", "\xC3\xBF"));   // Ÿ / ÿ
  EXPECT_TRUE(containsIgnoringCase("\xC5\xA0", "\xC5\xA1"));   // Š / š
  EXPECT_FALSE(containsIgnoringCase("\xC3\x9F", "ss"));        // ß has no simple capital pair
  EXPECT_TRUE(containsIgnoringCase("\xE6\xBC\xA2\xE5\xAD\x97 App", "app"));  // 漢字 App
  // These two signs are 32 apart, just like A and a, so folding by that distance alone would make
  // them equal.
  EXPECT_FALSE(containsIgnoringCase("[", "{"));                // no folding outside letters
}

}  // namespace
