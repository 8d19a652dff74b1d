/*
 * Plays the drawing system with a pixel buffer for the screen, a map of contexts and a map of
 * bitmaps, whose handles come from one counter. A capture makes a display context, a memory
 * context and a bitmap, selects the bitmap, copies with bitBlt, selects the former object back and
 * then deletes what it made. A selection is recorded in the context alone, so isSelected searches
 * the contexts, and deleteObject relies on its answer. Refused calls return 0 or false and do not
 * throw.
 */
#include "platform/sim/sim_gdi.h"

#include <algorithm>
#include <cstring>

namespace quelby::sim {

// What a new bitmap holds before anything is drawn into it: not black, so a
// test sees whether the capture cleared it.
inline constexpr Pixel kFreshBitmap = 0x00CDCDCD;

SimGdi::SimGdi(SimScreen& screen) : screen_(screen) {}

void SimGdi::ensureScreen() {
  // Pixels are kept while the size stays the same; a new size drops what was painted and starts
  // again in plain grey.
  if (screenW_ == screen_.widthPixels && screenH_ == screen_.heightPixels) return;
  screenW_ = screen_.widthPixels;
  screenH_ = screen_.heightPixels;
  screenPixels_.assign(static_cast<std::size_t>(screenW_) * screenH_, 0x00808080);
}

Pixel SimGdi::screenPixel(int x, int y) {
  ensureScreen();
  if (x < 0 || y < 0 || x >= screenW_ || y >= screenH_) return 0;
  return screenPixels_[static_cast<std::size_t>(y) * screenW_ + x];
}

void SimGdi::setScreenPixel(int x, int y, Pixel colour) {
  ensureScreen();
  if (x < 0 || y < 0 || x >= screenW_ || y >= screenH_) return;
  screenPixels_[static_cast<std::size_t>(y) * screenW_ + x] = colour;
}

void SimGdi::paintTestPattern() {
  ensureScreen();
  for (int y = 0; y < screenH_; ++y)
    for (int x = 0; x < screenW_; ++x) screenPixels_[static_cast<std::size_t>(y) * screenW_ + x] = testPattern(x, y);
}

bool SimGdi::getCursorPos(CursorPoint& point) {
  ++cursorReads;
  if (cursorFails) return false;
  point = cursor;
  return true;
}

Handle SimGdi::createDCA(const char* driver, const char* device, const char* output, const void* initData) {
  // Just the form with "DISPLAY" and three null arguments gives a context.
  if (failCreateDC || !driver || std::strcmp(driver, "DISPLAY") != 0 || device || output || initData) return 0;
  const Handle h = next();
  dcs_[h] = Dc{true, 0};
  displayDcs.push_back(h);
  return h;
}

Handle SimGdi::createCompatibleDC(Handle dc) {
  // A zero handle is accepted, as by the real call; an unknown one is not.
  if (failCreateDC || (dc && !dcs_.count(dc))) return 0;
  const Handle h = next();
  // A new memory context starts with the stock bitmap, which the first selectObject hands back.
  dcs_[h] = Dc{false, kSimStockBitmap};
  return h;
}

Handle SimGdi::createCompatibleBitmap(Handle dc, int width, int height) {
  if (failCreateBitmap || !dcs_.count(dc) || width <= 0 || height <= 0) return 0;
  return makeBitmap(width, height, kFreshBitmap);
}

Handle SimGdi::makeBitmap(int width, int height, Pixel colour) {
  const Handle h = next();
  SimBitmap b;
  b.width = width;
  b.height = height;
  b.pixels.assign(static_cast<std::size_t>(width) * height, colour);
  bitmaps_[h] = std::move(b);
  return h;
}

const SimBitmap* SimGdi::bitmap(Handle handle) const {
  auto it = bitmaps_.find(handle);
  return it == bitmaps_.end() ? nullptr : &it->second;
}

bool SimGdi::isSelected(Handle object) const {
  return std::any_of(dcs_.begin(), dcs_.end(), [&](auto& d) { return d.second.selected == object; });
}

Handle SimGdi::selectObject(Handle dc, Handle object) {
  auto it = dcs_.find(dc);
  if (it == dcs_.end() || it->second.display) return 0;
  // The stock bitmap is not in the map, so it is let through here and below; several contexts may
  // hold it at once.
  if (object != kSimStockBitmap && !bitmaps_.count(object)) return 0;
  // A bitmap can be selected into one memory context at a time.
  if (object != kSimStockBitmap && isSelected(object) && it->second.selected != object) return 0;
  // The caller needs this value: selecting it back is what frees the bitmap for deleteObject.
  const Handle previous = it->second.selected;
  it->second.selected = object;
  return previous;
}

bool SimGdi::bitBlt(Handle dst, int x, int y, int width, int height, Handle src, int srcX, int srcY,
                    std::uint32_t rop) {
  ++blits;
  if (failBitBlt) return false;
  auto d = dcs_.find(dst);
  auto s = dcs_.find(src);
  // Copies go one way, from a display context to a memory context.
  if (d == dcs_.end() || s == dcs_.end() || rop != kSrcCopy || d->second.display || !s->second.display) return false;
  auto b = bitmaps_.find(d->second.selected);
  // A context that still holds the stock bitmap ends here, as that one has no pixels.
  if (b == bitmaps_.end()) return false;
  ensureScreen();
  // Only the part of the source that lies on the screen is copied, row by row.
  SimBitmap& bm = b->second;
  // Columns are clipped on both sides at once. With width 10, srcX -3 and x 0 the copy starts at
  // column 3, and the bitmap's columns 0 to 2 keep what they held.
  const int i0 = std::max({0, -srcX, -x});
  const int i1 = std::min({width, screenW_ - srcX, bm.width - x});
  if (i1 > i0)
    for (int j = 0; j < height; ++j) {
      const int sy = srcY + j, dy = y + j;
      if (sy < 0 || sy >= screenH_ || dy < 0 || dy >= bm.height) continue;
      std::copy_n(screenPixels_.data() + static_cast<std::size_t>(sy) * screenW_ + srcX + i0, i1 - i0,
                  bm.pixels.data() + static_cast<std::size_t>(dy) * bm.width + x + i0);
    }
  // True even when nothing overlapped and no pixel was copied.
  return true;
}

bool SimGdi::patBlt(Handle dc, int x, int y, int width, int height, std::uint32_t rop) {
  ++patBlts;
  auto d = dcs_.find(dc);
  if (d == dcs_.end() || rop != kBlackness) return false;
  // A display context has nothing selected, so it fails at this lookup.
  auto b = bitmaps_.find(d->second.selected);
  if (b == bitmaps_.end()) return false;
  SimBitmap& bm = b->second;
  // Clipped to the bitmap: x -2 with width 10 clears columns 0 to 7.
  const int i0 = std::max(0, x), i1 = std::min(bm.width, x + width);
  if (i1 > i0)
    for (int j = std::max(0, y); j < std::min(bm.height, y + height); ++j)
      std::fill_n(bm.pixels.data() + static_cast<std::size_t>(j) * bm.width + i0, i1 - i0, Pixel{0});
  return true;
}

bool SimGdi::deleteObject(Handle object) {
  if (!bitmaps_.count(object)) return false;
  if (isSelected(object)) {
    // The real system refuses, and the bitmap leaks.
    ++faults_;
    return false;
  }
  bitmaps_.erase(object);
  return true;
}

// Skips the selection check and counts no fault; an unknown handle changes nothing.
void SimGdi::freeOwned(Handle object) { bitmaps_.erase(object); }

bool SimGdi::deleteDC(Handle dc) {
  // The context's selection goes with it, so its bitmap can be deleted afterwards.
  if (!dcs_.erase(dc)) return false;
  deletedDcs.push_back(dc);
  return true;
}

}  // namespace quelby::sim
