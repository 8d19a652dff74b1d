// Painting a clipboard picture into a picture area's window.
#pragma once

#include <windows.h>

#include "platform/types.h"

namespace quelby::win32 {

// Paints pictures into windows. The memory context a bitmap is painted from
// is made on the first paint and kept while this lives (the program keeps
// one painter, in Win32Ui), so a paint makes no context of its own; the
// bitmap is selected into it only during the paint.
class PicturePainter {
 public:
  PicturePainter() = default;
  ~PicturePainter();
  PicturePainter(const PicturePainter&) = delete;
  PicturePainter& operator=(const PicturePainter&) = delete;

  // Paints `picture` (a CF_BITMAP bitmap or a CF_ENHMETAFILE metafile) into
  // the client area of `target`, its top-left corner at the client origin
  // (just inside a border), stretched to width x height pixels, the whole
  // picture as the source. Nothing is retained: the next WM_PAINT draws the
  // background.
  bool paint(HWND target, unsigned format, Handle picture, int width, int height);

  // The same with the size in twips, converted with the twips-per-pixel factors.
  bool paintTwips(HWND target, unsigned format, Handle picture, float widthTwips, float heightTwips,
                  int twipsPerPixelX, int twipsPerPixelY);

 private:
  HDC memory_ = nullptr;
};

}  // namespace quelby::win32
