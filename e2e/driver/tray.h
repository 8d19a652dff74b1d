// The notification area as Wine shows it: a top-level window of class
// "__winex11_standalone_tray", caption "Wine System Tray", visible only while
// an icon exists. Real clicks on it reach the icon's owner as its callbacks.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace quelby::e2e {

inline constexpr const char* kTrayWindowClass = "__winex11_standalone_tray";

// The tray window while it is visible (an icon exists), or nullptr.
HWND visibleTrayWindow();
// Waits until the tray window is visible and shows an icon (or, with `shown`
// false, is hidden).
void waitTrayShown(bool shown, double seconds = 10.0);
// The icons the tray window shows, once it is visible: a square without an
// icon is one colour.
int trayIconCount();

// Sends the tray callback as the notification area does: the callback
// message WM_MOUSEMOVE to the icon's window (picNotifier), icon id 1 in
// wParam, the mouse message in lParam.
void postTrayCallback(HWND notifier, std::uint32_t mouseMessage);

// Real mouse input on the first icon of the tray window (xdotool).
void trayDoubleClick();
void trayRightClick();

}  // namespace quelby::e2e

namespace quelby::e2e {

// The pop-up menu of process `pid` while it is open (class "#32768"), or nullptr.
HWND openPopupMenu(std::uint32_t pid);
// Waits for the pop-up menu of `pid` to open.
HWND waitPopupMenu(std::uint32_t pid, double seconds = 10.0);
// Clicks item `position` (from 0, separators counted) of an open pop-up menu
// of `itemCount` items of which `separators` are separators, with the real
// mouse. Other processes cannot read a menu, so the item is found by its
// place: items and separators have their standard heights.
void clickPopupItem(HWND menu, int position, const std::vector<bool>& isSeparator);

}  // namespace quelby::e2e
