// The screen capture that feeds the spot zoom, through the system clipboard.
#pragma once

#include <cstdint>

#include "platform/clipboard.h"
#include "platform/gdi.h"
#include "platform/screen.h"

namespace quelby {

// Copies screen rectangles into new bitmaps and hands them to the clipboard.
// The display context for the whole screen and the memory context the copies
// are made in are made on the first capture and kept until this ends (the
// zoom window keeps one for as long as it is open), so a capture makes only
// its bitmap; nothing outside the program can tell kept contexts from new
// ones. A context that could not be made is tried again on the next capture.
class ScreenCapture {
 public:
  ScreenCapture(Gdi& gdi, const Screen& screen) : gdi_(gdi), screen_(screen) {}
  // Deletes the memory context, then the display context.
  ~ScreenCapture();
  ScreenCapture(const ScreenCapture&) = delete;
  ScreenCapture& operator=(const ScreenCapture&) = delete;

  // Copies the screen rectangle (left, top)-(right, bottom), in pixels, right
  // and bottom exclusive, into a new bitmap in the display's format (pixels
  // outside the screen black), then opens `session` for `owner` (unless it
  // is open already) and makes the bitmap the clipboard's only content. When
  // the clipboard does not open (another program holds it) or refuses the
  // bitmap, the bitmap is deleted: only the clipboard's bitmap outlives the
  // call. The session stays open for the caller, who may read the picture
  // back before it closes.
  void toClipboard(ClipboardSession& session, Handle owner, std::int32_t left, std::int32_t top, std::int32_t right,
                   std::int32_t bottom);

 private:
  // True when both contexts exist (made now if they did not).
  bool haveContexts();

  // True when the rectangle lies wholly on the screen.
  bool onScreen(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) const;

  Gdi& gdi_;
  const Screen& screen_;
  Handle display_ = 0;  // display context for the whole screen
  Handle memory_ = 0;   // memory context compatible with it
};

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
