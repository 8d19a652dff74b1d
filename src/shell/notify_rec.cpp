/*
 * Fills a tray record in one pass, bounding the tooltip to its fixed field.
 */
#include "shell/notify_rec.h"

#include <cstring>

namespace quelby {

NotifyRec makeNotifyRec(std::uint32_t hWnd, std::uint32_t hIcon, const std::string& tip) {
  NotifyRec rec;
  rec.cbSize = sizeof(NotifyRec);
  rec.hWnd = hWnd;
  rec.uID = 1;
  rec.uFlags = kNifMessage | kNifIcon | kNifTip;
  rec.uCallbackMessage = kWmMouseMove;
  rec.hIcon = hIcon;
  std::memset(rec.szTip, ' ', sizeof rec.szTip);
  // One byte is held back for the NUL, so index n stays inside szTip; an empty tip gives n = 0.
  const std::size_t n = tip.size() < sizeof rec.szTip - 1 ? tip.size() : sizeof rec.szTip - 1;
  std::memcpy(rec.szTip, tip.data(), n);
  rec.szTip[n] = '\0';
  return rec;
}

}  // namespace quelby
