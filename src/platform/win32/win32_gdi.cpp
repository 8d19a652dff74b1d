#include "platform/win32/win32_gdi.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/win32_handles.h"

namespace quelby::win32 {

bool Win32Gdi::getCursorPos(CursorPoint& point) {
  POINT p{};
  if (!GetCursorPos(&p)) return false;
  point = {static_cast<std::int32_t>(p.x), static_cast<std::int32_t>(p.y)};
  return true;
}

Handle Win32Gdi::createDCA(const char* driver, const char* device, const char* output, const void* initData) {
  return toHandle(CreateDCA(driver, device, output, static_cast<const DEVMODEA*>(initData)));
}

Handle Win32Gdi::createCompatibleDC(Handle dc) { return toHandle(CreateCompatibleDC(fromHandle<HDC>(dc))); }

Handle Win32Gdi::createCompatibleBitmap(Handle dc, int width, int height) {
  return toHandle(CreateCompatibleBitmap(fromHandle<HDC>(dc), width, height));
}

Handle Win32Gdi::selectObject(Handle dc, Handle object) {
  HGDIOBJ previous = SelectObject(fromHandle<HDC>(dc), fromHandle<HGDIOBJ>(object));
  // SelectObject reports failure as HGDI_ERROR for some object kinds.
  return previous == HGDI_ERROR ? 0 : toHandle(previous);
}

bool Win32Gdi::bitBlt(Handle dst, int x, int y, int width, int height, Handle src, int srcX, int srcY,
                      std::uint32_t rop) {
  HDC source = fromHandle<HDC>(src);
  if (source && GetObjectType(source) == OBJ_DC && GetDeviceCaps(source, TECHNOLOGY) == DT_RASDISPLAY) {
    // From the screen, only the part of the rectangle that lies on it is
    // copied and the rest of the destination is left as it is. Windows does
    // that by itself; Wine copies nothing (the whole destination turns black)
    // when any part lies off the screen, so the rectangle is cut to the
    // screen here.
    const RECT& on = screen_.virtualScreen();
    const int left = on.left, top = on.top, right = on.right, bottom = on.bottom;
    const int cutLeft = srcX < left ? left - srcX : 0;
    const int cutTop = srcY < top ? top - srcY : 0;
    const int w = std::min(width, right - srcX) - cutLeft;
    const int h = std::min(height, bottom - srcY) - cutTop;
    if (w <= 0 || h <= 0) return true;  // nothing of it is on the screen
    return BitBlt(fromHandle<HDC>(dst), x + cutLeft, y + cutTop, w, h, source, srcX + cutLeft, srcY + cutTop, rop) != 0;
  }
  return BitBlt(fromHandle<HDC>(dst), x, y, width, height, source, srcX, srcY, rop) != 0;
}

bool Win32Gdi::patBlt(Handle dc, int x, int y, int width, int height, std::uint32_t rop) {
  return PatBlt(fromHandle<HDC>(dc), x, y, width, height, rop) != 0;
}

bool Win32Gdi::deleteObject(Handle object) { return DeleteObject(fromHandle<HGDIOBJ>(object)) != 0; }

bool Win32Gdi::deleteDC(Handle dc) { return DeleteDC(fromHandle<HDC>(dc)) != 0; }

bool Win32Clipboard::openClipboard(Handle owner) { return OpenClipboard(fromHandle<HWND>(owner)) != 0; }

bool Win32Clipboard::emptyClipboard() { return EmptyClipboard() != 0; }

Handle Win32Clipboard::setClipboardData(unsigned format, Handle object) {
  return toHandle(SetClipboardData(format, fromHandle<HANDLE>(object)));
}

Handle Win32Clipboard::getClipboardData(unsigned format) { return toHandle(GetClipboardData(format)); }

bool Win32Clipboard::closeClipboard() { return CloseClipboard() != 0; }

}  // namespace quelby::win32
