// Screen pixels for the picture tests: a window that paints a colour of its
// own at every screen pixel, and reading the pixels of bitmaps and of the
// screen back (0x00RRGGBB, top row first).
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace quelby::e2e {

// The colour the pattern window paints at screen pixel (x, y); never black.
std::uint32_t patternColor(int x, int y);
// A window procedure that paints the pattern, aligned to the screen.
LRESULT CALLBACK patternWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The pixels of a w x h bitmap.
std::vector<std::uint32_t> bitmapPixels(HBITMAP bitmap, int w, int h);
// The screen's pixels in a rectangle, black where it lies off the screen
// (Wine copies nothing at all from a rectangle that is partly off the
// screen, so only the part on it is copied).
std::vector<std::uint32_t> screenPixels(int x, int y, int w, int h);

}  // namespace quelby::e2e
