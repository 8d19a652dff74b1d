// Painting a clipboard picture into a picture area's window.
#pragma once

#include <windows.h>

#include "platform/types.h"

namespace quelby::win32 {

// Paints `picture` (a CF_BITMAP bitmap or a CF_ENHMETAFILE metafile) into the
// client area of `target`, its top-left corner at the client origin (just
// inside a border), stretched to width x height pixels, the whole picture as
// the source. Nothing is retained: the next WM_PAINT draws the background.
bool paintPicture(HWND target, unsigned format, Handle picture, int width, int height);

// The same with the size in twips, converted with the twips-per-pixel factors.
bool paintPictureTwips(HWND target, unsigned format, Handle picture, float widthTwips, float heightTwips,
                       int twipsPerPixelX, int twipsPerPixelY);

}  // namespace quelby::win32
