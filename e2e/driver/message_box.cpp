/*
 * Finds the program's message boxes by dialog class and process, and answers them by button ID.
 * Caption and text are copied when the box is found, so they can still be read after it has
 * closed.
 */
#include "driver/message_box.h"

#include "driver/failure.h"
#include "driver/wait.h"
#include "driver/window_finder.h"

namespace quelby::e2e {

namespace {

constexpr int kMessageTextId = 0xFFFF;

MsgBox describe(HWND window) {
  MsgBox box;
  box.window = window;
  box.caption = windowText(window);
  // A dialog without that control leaves the text empty.
  if (HWND text = ::GetDlgItem(window, kMessageTextId)) box.text = windowText(text);
  return box;
}

}  // namespace

void MsgBox::press(int buttonId) const {
  HWND button = ::GetDlgItem(window, buttonId);
  if (!button) fail("the message box \"" + text + "\" has no button with the ID " + std::to_string(buttonId));
  clickButton(button);
  // Accepts a hidden window as closed as well as a destroyed one.
  waitFor("the message box \"" + text + "\" to close", [&] { return !::IsWindow(window) || !isVisible(window); });
}

bool MsgBox::hasButton(int buttonId) const { return ::GetDlgItem(window, buttonId) != nullptr; }

MsgBox findMessageBox(std::uint32_t pid) {
  if (HWND window = findTopWindowOfClass("#32770", pid)) return describe(window);
  return {};
}

MsgBox waitMessageBox(std::uint32_t pid, const std::string& caption, double seconds) {
  HWND window = waitFor(
      "a message box with the caption \"" + caption + "\"",
      [&]() -> HWND {
        // Runs again on each poll; the caption must match exactly, and a null result keeps the
        // wait going.
        for (HWND w : topWindows(pid, true))
          if (className(w) == "#32770" && windowText(w) == caption) return w;
        return nullptr;
      },
      seconds);
  return describe(window);
}

}  // namespace quelby::e2e
