#include "platform/win32/win32_screen.h"

#include <windows.h>

namespace quelby::win32 {

Win32Screen::Win32Screen() {
  if (HDC dc = GetDC(nullptr)) {
    const int x = GetDeviceCaps(dc, LOGPIXELSX);
    const int y = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    if (x > 0) dpiX_ = x;
    if (y > 0) dpiY_ = y;
  }
  tppX_ = 1440 / dpiX_;
  tppY_ = 1440 / dpiY_;
  if (tppX_ < 1) tppX_ = 1;
  if (tppY_ < 1) tppY_ = 1;
}

int Win32Screen::widthTwips() const { return GetSystemMetrics(SM_CXSCREEN) * tppX_; }
int Win32Screen::heightTwips() const { return GetSystemMetrics(SM_CYSCREEN) * tppY_; }

}  // namespace quelby::win32
