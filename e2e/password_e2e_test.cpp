// The password typer in the real quelby.exe: the set-up editor stores an
// entry sealed in palist.dat, and a click types it into a window of this
// test process, with the pauses, every character as itself, and never into a
// window that came up in a pause.
#include <gtest/gtest.h>

#include <algorithm>

#include "driver/quelby_app.h"
#include "driver/target_window.h"
#include "password_steps.h"

namespace quelby::e2e {
namespace {

class PasswordE2E : public QuelbyTest {
 protected:
  void SetUp() override {
    // The pointer away from the tray, so no mouse event left over from
    // another test reaches this program's icon.
    ::SetCursorPos(900, 650);
    QuelbyTest::SetUp();
    target_ = std::make_unique<TargetWindow>("Log-in Target");
    target_->activate();
    main().click("cmdTool", 1);
    pass_.emplace(waitForm("PasswordWindow"));
  }
  void TearDown() override {
    if (HasFailure()) saveScreenshot(::testing::UnitTest::GetInstance()->current_test_info()->name());
    answerLeftBoxes(app().pid());
    QuelbyTest::TearDown();
  }

  FormMap& pass() { return *pass_; }
  TargetWindow& target() { return *target_; }

  void addEntry(int stepsForward, const std::string& name, const std::string& logIn, const std::string& password) {
    e2e::addEntry(pass(), app().pid(), stepsForward, name, logIn, password, [&] {
      // The password box hands its text to no other process.
      EXPECT_EQ("", pass().text("Password"));
    });
  }
  void prepareClick() { e2e::prepareClick(target(), pass()); }

  // Clicks entry button `index` and waits for the keys up to the last Enter.
  double clickAndWaitForEnter(int index) {
    const double start = now();
    pass().click("cmdNavi", index);
    waitForEnter(target(), app().pid());
    pause(0.2);
    return start;
  }

  std::unique_ptr<TargetWindow> target_;
  std::optional<FormMap> pass_;
};

TEST_F(PasswordE2E, TheEditorStoresTheEntrySealedAndAClickTypesItWithPauses) {
  addEntry(0, "Mail", "alice", "Secret-Pa55");
  EXPECT_EQ("Mail", pass().text("cmdNavi", 0));
  // A second save, answered No, puts the entry into the backup as well.
  pass().click("cmdSetup");
  waitFor("the set-up editor", [&] { return isVisible(pass().control("frmSetup")); });
  pass().click("cmdSave");
  MsgBox question = waitMessageBox(app().pid());
  ASSERT_EQ(PasswordWindow::kSaveQuestion, question.text);
  question.press(IDNO);
  waitFor("the editor to close", [&] { return !isVisible(pass().control("frmSetup")); });
  for (const char* name : {"palist.dat", "palist.bak"}) {
    const auto bytes = readFile(scratch().file(name));
    ASSERT_TRUE(bytes) << name;
    EXPECT_EQ(16896u, bytes->size()) << name;
    EXPECT_EQ(std::string::npos, bytes->find("Secret-Pa55")) << name;
    EXPECT_EQ("QPW1:", bytes->substr(9 * 512 + 186, 5)) << name;
  }
  const std::string data = *readFile(scratch().file("palist.dat"));
  EXPECT_EQ("Mail ", data.substr(9 * 512, 5));
  EXPECT_EQ("alice ", data.substr(9 * 512 + 100, 6));
  EXPECT_EQ("QPW1:", data.substr(9 * 512 + 186, 5));

  prepareClick();
  const double click = clickAndWaitForEnter(0);
  EXPECT_EQ("alice\tSecret-Pa55\r", target().typed());
  EXPECT_TRUE(isMinimized(pass().window()));
  EXPECT_EQ(target().window(), ::GetForegroundWindow());
  // The pauses: Tab, then a pause, the password, a pause, Enter.
  const auto& events = target().events();
  double firstLogIn = 0, tab = 0, firstPassword = 0, lastPassword = 0, enter = 0;
  for (const KeyEvent& e : events) {
    if (e.kind == KeyEvent::Char && e.code == 'a' && firstLogIn == 0) firstLogIn = e.time;
    if (e.kind == KeyEvent::KeyDown && e.code == VK_TAB) tab = e.time;
    if (e.kind == KeyEvent::Char && e.code == 'S' && firstPassword == 0) firstPassword = e.time;
    if (e.kind == KeyEvent::Char && e.code == '5') lastPassword = e.time;
    if (e.kind == KeyEvent::KeyDown && e.code == VK_RETURN) enter = e.time;
  }
  std::printf("[ pauses     ] click to log-in %.3f s, log-in to password %.3f s, password to Enter %.3f s\n",
              firstLogIn - click, firstPassword - tab, enter - lastPassword);
  EXPECT_GT(firstLogIn - click, 0.95);
  EXPECT_LT(firstLogIn - click, 1.5);
  EXPECT_GT(firstPassword - tab, 0.95);
  EXPECT_LT(firstPassword - tab, 1.5);
  EXPECT_GT(enter - lastPassword, 0.95);
  EXPECT_LT(enter - lastPassword, 1.5);
  EXPECT_FALSE(findMessageBox(app().pid()).window);
}

TEST_F(PasswordE2E, EveryCharacterArrivesAsItself) {
  const std::string logIn = "+^%~{}()";
  const std::string password = "p\xC3\xA4{ENTER}~(x)%\xE6\xBC\xA2\xE5\xAD\x97\xF0\x9F\x98\x80";  // ä 漢字 😀
  addEntry(1, "Odd", logIn, password);
  prepareClick();
  clickAndWaitForEnter(1);
  EXPECT_EQ(logIn + "\t" + password + "\r", target().typed());
}

TEST_F(PasswordE2E, AWindowActivatedInAPauseReceivesNothing) {
  addEntry(0, "Bank", "bob", "NeverTyped");
  prepareClick();
  pass().click("cmdNavi", 0);
  waitFor("the log-in name and Tab", [&] { return hasKeyDown(target(), VK_TAB); }, 5.0);
  TargetWindow intruder("Intruder");
  intruder.activate();
  MsgBox box = waitMessageBox(app().pid(), "Quelby", 5.0);
  EXPECT_EQ(kActiveWindowChangedMessage, box.text);
  box.press(IDOK);
  pause(1.5);
  EXPECT_EQ("", intruder.typed());
  EXPECT_EQ("bob\t", target().typed());
}

}  // namespace
}  // namespace quelby::e2e
