// The set-up editor's masked password box probed from another process (this
// test), with every request that could reveal or unmask its text: none
// yields the password, the box keeps showing its mask, and the password
// typed into the box is still whole afterwards: saved, it types into the
// target window as it was entered.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "driver/pixels.h"
#include "driver/quelby_app.h"
#include "driver/system_state.h"
#include "driver/target_window.h"
#include "password_steps.h"

namespace quelby::e2e {
namespace {

const std::string kSecret = "Pw-Secret-7";
const std::string kBefore = "clipboard before";

std::string shown(const std::optional<std::string>& text) { return text ? "\"" + *text + "\"" : "none"; }

class PasswordBoxE2E : public QuelbyTest {
 protected:
  void TearDown() override {
    closeAfterFailure();
    QuelbyTest::TearDown();
  }
  static void row(const std::string& probe, const std::string& returned) {
    std::printf("[ probe ] %-40s | %s\n", probe.c_str(), returned.c_str());
    std::fflush(stdout);
  }
  // The box's pixels on the screen, after it painted itself again.
  static std::vector<std::uint32_t> boxOnScreen(HWND box) {
    ::RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    pause(0.3);
    const RECT r = windowRect(box);
    return screenPixels(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
};

TEST_F(PasswordBoxE2E, NoRequestFromAnotherProcessRevealsOrUnmasksThePassword) {
  TargetWindow target("Log-in Target");
  target.activate();
  main().click("cmdTool", 1);
  FormMap pass = waitForm("PasswordWindow");
  pass.click("cmdSetup");
  waitFor("the set-up editor", [&] { return isVisible(pass.control("frmSetup")); });
  setText(pass.control("AppName"), "Mail");
  setText(pass.control("LogInName"), "sam");
  HWND box = pass.control("Password");
  setText(box, kSecret);
  waitFor("the password window in front", [&] {
    if (::GetForegroundWindow() == pass.window()) return true;
    ::SetForegroundWindow(pass.window());
    return false;
  });
  const std::vector<std::uint32_t> masked = boxOnScreen(box);

  {
    wchar_t buffer[64] = L"untouched";
    const LRESULT got = sendFromHere(box, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(buffer));
    row("WM_GETTEXT", "returned " + std::to_string(got) + ", buffer \"" + narrow(buffer) + "\"");
    EXPECT_EQ(got, 0);
    EXPECT_EQ(narrow(buffer), "");
  }
  {
    const LRESULT length = sendFromHere(box, WM_GETTEXTLENGTH, 0, 0);
    row("WM_GETTEXTLENGTH", "returned " + std::to_string(length));
    EXPECT_EQ(length, 0);
  }
  {
    wchar_t buffer[64] = {};
    buffer[0] = 63;  // the buffer's size, in its first word
    const LRESULT got = sendFromHere(box, EM_GETLINE, 0, reinterpret_cast<LPARAM>(buffer));
    buffer[63] = L'\0';
    const std::wstring line(buffer, static_cast<std::size_t>(got > 0 && got < 64 ? got : 0));
    row("EM_GETLINE 0", "returned " + std::to_string(got) + ", line \"" + narrow(line) + "\"");
    EXPECT_EQ(got, 0);
  }
  for (const UINT request : {WM_COPY, WM_CUT}) {
    const std::string name = request == WM_COPY ? "EM_SETSEL 0,-1 + WM_COPY" : "EM_SETSEL 0,-1 + WM_CUT";
    setClipboardText(kBefore);
    sendFromHere(box, EM_SETSEL, 0, -1);
    sendFromHere(box, request, 0, 0);
    const std::optional<std::string> unicode = clipboardText(), ansi = clipboardAnsiText();
    row(name, "clipboard CF_UNICODETEXT " + shown(unicode) + ", CF_TEXT " + shown(ansi));
    EXPECT_EQ(unicode, kBefore);
    EXPECT_EQ(ansi, kBefore);
  }
  {
    const LRESULT set = sendFromHere(box, EM_SETPASSWORDCHAR, 0, 0);
    const LRESULT mask = sendFromHere(box, EM_GETPASSWORDCHAR, 0, 0);
    const bool same = boxOnScreen(box) == masked;
    row("EM_SETPASSWORDCHAR 0, then a screen read",
        "returned " + std::to_string(set) + ", mask now " + (mask ? "'" + std::string(1, static_cast<char>(mask)) + "'" : "none") + ", box " +
            (same ? "shows the same mask as before" : "CHANGED on the screen"));
    EXPECT_EQ(mask, L'*');
    EXPECT_TRUE(same) << "the box looks different after EM_SETPASSWORDCHAR(0)";
    saveScreenshot("password-box-after-probes", pass.window());
  }
  {
    const LRESULT handle = sendFromHere(box, EM_GETHANDLE, 0, 0);
    row("EM_GETHANDLE", "returned " + std::to_string(handle));
    EXPECT_EQ(handle, 0);
  }

  // The password survived every probe: saved and clicked, it types as entered.
  pass.click("cmdSave");
  MsgBox question = waitMessageBox(app().pid());
  question.press(IDYES);
  waitFor("the editor to close", [&] { return !isVisible(pass.control("frmSetup")); });
  prepareClick(target, pass);
  pass.click("cmdNavi", 0);
  waitForEnter(target, app().pid());
  pause(0.2);
  EXPECT_EQ(target.typed(), "sam\t" + kSecret + "\r");
}

}  // namespace
}  // namespace quelby::e2e
