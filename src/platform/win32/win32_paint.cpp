/*
 * Draws a clipboard picture straight onto a window, choosing a bitmap stretch or a metafile
 * playback by the clipboard format. Sizes in twips are first rounded to pixels and then take the
 * same path. Unusable arguments, other formats and failed drawing calls all come back as false.
 */
#include "platform/win32/win32_paint.h"

#include <cmath>

#include "platform/win32/win32_handles.h"

namespace quelby::win32 {

PicturePainter::~PicturePainter() {
  // Still null when no bitmap was ever painted.
  if (memory_) DeleteDC(memory_);
}

bool PicturePainter::paint(HWND target, unsigned format, Handle picture, int width, int height) {
  if (!target || !picture || width <= 0 || height <= 0) return false;
  WindowDc dc(target);
  if (!dc.get()) return false;
  if (format == CF_BITMAP) {
    // The bitmap is the clipboard's and is only read.
    const HBITMAP bitmap = fromHandle<HBITMAP>(picture);
    BITMAP info{};
    if (!GetObjectW(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return false;
    if (!memory_) memory_ = CreateCompatibleDC(nullptr);  // compatible with the screen
    if (!memory_) return false;
    // GDI lets a bitmap be selected into only one device context at a time, so this can fail.
    const SelectedObject source(memory_, bitmap);
    if (!source.ok()) return false;
    // Whole pixels only: every captured pixel becomes a block of its own colour.
    SetStretchBltMode(dc.get(), COLORONCOLOR);
    return StretchBlt(dc.get(), 0, 0, width, height, memory_, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY) != 0;
  }
  // Playback scales the records to the frame, so no memory context is needed.
  if (format == CF_ENHMETAFILE) {
    const RECT frame{0, 0, width, height};
    return PlayEnhMetaFile(dc.get(), fromHandle<HENHMETAFILE>(picture), &frame) != 0;
  }
  return false;
}

bool PicturePainter::paintTwips(HWND target, unsigned format, Handle picture, float widthTwips, float heightTwips,
                                int twipsPerPixelX, int twipsPerPixelY) {
  if (twipsPerPixelX <= 0 || twipsPerPixelY <= 0) return false;
  // Rounds to the nearest pixel: at 15 twips per pixel, 1000 twips give 67, while 7 give 0, which
  // paint() refuses.
  const int width = static_cast<int>(std::lround(widthTwips / static_cast<float>(twipsPerPixelX)));
  const int height = static_cast<int>(std::lround(heightTwips / static_cast<float>(twipsPerPixelY)));
  return paint(target, format, picture, width, height);
}

}  // namespace quelby::win32
