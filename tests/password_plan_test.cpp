// The keystroke plan, the UTF-8 decoding behind injection and the wipe helper.
#include <gtest/gtest.h>

#include <cstring>

#include "password/keystroke_plan.h"
#include "platform/secure_wipe.h"
#include "platform/utf8.h"

using namespace quelby;

namespace {

// A plan as one line: "w" a pause, "[text]" a text, "<Tab>"/"<Enter>" a key.
std::string show(const std::vector<KeyAction>& plan) {
  std::string out;
  for (const auto& a : plan) {
    switch (a.kind) {
      case KeyAction::Kind::Pause: out += a.seconds == 1.0 ? "w" : "w?"; break;
      case KeyAction::Kind::Text: out += "[" + a.text + "]"; break;
      case KeyAction::Kind::Key: out += a.key == KeyName::Tab ? "<Tab>" : "<Enter>"; break;
      case KeyAction::Kind::Nothing: out += "!"; break;
    }
  }
  return out;
}

TEST(KeystrokePlan, EntriesBecomeTheirSequence) {
  struct Case {
    const char* logIn;
    const char* term1;
    const char* password;
    const char* term2;
    const char* plan;
  } cases[] = {
      {"alice", "Tab", "s3cret", "Enter", "w[alice]<Tab>w[s3cret]w<Enter>"},
      {"alice", "Enter", "s3cret", "Tab", "w[alice]<Enter>w[s3cret]w<Tab>"},
      {"", "Tab", "pw", "Enter", "w<Tab>w[pw]w<Enter>"},        // Tab is the first key
      {"bob", "Tab", "", "Enter", "w[bob]<Tab>ww<Enter>"},       // Enter two seconds after the log-in part
      {"bob", "(None)", "pw", "(None)", "w[bob]w[pw]w"},
      {"bob", "tab", "pw", "ENTER", "w[bob]w[pw]w"},             // exact, case-sensitive
      {"bob", " Tab", "pw", "Enter ", "w[bob]w[pw]w"},
      {"bob", "", "pw", "", "w[bob]w[pw]w"},
      {"", "", "", "", "www"},
      {"+^%~{}()", "Tab", "{ENTER}~(a", "Enter", "w[+^%~{}()]<Tab>w[{ENTER}~(a]w<Enter>"},  // no key notation
  };
  for (const auto& c : cases)
    EXPECT_EQ(show(planEntry(c.logIn, c.term1, c.password, c.term2)), c.plan) << c.logIn << "|" << c.password;
}

TEST(KeystrokePlan, StepsReadTheirColumnsInOrder) {
  std::vector<int> columns;
  for (const auto& s : kEntrySteps) columns.push_back(s.column);
  EXPECT_EQ(columns, (std::vector<int>{0, 2, 3, 0, 5, 0, 4}));
  EXPECT_EQ(resolveStep({StepKind::Text, kColPassword}, "").kind, KeyAction::Kind::Nothing);
  EXPECT_EQ(resolveStep({StepKind::Terminator, kColLogInTerminator}, "Enter").key, KeyName::Enter);
  EXPECT_FALSE(terminatorKey("Tab\t"));
  EXPECT_FALSE(terminatorKey("(None)"));
}

TEST(Utf8, DecodesToCodePointsAndUtf16) {
  EXPECT_EQ(utf8ToUtf16("a+^%~{}()"), u"a+^%~{}()");
  EXPECT_EQ(utf8ToUtf16("\xC3\xA9\xE6\xBC\xA2"), u"\u00E9\u6F22");  // é 漢
  EXPECT_EQ(utf8ToUtf16("\xF0\x9F\x98\x80"), u"\xD83D\xDE00");       // U+1F600 as a surrogate pair
  EXPECT_EQ(utf8ToCodePoints("\xF0\x9F\x98\x80"), U"\U0001F600");
  // A lone continuation byte, a cut sequence, an overlong form and an encoded surrogate.
  EXPECT_EQ(utf8ToCodePoints("a\x80" "b"), U"a\uFFFDb");
  EXPECT_EQ(utf8ToCodePoints("\xE6\xBC"), U"\uFFFD\uFFFD");
  EXPECT_EQ(utf8ToCodePoints("\xC0\xAF"), U"\uFFFD\uFFFD");
  EXPECT_EQ(utf8ToCodePoints("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");
  const std::string mixed = "p\xC3\xA4ss \xE6\xBC\xA2\xF0\x9F\x98\x80";
  EXPECT_EQ(codePointsToUtf8(utf8ToCodePoints(mixed)), mixed);
}

TEST(SecureWipe, OverwritesEveryByte) {
  char buffer[32];
  std::memset(buffer, 'x', sizeof buffer);
  secureWipe(buffer, sizeof buffer);
  for (char c : buffer) EXPECT_EQ(c, 0);
  std::vector<char16_t> units(40, u'p');
  char16_t* data = units.data();
  secureWipe(units);
  EXPECT_TRUE(units.empty());
  for (int i = 0; i < 40; ++i) EXPECT_EQ(data[i], 0) << i;  // cleared, not freed: the capacity stays
  std::string text(100, 'q');
  secureWipe(text);
  EXPECT_TRUE(text.empty());
}

}  // namespace
