// quelby.exe without the mouse: real key presses on the X display open the
// password window from the launcher, open Set Up, type an entry, save it and
// answer the question. Each view that opens puts the focus into its first
// field, and Tab walks the enabled controls of the visible view in the order
// of the layout.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver/quelby_app.h"
#include "driver/unix_tools.h"
#include "driver/window_finder.h"
#include "password_steps.h"

namespace quelby::e2e {
namespace {

// A combo box's edit part stands for the combo box.
bool focusOn(HWND window, HWND control) {
  HWND focus = keyboardFocusOf(window);
  return focus && (focus == control || ::GetParent(focus) == control);
}

class KeyboardE2E : public QuelbyTest {
 protected:
  void TearDown() override {
    closeAfterFailure();
    QuelbyTest::TearDown();
  }
  void step(const std::string& keys, const std::string& result) {
    std::printf("[ step ] %-22s -> %s\n", keys.c_str(), result.c_str());
    std::fflush(stdout);
  }
  // Presses `keys` and waits for the focus to land on `control`.
  void press(const std::vector<std::string>& keys, HWND window, HWND control, const std::string& what) {
    std::string names;
    for (const auto& k : keys) names += (names.empty() ? "" : " ") + k;
    xKeys(keys);
    waitFor("the focus on " + what + " after " + names, [&] { return focusOn(window, control); }, 3.0);
    step(names, "focus on " + what);
  }
  // Types `text` (letters and digits) into the focused control.
  void type(const std::string& text, HWND window, HWND control) {
    std::vector<std::string> keys;
    for (char c : text) keys.emplace_back(1, c);
    xKeys(keys);
    waitFor("\"" + text + "\" in the field", [&] { return windowText(control) == text || text.empty(); }, 3.0);
    step("typed " + text, "the field holds it");
    ASSERT_TRUE(focusOn(window, control));
  }
};

TEST_F(KeyboardE2E, TheEditorOpensTakesAnEntryAndSavesItWithoutTheMouse) {
  if (!unixToolsAvailable()) GTEST_SKIP() << "needs the X display";
  ::SetCursorPos(900, 650);
  waitFor("the launcher in front", [&] {
    if (::GetForegroundWindow() == main().window()) return true;
    ::SetForegroundWindow(main().window());
    return false;
  });
  // The launcher: Tab to the password button, Space presses it.
  HWND passwordButton = main().control("cmdTool", 1);
  int tabs = 0;
  while (!focusOn(main().window(), passwordButton)) {
    ASSERT_LT(tabs, 12) << "Tab never reached the password button";
    xKeys({"Tab"});
    ++tabs;
    pause(0.1);
  }
  step(std::to_string(tabs) + " x Tab", "focus on the launcher's password button cmdTool(1)");
  xKeys({"space"});
  FormMap pass = waitForm("PasswordWindow");
  waitFor("the password window in front", [&] { return ::GetForegroundWindow() == pass.window(); });
  // No entry yet: the entry buttons and Previous are disabled, Next is the first field.
  waitFor("the focus in the password window", [&] { return focusOn(pass.window(), pass.control("cmdNext")); }, 3.0);
  step("space", "the password window opens, focus on Next (the first enabled field)");
  press({"Tab"}, pass.window(), pass.control("cmdSetup"), "Set Up");
  press({"space"}, pass.window(), pass.control("AppName"), "the application name (the editor opened)");

  type("Mail", pass.window(), pass.control("AppName"));
  press({"Tab"}, pass.window(), pass.control("LogInName"), "the log-in name");
  type("sam", pass.window(), pass.control("LogInName"));
  press({"Tab"}, pass.window(), pass.control("CombLog"), "the log-in terminator");
  press({"Tab"}, pass.window(), pass.control("Password"), "the password box");
  {
    std::vector<std::string> keys{"p", "w", "7"};
    xKeys(keys);
    pause(0.2);
    step("typed pw7", "the box shows its mask");
  }
  press({"Tab"}, pass.window(), pass.control("CombPass"), "the password terminator");
  press({"Tab"}, pass.window(), pass.control("cmdSetNext"), "> (< is disabled on the first entry)");
  press({"Tab"}, pass.window(), pass.control("cmdSave"), "Save");
  xKeys({"space"});
  MsgBox question = waitMessageBox(app().pid());
  EXPECT_EQ(question.text, PasswordWindow::kSaveQuestion);
  step("space", "the question \"" + question.text + "\"");
  xKeys({"Return"});
  waitFor("the editor to close", [&] { return !isVisible(pass.control("frmSetup")); });
  waitFor("the focus back on the entry buttons",
          [&] { return focusOn(pass.window(), pass.control("cmdNavi", 0)); }, 3.0);
  step("Return (Yes)", "saved; the editor closes, focus on the first entry button \"" +
                           windowText(pass.control("cmdNavi", 0)) + "\"");
  EXPECT_EQ(windowText(pass.control("cmdNavi", 0)), "Mail");

  const std::string file = readFile(scratch().file("palist.dat")).value_or("");
  ASSERT_GE(file.size(), 9u * 512 + 512);
  EXPECT_EQ(file.substr(9 * 512, 5), "Mail ");
  EXPECT_EQ(file.substr(9 * 512 + 100, 4), "sam ");
  EXPECT_EQ(file.substr(9 * 512 + 150, 4), "Tab ");
  EXPECT_EQ(file.substr(9 * 512 + 168, 6), "Enter ");
  EXPECT_EQ(file.find("pw7"), std::string::npos) << "the password is stored sealed";
}

}  // namespace
}  // namespace quelby::e2e
