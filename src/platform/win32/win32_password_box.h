// The guard of a password box's edit window.
#pragma once

#include <windows.h>

namespace quelby::win32 {

// Masks `box` and guards it: requests for its text are answered only while
// `ownerReads` is true, that is while the form's own peer reads the text.
void guardPasswordBox(HWND box, const bool& ownerReads);

}  // namespace quelby::win32
