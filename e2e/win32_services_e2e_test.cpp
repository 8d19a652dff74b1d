// The Win32 desktop and code-page services, in the test process, against
// real windows: the walk, styles and titles the notes tool reads, placement
// in the Z order, activation, and the ANSI conversions.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "driver/target_window.h"
#include "driver/tray.h"
#include "driver/wait.h"
#include "platform/win32/win32_codepage.h"
#include "platform/win32/win32_desktop.h"

namespace quelby::e2e {
namespace {

Handle handleOf(HWND window) { return static_cast<Handle>(reinterpret_cast<std::uintptr_t>(window)); }

TEST(Win32DesktopE2E, WalkFindsTheActiveWindowFirstWithItsStyleAndTitle) {
  win32::Win32Desktop desktop;
  TargetWindow target("Walk Target \xC3\xA9");
  target.activate();
  const Handle own = handleOf(target.window());
  EXPECT_EQ(own, desktop.foregroundWindow());
  EXPECT_TRUE(desktop.hasKeyboardFocus(own));
  EXPECT_TRUE(desktop.isOwnWindow(own));
  EXPECT_TRUE(desktop.isWindow(own));

  // An unmanaged window raised by activation is at the top of the Z order.
  Handle first = desktop.getWindow(own, kGwHwndFirst);
  while (first && !(desktop.getWindowLongA(first, kGwlStyle) & kWsVisibleStyle))
    first = desktop.getWindow(first, kGwHwndNext);
  EXPECT_EQ(own, first);

  const auto style = static_cast<std::uint32_t>(desktop.getWindowLongA(own, kGwlStyle));
  EXPECT_EQ(kWsVisibleStyle | kWsBorderStyle, style & (kWsVisibleStyle | kWsBorderStyle));

  // The title in the ANSI code page: é is one byte there.
  const int n = desktop.getWindowTextLengthA(own);
  ASSERT_GE(n, 13);
  std::string buffer(static_cast<std::size_t>(n) + 1, 'x');
  const int copied = desktop.getWindowTextA(own, buffer.data(), n + 1);
  EXPECT_EQ(13, copied);
  EXPECT_EQ("Walk Target ", buffer.substr(0, 12));
  EXPECT_EQ(win32::Win32CodePage().toAnsi("\xC3\xA9"), buffer.substr(12, 1));

  // A short buffer takes what fits and the NUL.
  char small[5];
  EXPECT_EQ(4, desktop.getWindowTextA(own, small, sizeof small));
  EXPECT_STREQ("Walk", small);
}

TEST(Win32DesktopE2E, TopMostAndStaleHandles) {
  win32::Win32Desktop desktop;
  Handle gone = 0;
  {
    TargetWindow target("TopMost Target");
    const Handle own = handleOf(target.window());
    ASSERT_TRUE(desktop.setWindowPos(own, kHwndTopMost, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize | kSwpNoActivate));
    EXPECT_TRUE(::GetWindowLongW(target.window(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    ASSERT_TRUE(desktop.setWindowPos(own, kHwndNoTopMost, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize | kSwpNoActivate));
    EXPECT_FALSE(::GetWindowLongW(target.window(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    gone = own;
  }
  EXPECT_FALSE(desktop.isWindow(gone));
  EXPECT_FALSE(desktop.isWindow(0));
  EXPECT_EQ(0u, desktop.getWindow(gone, kGwHwndNext));
  EXPECT_EQ(0, desktop.getWindowTextLengthA(gone));
  char buffer[8] = "unread";
  EXPECT_EQ(0, desktop.getWindowTextA(gone, buffer, sizeof buffer));
  EXPECT_FALSE(desktop.isOwnWindow(gone));
  EXPECT_FALSE(desktop.hasKeyboardFocus(gone));
}

TEST(Win32DesktopE2E, WindowsOfOtherProcessesAreNotOwn) {
  win32::Win32Desktop desktop;
  // The desktop window belongs to another process (Wine's explorer, or the
  // shell on Windows).
  EXPECT_FALSE(desktop.isOwnWindow(handleOf(::GetDesktopWindow())));
  EXPECT_TRUE(desktop.isWindow(handleOf(::GetDesktopWindow())));
}

TEST(Win32DesktopE2E, ShellWindowsVisibilityAndTheEnabledState) {
  win32::Win32Desktop desktop;
  EXPECT_TRUE(desktop.isShellWindow(handleOf(::GetDesktopWindow())));
  TargetWindow target("Shell Check Target");
  target.activate();
  const Handle own = handleOf(target.window());
  EXPECT_FALSE(desktop.isShellWindow(own));
  EXPECT_TRUE(desktop.isWindowVisible(own));
  EXPECT_TRUE(desktop.isWindowEnabled(own));
  ::EnableWindow(target.window(), FALSE);
  EXPECT_FALSE(desktop.isWindowEnabled(own));
  ::EnableWindow(target.window(), TRUE);
  // An icon of this process brings up the notification area's window.
  NOTIFYICONDATAW icon{};
  icon.cbSize = sizeof icon;
  icon.hWnd = target.window();
  icon.uID = 7;
  icon.uFlags = NIF_ICON | NIF_TIP;
  icon.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
  ASSERT_TRUE(::Shell_NotifyIconW(NIM_ADD, &icon));
  waitTrayShown(true);
  EXPECT_TRUE(desktop.isShellWindow(handleOf(visibleTrayWindow())));
  ::Shell_NotifyIconW(NIM_DELETE, &icon);
  ::ShowWindow(target.window(), SW_HIDE);
  EXPECT_FALSE(desktop.isWindowVisible(own));
  EXPECT_FALSE(desktop.isWindowVisible(0));
  EXPECT_FALSE(desktop.isShellWindow(0));
}

struct AnsiCase {
  const char* utf8;
  const char* ansi;  // in Windows-1252
};

TEST(Win32CodePageE2E, ConvertsThroughTheAnsiCodePage) {
  if (::GetACP() != 1252) GTEST_SKIP() << "the cases are for code page 1252; this system uses " << ::GetACP();
  const win32::Win32CodePage codePage;
  const AnsiCase cases[] = {
      {"", ""},
      {"Log in", "Log in"},
      {"caf\xC3\xA9", "caf\xE9"},                  // é
      {"\xE2\x82\xAC 5", "\x80 5"},                // € is 0x80 in 1252
      {"\xC4\x81", "?"},                           // ā has no place and no look-alike is used
      {"\xE4\xB8\xAD\xE6\x96\x87", "??"},          // two CJK characters
      {"\xF0\x9F\x98\x80!", "?!"},                 // one character beyond the BMP: one "?"
      {"a\xFF" "b", "a?b"},                        // invalid UTF-8
  };
  for (const AnsiCase& c : cases) {
    EXPECT_EQ(c.ansi, codePage.toAnsi(c.utf8)) << c.utf8;
  }
  EXPECT_EQ("caf\xC3\xA9 \xE2\x82\xAC", codePage.fromAnsi("caf\xE9 \x80"));
  const std::string withNul("a\0b", 3);
  EXPECT_EQ(withNul, codePage.toAnsi(withNul));
  EXPECT_EQ(withNul, codePage.fromAnsi(withNul));
  // Every byte of the code page comes back unchanged through UTF-8.
  for (int b = 0x20; b <= 0xFF; ++b) {
    const std::string one(1, static_cast<char>(b));
    const std::string utf8 = codePage.fromAnsi(one);
    if (utf8 == "?") continue;
    EXPECT_EQ(one, codePage.toAnsi(utf8)) << "byte " << b;
  }
}

}  // namespace
}  // namespace quelby::e2e
