#include "platform/win32/win32_paint.h"

#include <cmath>

#include "platform/win32/win32_handles.h"

namespace quelby::win32 {

bool paintPicture(HWND target, unsigned format, Handle picture, int width, int height) {
  if (!target || !picture || width <= 0 || height <= 0) return false;
  WindowDc dc(target);
  if (!dc.get()) return false;
  if (format == CF_BITMAP) {
    // The bitmap is the clipboard's and is only read.
    const HBITMAP bitmap = fromHandle<HBITMAP>(picture);
    BITMAP info{};
    if (!GetObjectW(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return false;
    const OwnedDc source(CreateCompatibleDC(dc.get()));
    const SelectedObject selected(source.get(), bitmap);
    if (!selected.ok()) return false;
    // Whole pixels only: every captured pixel becomes a block of its own colour.
    SetStretchBltMode(dc.get(), COLORONCOLOR);
    return StretchBlt(dc.get(), 0, 0, width, height, source.get(), 0, 0, info.bmWidth, info.bmHeight, SRCCOPY) != 0;
  }
  if (format == CF_ENHMETAFILE) {
    const RECT frame{0, 0, width, height};
    return PlayEnhMetaFile(dc.get(), fromHandle<HENHMETAFILE>(picture), &frame) != 0;
  }
  return false;
}

bool paintPictureTwips(HWND target, unsigned format, Handle picture, float widthTwips, float heightTwips,
                       int twipsPerPixelX, int twipsPerPixelY) {
  if (twipsPerPixelX <= 0 || twipsPerPixelY <= 0) return false;
  const int width = static_cast<int>(std::lround(widthTwips / static_cast<float>(twipsPerPixelX)));
  const int height = static_cast<int>(std::lround(heightTwips / static_cast<float>(twipsPerPixelY)));
  return paintPicture(target, format, picture, width, height);
}

}  // namespace quelby::win32
