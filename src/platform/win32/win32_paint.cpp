#include "platform/win32/win32_paint.h"

#include <cmath>
#include <cstdint>

namespace quelby::win32 {

namespace {

// The window's device context for as long as this lives.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~WindowDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// `bitmap` selected into a memory context while this lives; the bitmap is
// the clipboard's and is only read, and it is selected nowhere afterwards.
class Selected {
 public:
  Selected(HDC memory, HBITMAP bitmap) : memory_(memory), previous_(SelectObject(memory, bitmap)) {}
  ~Selected() {
    if (ok()) SelectObject(memory_, previous_);
  }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;
  bool ok() const { return previous_ && previous_ != HGDI_ERROR; }

 private:
  HDC memory_;
  HGDIOBJ previous_;
};

}  // namespace

PicturePainter::~PicturePainter() {
  if (memory_) DeleteDC(memory_);
}

bool PicturePainter::paint(HWND target, unsigned format, Handle picture, int width, int height) {
  if (!target || !picture || width <= 0 || height <= 0) return false;
  WindowDc dc(target);
  if (!dc.get()) return false;
  if (format == CF_BITMAP) {
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(static_cast<std::uintptr_t>(picture));
    BITMAP info{};
    if (!GetObjectW(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return false;
    if (!memory_) memory_ = CreateCompatibleDC(nullptr);  // compatible with the screen
    if (!memory_) return false;
    Selected source(memory_, bitmap);
    if (!source.ok()) return false;
    // Whole pixels only: every captured pixel becomes a block of its own colour.
    SetStretchBltMode(dc.get(), COLORONCOLOR);
    return StretchBlt(dc.get(), 0, 0, width, height, memory_, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY) != 0;
  }
  if (format == CF_ENHMETAFILE) {
    const RECT frame{0, 0, width, height};
    return PlayEnhMetaFile(dc.get(), reinterpret_cast<HENHMETAFILE>(static_cast<std::uintptr_t>(picture)), &frame) != 0;
  }
  return false;
}

bool PicturePainter::paintTwips(HWND target, unsigned format, Handle picture, float widthTwips, float heightTwips,
                                int twipsPerPixelX, int twipsPerPixelY) {
  if (twipsPerPixelX <= 0 || twipsPerPixelY <= 0) return false;
  const int width = static_cast<int>(std::lround(widthTwips / static_cast<float>(twipsPerPixelX)));
  const int height = static_cast<int>(std::lround(heightTwips / static_cast<float>(twipsPerPixelY)));
  return paint(target, format, picture, width, height);
}

}  // namespace quelby::win32
