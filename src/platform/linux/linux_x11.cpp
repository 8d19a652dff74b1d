/*
 * Caches atoms, looks up registered icons, reads window properties and finds the client window
 * that has the focus. X errors arrive after the call that caused them, so X11ErrorTrap collects
 * them for a scope, syncing where needed to tie them to the right requests. Traps nest through
 * currentTrap and must end in the reverse order of their creation.
 */
#include "platform/linux/linux_x11.h"

#include <X11/Xatom.h>

namespace quelby {

LinuxX11::LinuxX11(::Display* display)
    : display_(display), screen_(DefaultScreen(display)), root_(RootWindow(display, DefaultScreen(display))) {}

::Atom LinuxX11::atom(const std::string& name) {
  // An atom keeps its value as long as the server runs, so each name costs one round trip at most.
  auto found = atoms_.find(name);
  if (found != atoms_.end()) return found->second;
  ::Atom value = XInternAtom(display_, name.c_str(), False);
  atoms_.emplace(name, value);
  return value;
}

std::string LinuxX11::atomName(::Atom atom) {
  if (atom == None) return {};
  X11ErrorTrap trap(display_);
  char* name = XGetAtomName(display_, atom);
  if (trap.failed() || name == nullptr) return {};
  std::string result(name);
  XFree(name);
  return result;
}

void LinuxX11::sync() const { XSync(display_, False); }

const LinuxIconImage* LinuxX11::icon(std::uint32_t handle) const {
  auto found = icons_.find(handle);
  return found == icons_.end() ? nullptr : &found->second;
}

namespace {
X11ErrorTrap* currentTrap = nullptr;
}

X11ErrorTrap::X11ErrorTrap(::Display* display) : display_(display), previousTrap_(currentTrap) {
  // Requests made before the trap report to the handler that was in place.
  XSync(display_, False);
  previousHandler_ = XSetErrorHandler(&X11ErrorTrap::onError);
  currentTrap = this;
}

X11ErrorTrap::~X11ErrorTrap() {
  // Errors of requests still in flight belong to this trap, so they must come in before the outer
  // trap and handler return.
  XSync(display_, False);
  currentTrap = previousTrap_;
  XSetErrorHandler(previousHandler_);
}

int X11ErrorTrap::onError(::Display*, XErrorEvent* event) {
  // The first error stays; later ones do not overwrite it.
  if (currentTrap != nullptr && currentTrap->errorCode_ == 0) currentTrap->errorCode_ = event->error_code;
  return 0;
}

bool X11ErrorTrap::failed() { return errorCode() != 0; }

int X11ErrorTrap::errorCode() {
  catchUp();
  return errorCode_;
}

// If request 41 was the last sent, NextRequest gives 42: with 41 processed, 41 + 1 < 42 is false
// and no round trip is made; with only 40 processed it syncs.
void X11ErrorTrap::catchUp() {
  // Once the server answered the last request sent (a request with a reply
  // was the last), every error of the requests before it has come in: the
  // server handles them in order.
  if (LastKnownRequestProcessed(display_) + 1 < NextRequest(display_)) XSync(display_, False);
}

bool readX11Property(LinuxX11& x11, ::Window window, ::Atom property, X11Property& out) {
  X11ErrorTrap trap(x11.display());
  ::Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  int status = XGetWindowProperty(x11.display(), window, property, 0, 0x7fffffff, False, AnyPropertyType,
                                  &type, &format, &count, &after, &data);
  // A property that does not exist still gives Success, but with type None. On false, `out` keeps
  // its old contents.
  bool ok = status == Success && !trap.failed() && type != None;
  if (ok) {
    // Xlib returns format 32 items as longs: on 64-bit Linux three of them fill 24 bytes, not 12,
    // and readers of `bytes` must step accordingly.
    std::size_t itemBytes = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
    out.type = type;
    out.format = format;
    out.count = count;
    out.bytes.assign(reinterpret_cast<const char*>(data), count * itemBytes);
  }
  if (data != nullptr) XFree(data);
  return ok;
}

::Window x11Parent(::Display* display, ::Window window) {
  ::Window root = None, parent = None;
  ::Window* children = nullptr;
  unsigned count = 0;
  // No trap is set here, so an error for a vanished window goes to the caller's.
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return None;
  if (children) XFree(children);
  return parent;
}

::Window x11FocusClient(LinuxX11& x11) {
  ::Display* display = x11.display();
  ::Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  if (focus == None || focus == PointerRoot) return None;
  X11ErrorTrap trap(display);
  const ::Atom wmState = x11.atom("WM_STATE");
  // The focus may be on a child, so the walk climbs to the nearest window with WM_STATE, which
  // window managers set on clients. A failed parent query gives None and ends it.
  for (::Window w = focus; w != None && w != x11.root(); w = x11Parent(display, w)) {
    X11Property state;
    if (readX11Property(x11, w, wmState, state)) return w;
  }
  return None;
}

}  // namespace quelby
