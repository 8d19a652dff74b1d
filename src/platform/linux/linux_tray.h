// The tray icon on a Linux desktop. Where a StatusNotifierWatcher runs on the
// session bus and a host has registered with it, the icon is a
// StatusNotifierItem with its menu exported as com.canonical.dbusmenu;
// otherwise it docks into the XEmbed system tray (GtkStatusIcon), which also
// waits for a tray that starts later.
//
// Each event over the icon reaches the core as it does on Windows: the
// record's callback message (a mouse move) to the record's hWnd, the event's
// mouse message as the x position in pixels. Activate, and a double click in
// the XEmbed tray, arrive as WM_LBUTTONDBLCLK; a menu request of the XEmbed
// tray as WM_RBUTTONUP, after which the core pops up its own menu. A
// StatusNotifierItem host shows the exported menu itself: the items of the
// core's pop-up menu, whose handlers run when they are chosen.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/codepage.h"
#include "platform/form.h"
#include "platform/linux/linux_x11.h"
#include "platform/shell.h"

namespace quelby {

class TrayIcon;

class LinuxTray : public Shell {
 public:
  // `popupMenu` gives the pop-up menu of the window that owns the control
  // `control` (its top-level menu that the menu bar does not show), or null.
  LinuxTray(LinuxX11& x11, const CodePage& codePage, std::function<MenuItem*(std::uint32_t control)> popupMenu);
  ~LinuxTray() override;

  bool notifyIcon(std::uint32_t message, const NotifyRec& rec) override;
  // X11 lists windows, not applications: each form says for itself whether
  // it has a taskbar entry, so this only records the wish.
  void setTaskVisible(bool visible) override { taskVisible_ = visible; }
  bool taskVisible() const { return taskVisible_; }

  // How the icon `rec` is shown: "sni", "xembed" or "" when it does not exist.
  std::string iconKind(std::uint32_t hWnd, std::uint32_t uID) const;

 private:
  LinuxX11& x11_;
  const CodePage& codePage_;
  std::function<MenuItem*(std::uint32_t control)> popupMenu_;
  bool taskVisible_ = true;
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::unique_ptr<TrayIcon>> icons_;
  int nextItem_ = 1;
};

}  // namespace quelby
