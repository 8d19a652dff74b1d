/*
 * Simulates a clipboard that must be opened before its content can be read, set or emptied.
 * Bitmaps handed over belong to it and are freed through the simulated GDI when emptied or
 * replaced; putForeign skips the open check.
 */
#include "platform/sim/sim_clipboard.h"

namespace quelby::sim {

SimClipboard::~SimClipboard() = default;

bool SimClipboard::openClipboard(Handle owner) {
  // Counts down per attempt: with 2, two opens fail and the third goes on to the checks below.
  if (opensRefused > 0) {
    --opensRefused;
    return false;
  }
  if (heldByOther || open_) return false;
  open_ = true;
  owner_ = owner;
  ++opens_;
  openOwners.push_back(owner);
  return true;
}

void SimClipboard::freeAll() {
  for (auto& [format, object] : contents_)
    if (format == kCfBitmap) gdi_.freeOwned(object);
  contents_.clear();
}

bool SimClipboard::emptyClipboard() {
  if (!open_) return false;
  freeAll();
  return true;
}

Handle SimClipboard::setClipboardData(unsigned format, Handle object) {
  if (!open_ || refuseData) {
    refuseData = false;
    return 0;
  }
  if (format == kCfBitmap && (!gdi_.isBitmap(object) || gdi_.isSelected(object))) return 0;
  auto it = contents_.find(format);
  // Setting the same handle again must not free it, as it stays in the map.
  if (it != contents_.end() && it->second != object && format == kCfBitmap) gdi_.freeOwned(it->second);
  contents_[format] = object;
  return object;
}

Handle SimClipboard::getClipboardData(unsigned format) {
  if (!open_) return 0;
  auto it = contents_.find(format);
  return it == contents_.end() ? 0 : it->second;
}

bool SimClipboard::closeClipboard() {
  if (!open_) return false;
  open_ = false;
  return true;
}

void SimClipboard::putForeign(unsigned format, Handle object) {
  freeAll();
  contents_[format] = object;
}

}  // namespace quelby::sim
