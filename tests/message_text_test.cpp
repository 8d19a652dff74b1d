// Long titles and paths in messages: shortened so the box fits the screen.
#include <gtest/gtest.h>

#include <string>

#include "password/hotkey_typer.h"
#include "password_fixture.h"
#include "ui/message_text.h"

namespace quelby {
namespace {

// The number of characters (not bytes) of a UTF-8 text.
std::size_t characters(const std::string& text) {
  std::size_t n = 0;
  // Continuation bytes in UTF-8 have the bit form 10xxxxxx, so the mask leaves 0x80 for them and
  // they add nothing. The ellipsis "\xE2\x80\xA6" adds 1, 0 and 0: one character from three bytes.
  for (char ch : text) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  return n;
}

TEST(MessageText, LongWordsAndLinesKeepTheirStartAndEnd) {
  // 214 characters: 3 for the drive, 200 letters and 11 for the separator and file name. Cut to a
  // limit of 100 it keeps 49 at each end around the ellipsis, so 46 letters stay after the drive
  // and 38 before the file name.
  const std::string longWord = "C:\\" + std::string(200, 'a') + "\\palist.dat";
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"a short text stays", "No entry matches \"Inbox - Mail\".\n\nDone.", "No entry matches \"Inbox - Mail\".\n\nDone."},
      {"a word of 100 characters stays", std::string(100, 'w'), std::string(100, 'w')},
      {"a word of 101 is cut in the middle", std::string(50, 'a') + "X" + std::string(50, 'b'),
       std::string(49, 'a') + "\xE2\x80\xA6" + std::string(49, 'b')},
      {"a long path in a sentence", "Saved to " + longWord + " now.",
       "Saved to C:\\" + std::string(46, 'a') + "\xE2\x80\xA6" + std::string(38, 'a') + "\\palist.dat now."},
      {"accented letters are never split", std::string("\xC3\xA9") + std::string(200, 'x') + "\xE2\x82\xAC",
       "\xC3\xA9" + std::string(48, 'x') + "\xE2\x80\xA6" + std::string(48, 'x') + "\xE2\x82\xAC"},
  };
  for (const Case& c : cases) EXPECT_EQ(shortenForMessage(c.text, 100), c.expected) << c.name;
  // The screen sets the longest word: a tenth of its width in pixels, at
  // least 60 characters.
  EXPECT_EQ(longestMessageWord(1280), 128u);
  EXPECT_EQ(longestMessageWord(1920), 192u);
  // A tenth would be 40, below the minimum.
  EXPECT_EQ(longestMessageWord(400), 60u);

  // A line of many short words: at most 600 characters, its end kept.
  std::string line;
  // Each word has 4 letters, well under the limit of 100, so the word rule leaves this line alone
  // and its 10,003 characters fall to the paragraph limit.
  for (int i = 0; i < 2000; ++i) line += "word ";
  line += "END";
  const std::string out = shortenForMessage("Title: " + line + "\nSecond line", 100);
  const std::string first = out.substr(0, out.find('\n'));
  EXPECT_LE(characters(first), kLongestMessageParagraph);
  EXPECT_EQ(first.substr(first.size() - 3), "END");
  EXPECT_EQ(out.substr(out.find('\n')), "\nSecond line");
}

class LongTitleHotkey : public testing::PassTest {};

TEST_F(LongTitleHotkey, TheNoMatchMessageForATitleOfTenThousandCharactersStaysShort) {
  // The spaces make three words, so the run of T is cut while "Start" and "end" survive with the
  // quotation marks next to them.
  const std::string title = "Start " + std::string(10000, 'T') + " end";
  const Handle window = sim.ui.addForeign(title);
  sim.loop.runFor(0.1);
  sim.ui.activate(window);
  ASSERT_TRUE(pressHotkey());
  ASSERT_EQ(sim.loop.boxes().size(), 1u);
  const std::string& shown = boxText(0);
  // Twips divided by twips per pixel give pixels, the unit longestMessageWord takes.
  const int screenPixels = sim.screen.widthTwips() / sim.screen.twipsPerPixelX();
  EXPECT_EQ(shown, shortenForMessage(HotkeyTyper::noMatchMessage(title), longestMessageWord(screenPixels)));
  // Unlike the comparison above, these checks do not go through shortenForMessage, so they still
  // hold the message to a short form if that function changes.
  EXPECT_LT(shown.size(), 400u);
  EXPECT_NE(shown.find("\"Start TTTT"), std::string::npos) << shown;
  EXPECT_NE(shown.find("TTTT end\""), std::string::npos) << shown;
  EXPECT_TRUE(sim.keyboard.log().empty());
}

}  // namespace
}  // namespace quelby
