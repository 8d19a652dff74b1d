// Finding top-level windows (by caption, class and process) and reading
// windows of another process. Texts are UTF-8.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quelby::e2e {

// Top-level windows in Z order, top first; of one process when `pid` is not
// 0; only visible ones when `visibleOnly`.
std::vector<HWND> topWindows(std::uint32_t pid = 0, bool visibleOnly = false);
// The first visible top-level window with exactly this caption (of `pid`
// when not 0), or nullptr.
HWND findTopWindow(const std::string& caption, std::uint32_t pid = 0);
// The same, waiting up to `seconds`; throws when none appears.
HWND waitTopWindow(const std::string& caption, std::uint32_t pid = 0, double seconds = 10.0);
// The first visible top-level window of this window class, or nullptr.
HWND findTopWindowOfClass(const std::string& className, std::uint32_t pid = 0);

// A window's text through WM_GETTEXT (so edit controls of another process
// answer with what they hold); throws when the window does not answer.
std::string windowText(HWND window);
std::string className(HWND window);
std::uint32_t processOf(HWND window);
bool isVisible(HWND window);
bool isMinimized(HWND window);
RECT windowRect(HWND window);
// The window with the keyboard focus in the thread that owns `window`
// (GetGUIThreadInfo), or nullptr.
HWND keyboardFocusOf(HWND window);

// Sends `message` from this process and returns the answer (a request from
// outside, as another program makes it); throws when the window does not
// answer within 5 s.
LRESULT sendFromHere(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Clicks a button as BM_CLICK does. Posted, so a handler that opens a modal
// box does not hold the test; wait for the click's effect.
void clickButton(HWND button);
// Posts a menu item's WM_COMMAND to the window that owns the menu.
void postCommand(HWND window, int commandId);

}  // namespace quelby::e2e
