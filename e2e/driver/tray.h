// The notification area as Wine shows it: a top-level window of class
// "__winex11_standalone_tray", caption "Wine System Tray", visible only while
// an icon exists. Real clicks on it reach the icon's owner as its callbacks.
#pragma once

#include <windows.h>

#include <cstdint>

namespace quelby::e2e {

inline constexpr const char* kTrayWindowClass = "__winex11_standalone_tray";

// The tray window while it is visible (an icon exists), or nullptr.
HWND visibleTrayWindow();
// Waits until the tray window is visible (or, with `shown` false, hidden).
void waitTrayShown(bool shown, double seconds = 10.0);

// Sends the tray callback as the notification area does: the callback
// message WM_MOUSEMOVE to the icon's window (picNotifier), icon id 1 in
// wParam, the mouse message in lParam.
void postTrayCallback(HWND notifier, std::uint32_t mouseMessage);

// Real mouse input on the first icon of the tray window (xdotool).
void trayDoubleClick();
void trayRightClick();

}  // namespace quelby::e2e
