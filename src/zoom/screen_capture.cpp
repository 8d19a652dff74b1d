#include "zoom/screen_capture.h"

#include "zoom/gdi_owners.h"

namespace quelby {

ScreenCapture::~ScreenCapture() {
  if (memory_) gdi_.deleteDC(memory_);
  if (display_) gdi_.deleteDC(display_);
}

bool ScreenCapture::haveContexts() {
  if (!display_) display_ = gdi_.createDCA("DISPLAY", nullptr, nullptr, nullptr);
  if (display_ && !memory_) memory_ = gdi_.createCompatibleDC(display_);
  return display_ && memory_;
}

bool ScreenCapture::onScreen(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) const {
  return left >= 0 && top >= 0 &&
         static_cast<std::int64_t>(right) * screen_.twipsPerPixelX() <= screen_.widthTwips() &&
         static_cast<std::int64_t>(bottom) * screen_.twipsPerPixelY() <= screen_.heightTwips();
}

void ScreenCapture::toClipboard(ClipboardSession& session, Handle owner, std::int32_t left, std::int32_t top,
                                std::int32_t right, std::int32_t bottom) {
  const int width = right - left;
  const int height = bottom - top;
  ScopedGdiObject bitmap(gdi_, haveContexts() ? gdi_.createCompatibleBitmap(display_, width, height) : 0);
  if (bitmap.get()) {
    ScopedSelection selected(gdi_, memory_, bitmap.get());
    // A new bitmap's contents are undefined and the copy leaves the part of
    // the rectangle that lies off the screen untouched: start from black,
    // unless the copy covers the whole bitmap (then black only if it fails).
    const bool whole = onScreen(left, top, right, bottom);
    if (!whole) gdi_.patBlt(memory_, 0, 0, width, height, kBlackness);
    if (!gdi_.bitBlt(memory_, 0, 0, width, height, display_, left, top, kSrcCopy) && whole)
      gdi_.patBlt(memory_, 0, 0, width, height, kBlackness);
  }
  // The clipboard is emptied and given the bitmap only when it opened for
  // us: while another program holds it, it keeps that program's contents.
  // (Wine lets another thread of the same process write into a clipboard
  // that it did not open.) No bitmap means no data: a null handle would
  // promise the data for later.
  if (!session.open(owner)) return;
  Clipboard& clipboard = session.clipboard();
  clipboard.emptyClipboard();
  if (bitmap.get() && clipboard.setClipboardData(kCfBitmap, bitmap.get())) bitmap.release();
}

ClipboardPicture clipboardPicture(Clipboard& clipboard) {
  if (Handle bitmap = clipboard.getClipboardData(kCfBitmap)) return {kCfBitmap, bitmap};
  if (Handle metafile = clipboard.getClipboardData(kCfEnhMetafile)) return {kCfEnhMetafile, metafile};
  return {};
}

}  // namespace quelby
