// Steps of the password typer's end-to-end tests and benchmark: entering an
// entry through the set-up editor of the real quelby.exe, clicking it and
// waiting for its keys in the target window.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>

#include "driver/failure.h"
#include "driver/form_map.h"
#include "driver/message_box.h"
#include "driver/target_window.h"
#include "driver/unix_tools.h"
#include "driver/wait.h"
#include "driver/window_finder.h"
#include "password/guarded_typing.h"
#include "password/password_window.h"

namespace quelby::e2e {

inline void setText(HWND control, const std::string& utf8) {
  const std::wstring text = wide(utf8);
  DWORD_PTR result = 0;
  if (!::SendMessageTimeoutW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG, 5000,
                             &result))
    fail(lastError("WM_SETTEXT"));
}

inline bool hasKeyDown(const TargetWindow& target, unsigned vk) {
  return std::any_of(target.events().begin(), target.events().end(),
                     [&](const KeyEvent& e) { return e.kind == KeyEvent::KeyDown && e.code == vk; });
}

// Opens the set-up editor, steps `stepsForward` entries on, fills in the
// entry and saves it with Yes. `beforeSave` runs with the texts filled in.
template <class BeforeSave>
void addEntry(const FormMap& pass, std::uint32_t pid, int stepsForward, const std::string& name,
              const std::string& logIn, const std::string& password, BeforeSave&& beforeSave) {
  pass.click("cmdSetup");
  waitFor("the set-up editor", [&] { return isVisible(pass.control("frmSetup")); });
  // Clicks are posted and texts are sent (sent messages are handled first),
  // so each step is awaited before the texts go in: "<" comes on when the
  // editor has left entry 1.
  for (int i = 0; i < stepsForward; ++i) pass.click("cmdSetNext");
  if (stepsForward > 0)
    waitFor("the editor to step on", [&] { return ::IsWindowEnabled(pass.control("cmdSetPrev")) != FALSE; });
  setText(pass.control("AppName"), name);
  setText(pass.control("LogInName"), logIn);
  setText(pass.control("Password"), password);
  beforeSave();
  pass.click("cmdSave");
  MsgBox box = waitMessageBox(pid);
  if (box.text != PasswordWindow::kSaveQuestion) fail("the save question, but the box said: " + box.text);
  box.press(IDYES);
  waitFor("the editor to close", [&] { return !isVisible(pass.control("frmSetup")); });
}

// Waits until the target has received the final Enter; fails early, with
// its text, when the program shows a message instead.
inline void waitForEnter(const TargetWindow& target, std::uint32_t pid, double seconds = 10.0) {
  const double deadline = now() + seconds;
  while (!hasKeyDown(target, VK_RETURN)) {
    const MsgBox box = findMessageBox(pid);
    if (box.window) fail("the program said \"" + box.text + "\"; the target received \"" + target.typed() + "\"");
    if (now() >= deadline) {
      HWND foreground = ::GetForegroundWindow();
      fail("no Enter in the target after " + formatSeconds(seconds) + " s; it received \"" + target.typed() +
           "\"; the foreground window is \"" + (foreground ? windowText(foreground) : std::string()) + "\"");
    }
    pause(0.01);
  }
}

// Answers the message boxes a failed step left open, so the program can end.
inline void answerLeftBoxes(std::uint32_t pid) {
  for (int i = 0; i < 3; ++i) {
    MsgBox box = findMessageBox(pid);
    if (!box.window) break;
    box.press(box.hasButton(IDOK) ? IDOK : IDNO);
  }
}

// How long the user works in a window before turning to the password
// window: the program looks at the foreground window every 100 ms, and a
// user stays longer than that in the window they want to log into.
inline constexpr double kUserDwellSeconds = 0.3;

// Brings the password window up in front (restored when minimized), as the
// user does to click an entry.
inline void bringUp(const FormMap& pass) {
  if (::IsIconic(pass.window())) ::ShowWindow(pass.window(), SW_RESTORE);
  waitFor(
      "the password window in front",
      [&] {
        if (::GetForegroundWindow() == pass.window()) return true;
        ::SetForegroundWindow(pass.window());
        return false;
      },
      5.0);
}

// Brings the target and then the password window up, as when the user put
// the caret into the target and then turned to the password window.
inline void prepareClick(TargetWindow& target, const FormMap& pass) {
  target.activate();
  target.clear();
  pause(kUserDwellSeconds);
  bringUp(pass);
}

// Clicks entry button `index` with the real mouse, in its middle.
inline void clickEntry(const FormMap& pass, int index) {
  RECT r{};
  if (!::GetWindowRect(pass.control("cmdNavi", index), &r)) fail(lastError("GetWindowRect(cmdNavi)"));
  xMouseClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Waits until the target has received `expected` (or more than that);
// fails early, with its text, when the program shows a message instead.
inline void waitForTyped(const TargetWindow& target, std::uint32_t pid, const std::string& expected,
                         double seconds = 10.0) {
  const double deadline = now() + seconds;
  while (target.typed().size() < expected.size()) {
    const MsgBox box = findMessageBox(pid);
    if (box.window) fail("the program said \"" + box.text + "\"; the target received \"" + target.typed() + "\"");
    if (now() >= deadline)
      fail("the target received \"" + target.typed() + "\" in " + formatSeconds(seconds) + " s, not \"" + expected +
           "\"");
    pause(0.01);
  }
}

}  // namespace quelby::e2e
