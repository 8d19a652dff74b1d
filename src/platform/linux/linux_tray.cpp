/*
 * Turns add, modify and delete requests into desktop tray icons, keyed by window handle and icon
 * id. An add settles which kind of icon is built; a modify then reaches it through the TrayIcon
 * interface, whichever kind it is. Events go the other way: deliver passes a mouse message through
 * LinuxX11 to the window named in the icon's record.
 */
#include "platform/linux/linux_tray.h"

#include <gio/gio.h>

#include <cstring>

#include "platform/linux/linux_idle.h"
#include "platform/linux/linux_tray_icon.h"

namespace quelby {

void TrayIcon::deliver(std::uint32_t message, bool fromBus) {
  if (!(rec_.uFlags & kNifMessage)) return;
  LinuxX11* x11 = &program_.x11;
  // The lambda holds copies, not `this`: from the main loop it may run after the icon was erased
  // or its record modified.
  const NotifyRec rec = rec_;
  auto send = [x11, rec, message] { x11->sendWindowMessage(rec.hWnd, rec.uCallbackMessage, rec.uID, message); };
  if (fromBus)
    runFromMainLoop(send);
  else
    send();
}

LinuxTray::LinuxTray(LinuxX11& x11, const CodePage& codePage, std::function<MenuItem*(std::uint32_t)> popupMenu)
    : x11_(x11), codePage_(codePage), popupMenu_(std::move(popupMenu)) {}

LinuxTray::~LinuxTray() = default;

std::string LinuxTray::iconKind(std::uint32_t hWnd, std::uint32_t uID) const {
  auto it = icons_.find({hWnd, uID});
  return it == icons_.end() ? std::string() : it->second->kind();
}

bool LinuxTray::notifyIcon(std::uint32_t message, const NotifyRec& rec) {
  if (rec.cbSize != sizeof(NotifyRec)) return false;
  const auto key = std::make_pair(rec.hWnd, rec.uID);
  auto found = icons_.find(key);
  // The tip up to its end or the record's last character, whichever comes first.
  std::string tip = codePage_.fromAnsi(std::string_view(rec.szTip, strnlen(rec.szTip, sizeof rec.szTip - 1)));
  const TrayProgram program{x11_, popupMenu_};
  switch (message) {
    case kNimAdd: {
      if (found != icons_.end()) return false;
      std::unique_ptr<TrayIcon> icon;
      GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
      // The factory may still return null after the host check, and XEmbed then takes over.
      // nextItem_ has moved on even so, so no number is tried twice.
      if (bus && statusNotifierHostRegistered(bus)) icon = makeStatusNotifierIcon(bus, nextItem_++, program, rec, tip);
      if (bus) g_object_unref(bus);
      if (!icon) icon = makeXembedIcon(program, rec, tip);
      icons_[key] = std::move(icon);
      return true;
    }
    case kNimModify:
      if (found == icons_.end()) return false;
      found->second->modify(rec, tip);
      return true;
    case kNimDelete:
      if (found == icons_.end()) return false;
      icons_.erase(found);
      return true;
    default:
      return false;
  }
}

}  // namespace quelby
