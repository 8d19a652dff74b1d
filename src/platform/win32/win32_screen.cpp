/*
 * Measures the DPI once, at construction, and leaves the sizes to refresh().
 */
#include "platform/win32/win32_screen.h"

namespace quelby::win32 {

Win32Screen::Win32Screen() {
  if (HDC dc = GetDC(nullptr)) {
    const int x = GetDeviceCaps(dc, LOGPIXELSX);
    const int y = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    if (x > 0) dpiX_ = x;
    if (y > 0) dpiY_ = y;
  }
  // Whole division: 96 dpi gives 15, 144 gives 10. Above 1440 dpi it would give 0, hence the floor
  // of 1.
  tppX_ = 1440 / dpiX_;
  tppY_ = 1440 / dpiY_;
  if (tppX_ < 1) tppX_ = 1;
  if (tppY_ < 1) tppY_ = 1;
  refresh();
}

void Win32Screen::refresh() {
  widthPixels_ = GetSystemMetrics(SM_CXSCREEN);
  heightPixels_ = GetSystemMetrics(SM_CYSCREEN);
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  // The origin can be negative: left -1920 with width 3840 gives right 1920.
  virtualScreen_ = {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN), top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

}  // namespace quelby::win32
