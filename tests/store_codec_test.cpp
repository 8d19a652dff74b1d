// The list record codec and the table operations: pure functions, tables of cases.
#include <gtest/gtest.h>

#include <string>

#include "platform/sim/sim_codepage.h"
#include "store/list_file.h"
#include "store/list_record.h"
#include "store/password_seal.h"

using namespace quelby;
using namespace std::string_literals;

namespace {

struct PadCase {
  std::string text;
  std::size_t width;
  std::string field;
};

TEST(ListRecordCodec, PadsWithSpacesAndCutsToWidth) {
  // The s suffix matters where a text holds a NUL: without it the string would end at the first
  // NUL. padField counts a NUL like any other character, so "\0\0x" has length 3 and gets one
  // space to reach 4.
  const PadCase cases[] = {
      {"abc", 5, "abc  "},
      {"abcdef", 3, "abc"},
      {"abc", 3, "abc"},
      {"", 4, "    "},
      {"\0\0x"s, 4, "\0\0x "s},
      {" a", 3, " a "},
  };
  for (const auto& c : cases) EXPECT_EQ(padField(c.text, c.width), c.field) << '"' << c.text << '"';
}

struct WorkingCase {
  std::string stored;
  std::string working;
};

TEST(ListRecordCodec, WorkingTextTrimsOnlySpacesAndNulFirstMeansEmpty) {
  // The last case shows the order of the two rules: the first place is judged before the spaces
  // are trimmed, so " \0x" becomes "\0x" and not the empty text.
  const WorkingCase cases[] = {
      {"  name  ", "name"},
      {"a b", "a b"},
      {"    ", ""},
      {"", ""},
      {"\0abc"s, ""},
      {"\0\0\0"s, ""},
      {"\tx\t", "\tx\t"},  // a tab is not a space
      {" x\0\0"s, "x\0\0"s},  // NUL bytes after text are kept, only spaces go
      {"\xA0x\xA0", "\xA0x\xA0"},  // no-break space is not the space character
      {" \0x"s, "\0x"s},  // only a NUL in first place means empty
  };
  for (const auto& c : cases) EXPECT_EQ(cellToWorkingText(c.stored), c.working) << '"' << c.stored << '"';
}

TEST(ListRecordCodec, RecordsSitAtRowPlusNine) {
  // Rows count from 1 and nine records come before them, so row r begins at (r + 8) * 512: 9 * 512
  // = 4608 for row 1 and 32 * 512 = 16384 for row 24. The file ends one record later.
  EXPECT_EQ(rowOffset(1), 4608u);
  EXPECT_EQ(rowOffset(24), 16384u);
  EXPECT_EQ(kListFileSize, 16896u);
  int total = 0;
  for (int c = 0; c < kColumns; ++c) {
    EXPECT_EQ(kColumnOffset[c], total);
    total += kColumnWidth[c];
  }
  EXPECT_EQ(total, kRecordSize);
}

TEST(ListRecordCodec, ShortImagesReadZeroBytesPastTheEnd) {
  // Row 1 holds "ab" at the start of column 1, and the file ends 3 bytes into
  // the record: the rest of the field reads as zero bytes.
  std::string image(4608, 'x');
  image += "ab ";
  const RawRows raw = readRecords(image);
  EXPECT_EQ(raw[0][0], "ab "s + std::string(97, '\0'));
  for (int c = 1; c < kColumns; ++c) EXPECT_EQ(raw[0][c], std::string(kColumnWidth[c], '\0'));
  EXPECT_EQ(raw[23][5], std::string(26, '\0'));
  const RawRows empty = readRecords({});
  for (const auto& row : empty)
    for (int c = 0; c < kColumns; ++c) EXPECT_EQ(row[c], std::string(kColumnWidth[c], '\0'));
}

TEST(ListRecordCodec, WritingKeepsEveryByteOutsideTheRows) {
  std::string image;
  // 20000 bytes reach 3104 past the last row, and the pattern runs through 256 values before it
  // repeats, so bytes shifted by a few places would show.
  for (int i = 0; i < 20000; ++i) image += static_cast<char>(i * 7 + 3);
  RawRows rows;
  for (auto& row : rows)
    for (int c = 0; c < kColumns; ++c) row[c] = "v";
  const std::string out = writeRecords(image, rows);
  ASSERT_EQ(out.size(), image.size());
  EXPECT_EQ(out.substr(0, 4608), image.substr(0, 4608));
  EXPECT_EQ(out.substr(16896), image.substr(16896));
  // This is row 3, column 5: 11 * 512 for the row, plus 186 for the four columns before it.
  // RawRows counts from 0, so the same field is [2][4] below.
  EXPECT_EQ(out.substr(rowOffset(3) + 186, 300), "v" + std::string(299, ' '));
  EXPECT_EQ(readRecords(out)[2][4], "v" + std::string(299, ' '));
}

TEST(ListRecordCodec, WritingANewFileZeroFillsTheFirstNineRecords) {
  RawRows rows;
  const std::string out = writeRecords({}, rows);
  ASSERT_EQ(out.size(), 16896u);
  EXPECT_EQ(out.substr(0, 4608), std::string(4608, '\0'));
  EXPECT_EQ(out.substr(4608), std::string(16896 - 4608, ' '));
}

TEST(FieldConversion, RowsReadAsTheirWorkingTexts) {
  sim::SimCodePage codePage;
  // Fields not set below keep the zero bytes of an empty image, which the check of cell(2, 1)
  // relies on.
  RawRows rows = readRecords({});
  rows[0][0] = padField("  name  ", 100);
  rows[0][4] = padField("Caf\xE9 \x80", 300);
  rows[2][1] = padField("\0junk"s, 50);
  rows[23][5] = padField(" x\0"s, 26);
  const EntryTable table = rowsToTable(rows, codePage);
  EXPECT_EQ(table.cell(1, 1), "name");
  EXPECT_EQ(table.cell(1, 5), "Caf\xC3\xA9 \xE2\x82\xAC");  // "Café €"
  EXPECT_EQ(table.cell(3, 2), "");
  EXPECT_EQ(table.cell(24, 6), "x\0"s);
  EXPECT_EQ(table.cell(2, 1), "") << "a field of zero bytes holds nothing";
}

TEST(FieldConversion, TextsBecomeFieldsThroughTheCodePage) {
  sim::SimCodePage codePage;
  EXPECT_EQ(textField("Caf\xC3\xA9 \xE2\x82\xAC", 1, codePage), "Caf\xE9 \x80" + std::string(94, ' '));
  // One question mark stands for each letter, not for each of its three UTF-8 bytes, so 2 + 48
  // fill the width of 50.
  EXPECT_EQ(textField("\xE6\x97\xA5\xE6\x9C\xAC", 2, codePage), "??" + std::string(48, ' '));  // two CJK letters
  EXPECT_EQ(textField(std::string(30, 'x'), 3, codePage), std::string(18, 'x'));
  EXPECT_EQ(textField("", 6, codePage), std::string(26, ' '));
  EXPECT_EQ(fieldText(textField(" spaced ", 1, codePage), codePage), "spaced");
}

struct Base64Case {
  std::string bytes;
  std::string text;
};

TEST(SealFormat, Base64RoundTripsAndRefusesBadText) {
  const Base64Case cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xFF\xFE\x00"s, "//4A"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(base64Encode(c.bytes), c.text);
    EXPECT_EQ(base64Decode(c.text), c.bytes) << c.text;
  }
  // Refused in turn: a length that is no multiple of four, three padding signs, a letter after
  // padding, a character outside the alphabet, a space, padding in front, and padding before the
  // end.
  for (const char* bad : {"Zg=", "Z===", "Zg=a", "Zm9v!A==", "Zm 9", "=Zm9", "Zg==Zg=="})
    EXPECT_FALSE(base64Decode(bad).has_value()) << bad;
}

TEST(SealFormat, SizesFitTheField) {
  EXPECT_EQ(kSealedTextBytes, 297u);
  // padField cuts a text that is too long, so a seal wider than column 5 would lose its end. Here
  // 297 of the 300 bytes are used.
  EXPECT_LE(kSealedTextBytes, static_cast<std::size_t>(kColumnWidth[4]));
  EXPECT_EQ(kMaxPasswordBytes, 190u);
  EXPECT_TRUE(passwordFits(std::string(190, 'x')));
  EXPECT_FALSE(passwordFits(std::string(191, 'x')));
  EXPECT_TRUE(isSealed("QPW1:abc"));
  EXPECT_FALSE(isSealed("qpw1:abc"));
  EXPECT_FALSE(isSealed("QPW1"));
}

}  // namespace
