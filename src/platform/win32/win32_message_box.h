// Message boxes whose text shows whole.
#pragma once

#include <windows.h>

namespace quelby::win32 {

// MessageBoxW with the text and buttons in `font` (none: the system's), and
// the box made larger where its text does not fit the space the system gave
// it. Wine measures the text of its message boxes and tooltips with other
// widths than it draws them with in the system's font at 120 DPI (the last
// letter of a line is cut off); in the windows' own font the measure holds.
int messageBoxWithWholeText(HWND owner, const wchar_t* text, const wchar_t* caption, UINT flags, HFONT font);

}  // namespace quelby::win32
