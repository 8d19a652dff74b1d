// The keystroke plan and the entry it reads, the UTF-8 decoding behind injection and the wipe helper.
#include <gtest/gtest.h>

#include <cstring>

#include "password/keystroke_plan.h"
#include "platform/secure_wipe.h"
#include "platform/utf8.h"

using namespace quelby;

namespace {

// A plan as one line, each step resolved now: "w" a pause, "[text]" a
// text, "{password}" the entry's password, "<Tab>"/"<Enter>" a key; a step
// that does nothing shows nothing.
std::string show(const std::vector<PlannedStep>& plan) {
  std::string out;
  for (const auto& step : plan) {
    const KeyAction a = step.resolve();
    switch (a.kind) {
      case KeyAction::Kind::Pause: out += a.seconds == 1.0 ? "w" : "w?"; break;
      case KeyAction::Kind::Text: out += "[" + a.text + "]"; break;
      case KeyAction::Kind::Secret: out += "{" + step.entry.password() + "}"; break;
      case KeyAction::Kind::Key: out += a.key == KeyName::Tab ? "<Tab>" : "<Enter>"; break;
      case KeyAction::Kind::Nothing: break;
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
      {"alice", "Tab", "s3cret", "Enter", "w[alice]<Tab>w{s3cret}w<Enter>"},
      {"alice", "Enter", "s3cret", "Tab", "w[alice]<Enter>w{s3cret}w<Tab>"},
      {"", "Tab", "pw", "Enter", "w<Tab>w{pw}w<Enter>"},        // Tab is the first key
      {"bob", "Tab", "", "Enter", "w[bob]<Tab>ww<Enter>"},       // Enter two seconds after the log-in part
      {"bob", "(None)", "pw", "(None)", "w[bob]w{pw}w"},
      {"bob", "tab", "pw", "ENTER", "w[bob]w{pw}w"},             // exact, case-sensitive
      {"bob", " Tab", "pw", "Enter ", "w[bob]w{pw}w"},
      {"bob", "", "pw", "", "w[bob]w{pw}w"},
      {"", "", "", "", "www"},
      {"+^%~{}()", "Tab", "{ENTER}~(a", "Enter", "w[+^%~{}()]<Tab>w{{ENTER}~(a}w<Enter>"},  // no key notation
  };
  for (const auto& c : cases) {
    EntryTable table;
    PasswordEntry entry(table, 7);
    entry.setAppName("Mail");
    entry.setLogIn(c.logIn);
    entry.setLogInTerminator(c.term1);
    entry.setPassword(c.password);
    entry.setPasswordTerminator(c.term2);
    EXPECT_EQ(show(planEntry(entry)), c.plan) << c.logIn << "|" << c.password;
  }
}

TEST(KeystrokePlan, EachStepReadsItsTextWhenItRuns) {
  EntryTable table;
  PasswordEntry entry(table, 3);
  entry.setLogIn("old");
  entry.setLogInTerminator("Tab");
  entry.setPassword("old-pw");
  entry.setPasswordTerminator("Enter");
  const std::vector<PlannedStep> plan = planEntry(entry);
  // The entry changes after planning, as it does when a save comes in
  // during a pause: each step types what the cell holds when it runs.
  PasswordEntry same(table, 3);
  same.setLogIn("new");
  same.setPassword("new-pw");
  same.setPasswordTerminator("(None)");
  EXPECT_EQ(show(plan), "w[new]<Tab>w{new-pw}w");
}

// The cells as the list file numbers its fields.
TEST(KeystrokePlan, TheEntryNamesItsCells) {
  EntryTable table;
  table.cell(5, 1) = "app";
  table.cell(5, 2) = "login";
  table.cell(5, 3) = "term1";
  table.cell(5, 4) = "term2";
  table.cell(5, 5) = "password";
  const PasswordEntry entry(table, 5);
  EXPECT_EQ(entry.appName(), "app");
  EXPECT_EQ(entry.logIn(), "login");
  EXPECT_EQ(entry.logInTerminator(), "term1");
  EXPECT_EQ(entry.passwordTerminator(), "term2");
  EXPECT_EQ(entry.password(), "password");
  EXPECT_EQ(resolveStep(StepKind::Text, "").kind, KeyAction::Kind::Nothing);
  EXPECT_EQ(resolveStep(StepKind::Terminator, "Enter").key, KeyName::Enter);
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
