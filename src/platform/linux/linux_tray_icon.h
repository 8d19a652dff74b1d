// What the tray's two kinds of icon share (linux_tray.cpp chooses one):
// the StatusNotifierItem (linux_status_notifier.cpp) and the XEmbed tray
// icon (linux_xembed_icon.cpp).
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/form.h"
#include "platform/linux/linux_x11.h"
#include "platform/shell.h"

namespace quelby {

// What every kind of icon needs of the program.
struct TrayProgram {
  LinuxX11& x11;
  std::function<MenuItem*(std::uint32_t control)> popupMenu;
};

// One icon as the desktop shows it.
class TrayIcon {
 public:
  TrayIcon(const TrayProgram& program, const NotifyRec& rec, std::string tip)
      : program_(program), rec_(rec), tip_(std::move(tip)) {}
  virtual ~TrayIcon() = default;
  virtual const char* kind() const = 0;
  // The record changed (NIM_MODIFY): the tip, the picture and the callback follow.
  void modify(const NotifyRec& rec, std::string tip) {
    if (rec.uFlags & kNifTip) tip_ = std::move(tip);
    if (rec.uFlags & kNifIcon) rec_.hIcon = rec.hIcon;
    if (rec.uFlags & kNifMessage) rec_.uCallbackMessage = rec.uCallbackMessage;
    changed();
  }

 protected:
  virtual void changed() = 0;
  const LinuxIconImage* image() const { return program_.x11.icon(rec_.hIcon); }
  // The mouse message `message` over the icon, into the program as the
  // record's callback message to the record's window. A D-Bus call is
  // answered first: the message follows from the main loop. A click on the
  // XEmbed icon goes at once, while GTK still holds its event, so a menu the
  // program pops up belongs to that click.
  void deliver(std::uint32_t message, bool fromBus);

  TrayProgram program_;
  NotifyRec rec_;
  std::string tip_;
};

// The icon in the XEmbed system tray.
std::unique_ptr<TrayIcon> makeXembedIcon(const TrayProgram& program, const NotifyRec& rec, std::string tip);

// True when a StatusNotifierWatcher runs and a host has registered with it:
// only then does a StatusNotifierItem show anywhere.
bool statusNotifierHostRegistered(GDBusConnection* bus);
// The icon as a StatusNotifierItem registered with the watcher, or null when
// exporting or registering it failed. `number` tells the program's items apart.
std::unique_ptr<TrayIcon> makeStatusNotifierIcon(GDBusConnection* bus, int number, const TrayProgram& program,
                                                 const NotifyRec& rec, std::string tip);

}  // namespace quelby
