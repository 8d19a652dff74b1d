// The screen capture that feeds the spot zoom, through the system clipboard.
#pragma once

#include <cstdint>

#include "platform/clipboard.h"
#include "platform/gdi.h"

namespace quelby {

// Copies the screen rectangle (left, top)-(right, bottom), in pixels, right
// and bottom exclusive, into a bitmap in the display's format and puts it on
// the clipboard, opened for `owner`, as its only content. Pixels outside the
// screen are black. When the clipboard refuses the bitmap it is deleted: no
// context or bitmap outlives the call.
void captureScreenToClipboard(Gdi& gdi, Clipboard& clipboard, Handle owner, std::int32_t left, std::int32_t top,
                       std::int32_t right, std::int32_t bottom);

// A picture the clipboard holds: its format and the clipboard's handle.
struct ClipboardPicture {
  unsigned format = 0;
  Handle handle = 0;
};

// The picture on an open clipboard: a bitmap (in any of the bitmap formats)
// or else an enhanced metafile (in either metafile format); format 0 when it
// holds neither.
ClipboardPicture clipboardPicture(Clipboard& clipboard);

}  // namespace quelby
