#include "platform/linux/linux_error_trap.h"

namespace quelby::lnx {

namespace {
// Xlib's handler is one per process; the innermost trap takes the errors.
XErrorTrap* current = nullptr;
}  // namespace

int trapHandler(Display*, XErrorEvent* event) {
  if (current && current->error_ == 0) current->error_ = event->error_code;
  return 0;
}

XErrorTrap::XErrorTrap(Display* display) : display_(display), outer_(current) {
  XSync(display_, False);
  previous_ = XSetErrorHandler(trapHandler);
  current = this;
}

XErrorTrap::~XErrorTrap() {
  XSync(display_, False);
  current = outer_;
  XSetErrorHandler(previous_);
}

int XErrorTrap::sync() {
  XSync(display_, False);
  return error_;
}

}  // namespace quelby::lnx
