// The screen capture, pointer and clipboard services on Win32.
#pragma once

#include "platform/clipboard.h"
#include "platform/gdi.h"
#include "platform/win32/win32_screen.h"

namespace quelby::win32 {

// Thin calls into GDI that convert handles on the way in and out. Its only state is the screen
// reference that bitBlt reads.
class Win32Gdi : public Gdi {
 public:
  // Copies from the screen are cut to `screen`'s virtual screen.
  explicit Win32Gdi(const Win32Screen& screen) : screen_(screen) {}
  bool getCursorPos(CursorPoint& point) override;
  Handle createDCA(const char* driver, const char* device, const char* output, const void* initData) override;
  Handle createCompatibleDC(Handle dc) override;
  Handle createCompatibleBitmap(Handle dc, int width, int height) override;
  // Returns the object selected before, or 0 on failure; callers select that object back before
  // deleting their own.
  Handle selectObject(Handle dc, Handle object) override;
  // With the virtual screen starting at 0, srcX -10 and width 100 copy 90 pixels to x + 10. A
  // source rectangle wholly off the screen copies nothing and still returns true.
  bool bitBlt(Handle dst, int x, int y, int width, int height, Handle src, int srcX, int srcY,
              std::uint32_t rop) override;
  bool patBlt(Handle dc, int x, int y, int width, int height, std::uint32_t rop) override;
  bool deleteObject(Handle object) override;
  bool deleteDC(Handle dc) override;

 private:
  // Held by reference, so the screen must outlive this object.
  const Win32Screen& screen_;
};

// After a successful setClipboardData the system owns the object, and the caller must not delete
// it.
class Win32Clipboard : public Clipboard {
 public:
  bool openClipboard(Handle owner) override;
  bool emptyClipboard() override;
  Handle setClipboardData(unsigned format, Handle object) override;
  Handle getClipboardData(unsigned format) override;
  bool closeClipboard() override;
};

}  // namespace quelby::win32
