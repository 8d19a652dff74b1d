// Catches the X errors of a few requests instead of letting Xlib's default
// handler end the process: a window of another program can vanish between
// two requests about it, and a grab can be held by another client.
#pragma once

#include <X11/Xlib.h>

namespace quelby::lnx {

class XErrorTrap {
 public:
  // Flushes the requests sent so far, so their errors are not caught here.
  explicit XErrorTrap(Display* display);
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

  // Waits for the requests sent since the trap was set; the error code of the
  // first that failed, or 0 (Success).
  int sync();

 private:
  Display* display_;
  int (*previous_)(Display*, XErrorEvent*);
  XErrorTrap* outer_;
  int error_ = 0;
  friend int trapHandler(Display*, XErrorEvent*);
};

}  // namespace quelby::lnx
