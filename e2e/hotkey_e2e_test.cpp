// The hotkey in the real quelby.exe: Ctrl+Shift+F11 pressed on the X display
// (xdotool) while a window of this test process titled "Inbox - Mail" is
// active types the log-in whose name occurs in that title; with two such
// entries a menu at the pointer offers both; with none a message names the
// title. No other window ever receives a key.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "driver/key_watch.h"
#include "driver/quelby_app.h"
#include "driver/target_window.h"
#include "driver/unix_tools.h"
#include "password/hotkey_typer.h"
#include "password_steps.h"
#include "store/list_record.h"

namespace quelby::e2e {
namespace {

struct PlainEntry {
  int row;
  std::string name, logIn, password;
};

// palist.dat with these entries, passwords in plain text (the program reads
// them as typed by hand; a save would seal them).
std::string listFile(const std::vector<PlainEntry>& entries) {
  RawRows rows{};
  for (auto& row : rows) row.fill(std::string());
  for (const PlainEntry& e : entries) {
    auto& cells = rows[static_cast<std::size_t>(e.row - 1)];
    cells = {e.name, e.logIn, "Tab", "Enter", e.password, ""};
  }
  return writeRecords("", rows);
}

unsigned keyDowns(const TargetWindow& window, unsigned vk) {
  return static_cast<unsigned>(std::count_if(window.events().begin(), window.events().end(), [&](const KeyEvent& e) {
    return e.kind == KeyEvent::KeyDown && e.code == vk;
  }));
}

double firstCharTime(const TargetWindow& window) {
  for (const KeyEvent& e : window.events())
    if (e.kind == KeyEvent::Char) return e.time;
  return 0;
}

// The injected key presses that went anywhere but `window`.
std::vector<SeenKey> injectedElsewhere(const KeyWatch& watch, HWND window) {
  std::vector<SeenKey> out;
  for (const SeenKey& k : watch.keys())
    if (k.injected && !k.up && k.foreground != window) out.push_back(k);
  return out;
}

std::size_t injectedPresses(const KeyWatch& watch) {
  return static_cast<std::size_t>(std::count_if(watch.keys().begin(), watch.keys().end(),
                                                [](const SeenKey& k) { return k.injected && !k.up; }));
}

// The last press of `vk` typed on the display, or nothing.
const SeenKey* lastTyped(const KeyWatch& watch, unsigned vk) {
  const SeenKey* found = nullptr;
  for (const SeenKey& k : watch.keys())
    if (!k.injected && !k.up && k.vk == vk) found = &k;
  return found;
}

// Tab and Enter as "\t" and "\r", for a printed line.
std::string visible(const std::string& keys) {
  std::string out;
  for (char c : keys) out += c == '\t' ? std::string("\\t") : c == '\r' ? std::string("\\r") : std::string(1, c);
  return "\"" + out + "\"";
}

class HotkeyE2E : public QuelbyTest {
 protected:
  void SetUp() override {
    ::SetCursorPos(700, 420);
    QuelbyTest::SetUp();
    mail_ = std::make_unique<TargetWindow>("Inbox - Mail");
    other_ = std::make_unique<TargetWindow>("Notes - Editor");
    mail_->activate();
  }
  void TearDown() override {
    // What each window received from the program, for the record.
    if (watch_.byWindow().empty()) std::printf("[ received   ] no window received a key\n");
    for (const auto& [window, keys] : watch_.byWindow())
      std::printf("[ received   ] %s: %s\n", describeWindow(window).c_str(), visible(keys).c_str());
    if (HasFailure()) saveScreenshot(::testing::UnitTest::GetInstance()->current_test_info()->name());
    answerLeftBoxes(app().pid());
    if (findTopWindowOfClass("#32768", app().pid())) xKeys({"Escape"});
    QuelbyTest::TearDown();
  }

