// Screen capture and the pointer on an X11 display, shaped after GDI: a
// "DISPLAY" context is the root window, a memory context holds one bitmap,
// and a bitmap is a block of pixels in this process. The screen is read with
// MIT-SHM where the server has it, else with XGetImage of the root.
//
// The windows named by keptOutOfCapture (the zoom, which shows the capture
// beside the pointer) never appear in a capture. X keeps no pixels beneath a
// window, so while a display context exists every top-level window is
// redirected (Composite, automatic: the server still shows them as before)
// and the part of a capture that such a window covers is put together from
// the other windows' own pixels, bottom to top, in the stacking order that
// the root's events keep (X11Stacking), without asking the server each
// time. Without Composite the capture is the screen as it shows.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/gdi.h"
#include "platform/linux/linux_x11.h"

namespace quelby {

// A bitmap's pixels, row by row from the top, each 0x00RRGGBB.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

class ShmReader;
class X11Stacking;

class LinuxGdi : public Gdi {
 public:
  explicit LinuxGdi(LinuxX11& x11);
  ~LinuxGdi() override;

  bool getCursorPos(CursorPoint& point) override;
  Handle createDCA(const char* driver, const char* device, const char* output, const void* initData) override;
  Handle createCompatibleDC(Handle dc) override;
  Handle createCompatibleBitmap(Handle dc, int width, int height) override;
  Handle selectObject(Handle dc, Handle object) override;
  bool bitBlt(Handle dst, int x, int y, int width, int height, Handle src, int srcX, int srcY,
              std::uint32_t rop) override;
  bool patBlt(Handle dc, int x, int y, int width, int height, std::uint32_t rop) override;
  bool deleteObject(Handle object) override;
  bool deleteDC(Handle dc) override;

  // The pixels of `bitmap`, for painting and the clipboard; null for a
  // handle that names no bitmap.
  const Bitmap* bitmap(Handle bitmap) const;
  // True while `bitmap` is selected into a context.
  bool isSelected(Handle bitmap) const;
  // Makes a bitmap of these pixels (the clipboard's data read back).
  Handle adoptBitmap(Bitmap pixels);
  // True when the screen is read through shared memory.
  bool usesSharedMemory() const;
  // True while the windows are redirected, so a capture can leave windows out.
  bool composing() const { return redirected_; }

  // The program's windows that a capture leaves out; may stay empty.
  std::function<std::vector<Handle>()> keptOutOfCapture;

 private:
  struct Context {
    bool display = false;
    Handle selected = 0;
  };
  // Copies the screen rectangle into `target` at (x, y); the part off the
  // screen is left as it is.
  bool readScreen(Bitmap& target, int x, int y, int width, int height, int srcX, int srcY);
  // Puts the screen rectangle (left, top, w, h) beneath the kept-out windows
  // together from the other windows; the bitmap holds the rectangle at (toX, toY).
  void fillKeptOut(Bitmap& target, int toX, int toY, int left, int top, int w, int h);
  void displayContextsChanged();
  Handle newHandle() { return next_++; }

  Display* display_;
  std::unique_ptr<ShmReader> shm_;
  // The root's children while the windows are redirected.
  std::unique_ptr<X11Stacking> stacking_;
  bool composite_ = false;
  bool redirected_ = false;
  std::map<Handle, Context> contexts_;
  std::map<Handle, Bitmap> bitmaps_;
  // A new memory context holds a 1 x 1 bitmap of its own, as on Windows.
  std::map<Handle, Handle> stockBitmaps_;
  Handle next_ = 0x51000001;
};

}  // namespace quelby
