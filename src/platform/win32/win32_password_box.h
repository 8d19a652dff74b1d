// The guard of a password box's edit window.
//
// Windows keeps a password box's text from other programs; Wine does not
// (it answers WM_GETTEXT from another process, copies the text on WM_COPY
// and WM_CUT and unmasks it on EM_SETPASSWORDCHAR), so the box guards itself.
#pragma once

#include <windows.h>

namespace quelby::win32 {

// Masks `box` and guards it. Its text and length are given only while
// `ownerReads` is true, that is while the form's own peer reads the text, and
// never to another thread or process. Copying and cutting do nothing, for
// the program too, and the mask cannot be changed or removed. Typing,
// pasting, selecting and deleting work as in any edit box. Whenever its
// text is set and when it is destroyed, the old text and the undo buffer are
// overwritten first and the undo buffer is emptied.
void guardPasswordBox(HWND box, const bool& ownerReads);

}  // namespace quelby::win32