  TargetWindow& mail() { return *mail_; }
  TargetWindow& other() { return *other_; }
  void writeEntries(const std::vector<PlainEntry>& entries) {
    writeFile(scratch().file("palist.dat"), listFile(entries));
  }
  // The user presses Ctrl+Shift+F11 with the mail window (or `window`) active.
  void pressHotkey(HWND window = nullptr) {
    if (!window) window = mail().window();
    // Under Wine a focus event of an earlier activation can arrive a few
    // milliseconds late and hand the foreground to the desktop window: the
    // window must have kept it for a moment before the key goes down.
    waitFor(
        "the user's window to keep the activation",
        [&] {
          if (window == mail().window())
            mail().activate();
          else
            ::SetForegroundWindow(window);
          pause(0.25);
          return ::GetForegroundWindow() == window && keyboardFocusOf(window) != nullptr;
        },
        5.0);
    mail().clear();
    other().clear();
    watch_.clear();
    xKeys({"ctrl+shift+F11"});
    const SeenKey* f11 = lastTyped(watch_, VK_F11);
    if (!f11) fail("the F11 of the hotkey never reached the system");
    pressedAt_ = f11->time;
    if (f11->foreground != window)
      fail("the hotkey was pressed with " + describeWindow(f11->foreground) + " active");
  }
  // No key the program sent went anywhere but the mail window.
  void expectNoKeysElsewhere() {
    for (const SeenKey& k : injectedElsewhere(watch_, mail().window()))
      ADD_FAILURE() << "key " << k.vk << " went to " << describeWindow(k.foreground);
  }
  HWND waitMenu() {
    return waitFor("the hotkey's pop-up menu", [&] { return findTopWindowOfClass("#32768", app().pid()); }, 5.0);
  }

