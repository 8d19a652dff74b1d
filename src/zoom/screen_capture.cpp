#include "zoom/screen_capture.h"

#include "zoom/gdi_owners.h"

namespace quelby {

void captureScreenToClipboard(Gdi& gdi, Clipboard& clipboard, Handle owner, std::int32_t left, std::int32_t top,
                       std::int32_t right, std::int32_t bottom) {
  const int width = right - left;
  const int height = bottom - top;
  // Declared in this order, the owners free the bitmap (when the clipboard
  // did not take it), then the memory context, then the display context.
  ScopedDc screen(gdi, gdi.createDCA("DISPLAY", nullptr, nullptr, nullptr));
  ScopedDc memory(gdi, gdi.createCompatibleDC(screen.get()));
  ScopedGdiObject bitmap(gdi, gdi.createCompatibleBitmap(screen.get(), width, height));
  {
    ScopedSelection selected(gdi, memory.get(), bitmap.get());
    // A new bitmap's contents are undefined and the copy leaves the part of
    // the rectangle that lies off the screen untouched: start from black.
    gdi.patBlt(memory.get(), 0, 0, width, height, kBlackness);
    gdi.bitBlt(memory.get(), 0, 0, width, height, screen.get(), left, top, kSrcCopy);
  }
  // The clipboard is emptied and given the bitmap only when it opened for
  // us: while another program holds it, it keeps that program's contents.
  // (Wine lets another thread of the same process write into a clipboard
  // that it did not open.) No bitmap means no data: a null handle would
  // promise the data for later.
  ClipboardSession session(clipboard, owner);
  if (!session.isOpen()) return;
  clipboard.emptyClipboard();
  if (bitmap.get() && clipboard.setClipboardData(kCfBitmap, bitmap.get())) bitmap.release();
}

ClipboardPicture clipboardPicture(Clipboard& clipboard) {
  if (Handle bitmap = clipboard.getClipboardData(kCfBitmap)) return {kCfBitmap, bitmap};
  if (Handle metafile = clipboard.getClipboardData(kCfEnhMetafile)) return {kCfEnhMetafile, metafile};
  return {};
}

}  // namespace quelby
