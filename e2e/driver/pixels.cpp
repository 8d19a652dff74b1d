/*
 * Paints a test pattern whose colors depend on screen position, and reads pixels back from bitmaps
 * or the screen. Pixels are 0x00RRGGBB values in rows from the top, so pixel (x, y) is at y * w +
 * x. Painted and captured values can thus be compared directly with patternColor.
 */
#include "driver/pixels.h"

#include <algorithm>
#include <string>

#include "driver/failure.h"

namespace quelby::e2e {

namespace {

BITMAPINFO topDown32(int w, int h) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  // A negative height asks GDI for rows from the top down; a positive one would turn the picture
  // upside down.
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  return info;
}

}  // namespace

// At (1, 2) red is 8, green 11 and blue 10, giving 0x080B0A. The odd factors let each channel run
// through all 256 values before it repeats.
std::uint32_t patternColor(int x, int y) {
  return ((static_cast<std::uint32_t>(x) * 7 + 1) & 0xFF) << 16 |
         ((static_cast<std::uint32_t>(y) * 5 + 1) & 0xFF) << 8 | ((static_cast<std::uint32_t>(x + y) * 3 + 1) & 0xFF);
}

LRESULT CALLBACK patternWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return ::DefWindowProcW(window, message, wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(window, &ps);
  RECT r;
  ::GetClientRect(window, &r);
  // The client area's corner in screen coordinates: the pattern stays fixed to the screen, so a
  // pixel's color reflects where it is shown, wherever the window lies.
  POINT origin{0, 0};
  ::ClientToScreen(window, &origin);
  const int w = r.right, h = r.bottom;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels[static_cast<std::size_t>(y) * w + x] = patternColor(origin.x + x, origin.y + y);
  BITMAPINFO info = topDown32(w, h);
  ::SetDIBitsToDevice(dc, 0, 0, w, h, 0, 0, 0, h, pixels.data(), &info, DIB_RGB_COLORS);
  ::EndPaint(window, &ps);
  return 0;
}

std::vector<std::uint32_t> bitmapPixels(HBITMAP bitmap, int w, int h) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
  BITMAPINFO info = topDown32(w, h);
  HDC dc = ::GetDC(nullptr);
  const int rows = ::GetDIBits(dc, bitmap, 0, h, pixels.data(), &info, DIB_RGB_COLORS);
  ::ReleaseDC(nullptr, dc);
  if (rows != h) fail("GetDIBits read " + std::to_string(rows) + " of " + std::to_string(h) + " rows");
  // GDI gives the fourth byte no meaning in this format; clearing it makes equal colors compare
  // equal.
  for (auto& p : pixels) p &= 0x00FFFFFF;
  return pixels;
}

std::vector<std::uint32_t> screenPixels(int x, int y, int w, int h) {
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::PatBlt(memory, 0, 0, w, h, BLACKNESS);
  // Columns and rows left of or above the screen. For x = -10 and w = 100, cutX is 10 and onW is
  // 90: the copy starts at screen column 0 and lands in column 10, while the rest stays black.
  const int cutX = std::max(0, -x), cutY = std::max(0, -y);
  const int onW = std::min(x + w, ::GetSystemMetrics(SM_CXSCREEN)) - x - cutX;
  const int onH = std::min(y + h, ::GetSystemMetrics(SM_CYSCREEN)) - y - cutY;
  if (onW > 0 && onH > 0) ::BitBlt(memory, cutX, cutY, onW, onH, screen, x + cutX, y + cutY, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  // GetDIBits requires a bitmap that is not selected into a device context, so the old one was put
  // back first.
  std::vector<std::uint32_t> pixels = bitmapPixels(bitmap, w, h);
  ::DeleteObject(bitmap);
  return pixels;
}

}  // namespace quelby::e2e