  std::unique_ptr<TargetWindow> mail_;
  std::unique_ptr<TargetWindow> other_;
  KeyWatch watch_;
  double pressedAt_ = 0;
};

TEST_F(HotkeyE2E, TheEntryNamedAfterTheWindowIsTypedIntoIt) {
  // Stored through the set-up editor, so the password is sealed in the file;
  // the password window then stays open, minimized.
  main().click("cmdTool", 1);
  FormMap pass = waitForm("PasswordWindow");
  addEntry(pass, app().pid(), 0, "Mail", "alice@example.org", "S3cret-Mail!", [] {});
  ::ShowWindow(pass.window(), SW_MINIMIZE);
  waitFor("the password window minimized", [&] { return isMinimized(pass.window()); });
  std::array<std::string, 8> captions;
  for (int i = 0; i < 8; ++i) captions[static_cast<std::size_t>(i)] = pass.text("cmdNavi", i);

  pressHotkey();
  waitForEnter(mail(), app().pid());
  pause(0.3);
  EXPECT_EQ("alice@example.org\tS3cret-Mail!\r", mail().typed());
  EXPECT_EQ(1u, keyDowns(mail(), VK_RETURN));
  EXPECT_EQ("", other().typed());
  EXPECT_EQ(mail().window(), ::GetForegroundWindow());
  expectNoKeysElsewhere();
  const double first = firstCharTime(mail()) - pressedAt_;
  std::printf("[ hotkey     ] key press to the first typed character %.3f s\n", first);
  EXPECT_GT(first, 0.95);
  EXPECT_LT(first, 1.6);
  // Nothing changed in the password window.
  EXPECT_TRUE(isMinimized(pass.window()));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(captions[static_cast<std::size_t>(i)], pass.text("cmdNavi", i)) << i;
  EXPECT_FALSE(isVisible(pass.control("frmSetup")));
  EXPECT_FALSE(findMessageBox(app().pid()).window);
}

TEST_F(HotkeyE2E, TwoMatchesOfferAMenuAtThePointerAndAMouseClickChooses) {
  writeEntries({{2, "Mail", "alice", "A-pass"}, {5, "Bank", "carol", "C-pass"}, {9, "inbox", "bob", "B-pass"}});
  POINT pointer{};
  ::GetCursorPos(&pointer);
  pressHotkey();
  HWND menu = waitMenu();
  pause(0.2);
  const RECT box = windowRect(menu);
  saveScreenshot("HotkeyE2E.menu");
  EXPECT_LE(std::abs(box.left - pointer.x), 4) << box.left << " " << pointer.x;
  EXPECT_LE(std::abs(box.top - pointer.y), 4) << box.top << " " << pointer.y;
  EXPECT_EQ("", mail().typed());
  // Two items of equal height: the second is in the lower half.
  xMouseClick((box.left + box.right) / 2, box.top + (box.bottom - box.top) * 3 / 4);
  waitForEnter(mail(), app().pid());
  pause(0.3);
  EXPECT_EQ("bob\tB-pass\r", mail().typed());
  EXPECT_EQ(1u, keyDowns(mail(), VK_RETURN));
  EXPECT_EQ("", other().typed());
  expectNoKeysElsewhere();
}

TEST_F(HotkeyE2E, TheArrowKeysAndAHeldEnterChooseWithoutAnExtraEnter) {
  writeEntries({{2, "Mail", "alice", "A-pass"}, {9, "inbox", "bob", "B-pass"}});
  pressHotkey();
  waitMenu();
  pause(0.3);
  // Down to the first item, Down to the second; Enter held for a second,
  // long enough to repeat through Xvfb's default auto-repeat (on, after
  // 660 ms, 25 a second).
  xKeys({"Down", "Down"});
  runUnix({"xdotool", "keydown", "Return", "sleep", "1", "keyup", "Return"});
  waitForEnter(mail(), app().pid());
  pause(0.3);
  EXPECT_EQ("bob\tB-pass\r", mail().typed());
  EXPECT_EQ(1u, keyDowns(mail(), VK_RETURN));
  EXPECT_EQ("", other().typed());
  // The held Enter repeated into a window of the program, never the mail window.
  std::size_t repeats = 0;
  for (const SeenKey& k : watch_.keys()) {
    if (k.injected || k.up || k.vk != VK_RETURN) continue;
    ++repeats;
    EXPECT_EQ(app().pid(), processOf(k.foreground)) << describeWindow(k.foreground);
  }
  std::printf("[ held Enter ] %zu presses and repeats, all to the program's own window\n", repeats);
  EXPECT_GT(repeats, 3u);
  expectNoKeysElsewhere();
}

TEST_F(HotkeyE2E, EscClosesTheMenuAndNothingIsTyped) {
  writeEntries({{2, "Mail", "alice", "A-pass"}, {9, "inbox", "bob", "B-pass"}});
  pressHotkey();
  HWND menu = waitMenu();
  xKeys({"Escape"});
  waitFor("the menu to close", [&] { return !::IsWindow(menu) || !isVisible(menu); });
  pause(3.5);
  EXPECT_EQ("", mail().typed());
  EXPECT_EQ("", other().typed());
  EXPECT_EQ(0u, injectedPresses(watch_));
  EXPECT_FALSE(findMessageBox(app().pid()).window);
  EXPECT_EQ(mail().window(), ::GetForegroundWindow());
}

TEST_F(HotkeyE2E, NoMatchSaysSoAndNoWindowReceivesAKey) {
  writeEntries({{1, "Bank", "carol", "C-pass"}, {2, "Shop", "dave", "D-pass"}});
  pressHotkey();
  MsgBox box = waitMessageBox(app().pid(), "Quelby", 5.0);
  EXPECT_EQ(HotkeyTyper::noMatchMessage("Inbox - Mail"), box.text);
  saveScreenshot("HotkeyE2E.noMatch", box.window);
  box.press(IDOK);
  waitFor("the activation back in the mail window", [&] { return ::GetForegroundWindow() == mail().window(); }, 5.0);
  pause(3.5);
  EXPECT_EQ("", mail().typed());
  EXPECT_EQ("", other().typed());
  EXPECT_EQ(0u, keyDowns(mail(), VK_RETURN));
  EXPECT_EQ(0u, keyDowns(mail(), VK_TAB));
  EXPECT_EQ(0u, injectedPresses(watch_));
}

TEST_F(HotkeyE2E, TheFirstMenuAfterStartTakesTheArrowKeysAtOnce) {
  writeEntries({{2, "Mail", "alice", "A-pass"}, {9, "inbox", "bob", "B-pass"}});
  pressHotkey();
  waitMenu();
  const double opened = now();
  xKeys({"Down", "Down", "Return"});
  const bool typed = becomesTrue([&] { return hasKeyDown(mail(), VK_RETURN); }, 6.0);
  std::printf("[ first menu ] Down, Down, Return %s; the mail window received %s; the keys went to: %s\n",
              typed ? "chose" : "did not choose", visible(mail().typed()).c_str(), watch_.everyWindow(opened).c_str());
  ASSERT_TRUE(typed);
  pause(0.3);
  EXPECT_EQ("bob\tB-pass\r", mail().typed());
  EXPECT_EQ(1u, keyDowns(mail(), VK_RETURN));
  EXPECT_EQ("", other().typed());
  expectNoKeysElsewhere();
}

// Wine's Notepad, started for a test as the user's window.
class Notepad {
 public:
  static std::string systemProgram(const std::string& name) {
    char dir[MAX_PATH] = {};
    if (!::GetSystemDirectoryA(dir, MAX_PATH)) fail(lastError("GetSystemDirectory"));
    return std::string(dir) + "\\" + name;
  }
  explicit Notepad(const std::string& dir) : process_(systemProgram("notepad.exe"), dir) {
    window_ = waitFor("Notepad's window", [&] { return findTopWindowOfClass("Notepad", process_.pid()); });
    edit_ = ::FindWindowExW(window_, nullptr, L"Edit", nullptr);
    if (!edit_) fail("Notepad has no edit control");
  }
  HWND window() const { return window_; }
  std::string text() const { return windowText(edit_); }

