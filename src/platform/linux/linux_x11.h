// The program's one X connection, shared by every Linux service.
//
// The connection is the toolkit's own (GDK's Xlib Display*), so windows the
// toolkit makes and the properties the services read and write travel on the
// same stream, in order. The services never close it.
#pragma once

#include <X11/Xlib.h>

#include <map>
#include <string>

#include "platform/types.h"

namespace quelby {

class LinuxX11 {
 public:
  // Wraps an open connection; the caller keeps owning it.
  explicit LinuxX11(Display* display);
  LinuxX11(const LinuxX11&) = delete;
  LinuxX11& operator=(const LinuxX11&) = delete;

  Display* display() const { return display_; }
  int screen() const { return screen_; }
  Window root() const { return root_; }

  // The atom of `name`, interned once and then taken from a cache.
  Atom atom(const std::string& name);
  // The name of `atom`, or empty for None or an unknown atom.
  std::string atomName(Atom atom);

  // A window handle of the platform interfaces and the X window it names.
  static Handle handleOf(Window window) { return static_cast<Handle>(window); }
  static Window windowOf(Handle handle) { return static_cast<Window>(handle); }

  // Sends what is queued and waits until the server has handled it.
  void sync() const;

 private:
  Display* display_;
  int screen_;
  Window root_;
  std::map<std::string, Atom> atoms_;
};

// Catches the X errors of the requests made while it lives, instead of the
// default handler's exit. Call failed() (it syncs first) to learn whether one
// of them failed; the error code is in errorCode(). Traps nest.
class X11ErrorTrap {
 public:
  explicit X11ErrorTrap(Display* display);
  ~X11ErrorTrap();
  X11ErrorTrap(const X11ErrorTrap&) = delete;
  X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

  bool failed();
  int errorCode();

 private:
  static int onError(Display* display, XErrorEvent* event);

  Display* display_;
  int (*previousHandler_)(Display*, XErrorEvent*);
  X11ErrorTrap* previousTrap_;
  int errorCode_ = 0;
  bool synced_ = false;
};

// Reads the property `property` of `window`: its type, element format (8,
// 16 or 32) and the items, 32-bit items widened to long as Xlib gives them.
// False when the window has no such property (or no longer exists).
struct X11Property {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  std::string bytes;  // count items of format/8 bytes each (32: sizeof(long) each)
};
bool readX11Property(LinuxX11& x11, Window window, Atom property, X11Property& out);

}  // namespace quelby
