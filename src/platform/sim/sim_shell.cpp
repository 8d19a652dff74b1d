/*
 * Keeps the notification icons in a map keyed by window handle and icon id, and answers add,
 * modify and delete requests against it. Mouse events use the stored record to find the window to
 * notify. A shell restart empties the map before telling the forms, so a form that adds its icon
 * again is not refused as a duplicate.
 */
#include "platform/sim/sim_shell.h"

#include "platform/sim/sim_ui.h"

namespace quelby::sim {

bool SimShell::notifyIcon(std::uint32_t message, const NotifyRec& rec) {
  if (onNotifyIcon) onNotifyIcon(message);
  // Recorded before the checks, so calls() holds refused requests too.
  calls_.push_back({message, rec});
  if (failCalls || rec.cbSize != sizeof(NotifyRec)) return false;
  const auto key = std::make_pair(rec.hWnd, rec.uID);
  switch (message) {
    case kNimAdd:
      if (icons_.count(key)) return false;
      icons_[key] = rec;
      return true;
    case kNimModify:
      if (!icons_.count(key)) return false;
      icons_[key] = rec;
      return true;
    case kNimDelete:
      return icons_.erase(key) != 0;
    default:
      return false;
  }
}

bool SimShell::mouseEvent(std::uint32_t mouseMessage) {
  if (icons_.empty()) return false;
  const NotifyRec rec = icons_.begin()->second;
  if (rec.uCallbackMessage != kWmMouseMove) return false;
  // WM_MOUSEMOVE: the low word of lParam is the x position in pixels.
  const int x = static_cast<int>(static_cast<std::int16_t>(mouseMessage & 0xFFFF));
  for (SimFormPeer* peer : ui_.peers())
    if (peer->deliverMouseMove(rec.hWnd, x, 0)) return true;
  return false;
}

void SimShell::restart() {
  icons_.clear();
  for (SimFormPeer* peer : ui_.peers()) peer->form().fireTaskbarCreated();
}

}  // namespace quelby::sim