 private:
  AppProcess process_;
  HWND window_ = nullptr;
  HWND edit_ = nullptr;
};

struct MessageAnswer {
  const char* name;
  bool inNotepad;   // the user's window is Notepad, else the mail window
  const char* key;  // xdotool's name of the key that answers the message
};

TEST_F(HotkeyE2E, TheNoMatchMessageTakesTheKeysAndGivesTheActivationBack) {
  writeEntries({{1, "Bank", "carol", "C-pass"}, {2, "Shop", "dave", "D-pass"}});
  Notepad notepad(scratch().path());
  const MessageAnswer answers[] = {
      {"the mail window, Return", false, "Return"},
      {"Notepad, Return", true, "Return"},
      {"Notepad, Space", true, "space"},
  };
  for (const MessageAnswer& a : answers) {
    SCOPED_TRACE(a.name);
    const HWND user = a.inNotepad ? notepad.window() : mail().window();
    pressHotkey(user);
    MsgBox box = waitMessageBox(app().pid(), "Quelby", 5.0);
    EXPECT_EQ(HotkeyTyper::noMatchMessage(windowText(user)), box.text);
    const bool active = becomesTrue([&] { return ::GetForegroundWindow() == box.window; }, 2.0);
    const double opened = now();
    xKeys({a.key});
    const bool answered = becomesTrue([&] { return !::IsWindow(box.window) || !isVisible(box.window); }, 3.0);
    if (!answered) box.press(IDOK);
    const bool back = becomesTrue([&] { return ::GetForegroundWindow() == user; }, 3.0);
    pause(0.5);
    std::printf("[ no match   ] %-24s box active %-3s answered %-3s user's window active again %-3s; the keys went "
                "to: %s\n",
                a.name, active ? "yes" : "no", answered ? "yes" : "no", back ? "yes" : "no",
                watch_.everyWindow(opened).c_str());
    EXPECT_TRUE(active);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(back) << describeWindow(::GetForegroundWindow());
    // Neither the key nor its release reached the user's window.
    EXPECT_FALSE(watch_.anyKeyReached(user, opened));
    EXPECT_EQ("", a.inNotepad ? notepad.text() : mail().typed());
    EXPECT_EQ(0u, injectedPresses(watch_));
  }
}

// The user turns to another program's window in a pause of the sequence:
// the message that the typing stopped takes the keys although that window
// is active, Return answers it, and the activation goes back to that window
// without the Return or its release.
TEST_F(HotkeyE2E, TheStopMessageTakesTheKeysWhileAnotherProgramIsActive) {
  writeEntries({{2, "Mail", "alice", "A-pass"}});
  pressHotkey();
  waitFor("the log-in name and Tab", [&] { return hasKeyDown(mail(), VK_TAB); }, 5.0);
  other().activate();
  MsgBox box = waitMessageBox(app().pid(), "Quelby", 5.0);
  EXPECT_EQ(kActiveWindowChangedMessage, box.text);
  const bool active = becomesTrue([&] { return ::GetForegroundWindow() == box.window; }, 2.0);
  const double opened = now();
  xKeys({"Return"});
  const bool answered = becomesTrue([&] { return !::IsWindow(box.window) || !isVisible(box.window); }, 3.0);
  if (!answered) box.press(IDOK);
  const bool back = becomesTrue([&] { return ::GetForegroundWindow() == other().window(); }, 3.0);
  pause(1.5);  // the rest of the sequence's time: nothing more comes
  std::printf("[ stopped    ] box active %-3s answered %-3s the other window active again %-3s; the keys went to: %s\n",
              active ? "yes" : "no", answered ? "yes" : "no", back ? "yes" : "no", watch_.everyWindow(opened).c_str());
  EXPECT_TRUE(active);
  EXPECT_TRUE(answered);
  EXPECT_TRUE(back) << describeWindow(::GetForegroundWindow());
  EXPECT_FALSE(watch_.anyKeyReached(other().window(), opened));
  EXPECT_FALSE(watch_.anyKeyReached(mail().window(), opened));
  EXPECT_EQ("alice\t", mail().typed());
  EXPECT_EQ("", other().typed());
  expectNoKeysElsewhere();
}

// Another program holds Ctrl+Shift+F11 before Quelby starts.
class HotkeyTakenE2E : public QuelbyTest {
 protected:
  void prepare(ScratchDir&) override {
    held_ = ::RegisterHotKey(nullptr, 0x51, MOD_CONTROL | MOD_SHIFT, VK_F11) != FALSE;
    ASSERT_TRUE(held_) << lastError("RegisterHotKey");
  }
  void TearDown() override {
    for (int i = 0; i < 3; ++i) {
      MsgBox box = findMessageBox(app().pid());
      if (!box.window) break;
      box.press(IDOK);
    }
    QuelbyTest::TearDown();
    if (held_) ::UnregisterHotKey(nullptr, 0x51);
  }
  bool held_ = false;
};

TEST_F(HotkeyTakenE2E, TheUserIsToldOnceAndTheProgramGoesOn) {
  MsgBox box = waitMessageBox(app().pid(), "Quelby", 5.0);
  EXPECT_EQ(0u, box.text.find(HotkeyTyper::notRegisteredMessage("").substr(0, 60))) << box.text;
  EXPECT_NE(std::string::npos, box.text.find("RegisterHotKey: ")) << box.text;
  box.press(IDOK);
  pause(1.0);
  EXPECT_FALSE(findMessageBox(app().pid()).window);
  main().click("cmdTool", 1);
  FormMap pass = waitForm("PasswordWindow");
  EXPECT_EQ("(None)", pass.text("cmdNavi", 0));
}

}  // namespace
}  // namespace quelby::e2e
