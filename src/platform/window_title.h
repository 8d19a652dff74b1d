// The title of a top-level window, read once and converted to UTF-8.
//
// The title is copied with GetWindowTextA alone: for another process's
// window that call reads the title the system keeps and sends no message,
// so a hung program cannot hold the caller. The buffer grows until the
// title fits (or kLongestWindowTitle is reached), so a long title is never
// cut short at a fixed size.
#pragma once

#include <string>

#include "platform/codepage.h"
#include "platform/desktop.h"
#include "platform/types.h"

namespace quelby {

// Longest title read, in ANSI characters; longer titles are cut here.
inline constexpr int kLongestWindowTitle = 65535;

// The window's title in UTF-8; empty for no title or a window that is gone.
std::string readWindowTitle(Desktop& desktop, const CodePage& codePage, Handle window);

}  // namespace quelby
