#include "platform/linux/linux_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/scrnsaver.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/linux/linux_x11.h"

namespace quelby {

namespace {

constexpr long kStateRemove = 0;
constexpr long kStateAdd = 1;
// The source indication of a _NET_ACTIVE_WINDOW request: 2 asks as a pager
// does, on the user's behalf, which window managers grant without their
// focus-stealing checks.
constexpr long kSourcePager = 2;
// How long setForegroundWindow waits for the window manager to activate.
constexpr auto kActivationWait = std::chrono::milliseconds(500);
// How long restoreWindow waits for an iconic window to be shown again.
constexpr auto kRestoreWait = std::chrono::milliseconds(500);
constexpr auto kPollStep = std::chrono::milliseconds(10);

// The first `count` bytes of UTF-8 `text` that end on a character boundary.
std::size_t utf8Prefix(const std::string& text, std::size_t count) {
  while (count > 0 && count < text.size() && (static_cast<unsigned char>(text[count]) & 0xC0) == 0x80) --count;
  return count;
}

}  // namespace

LinuxDesktop::LinuxDesktop(LinuxX11& x11, const CodePage& codePage)
    : x11_(x11), display_(x11.display()), codePage_(codePage), root_(x11.root()) {
  // A code page that keeps "é" as its two UTF-8 bytes is UTF-8: titles are
  // cut only between characters.
  ansiIsUtf8_ = codePage_.toAnsi("\xC3\xA9") == "\xC3\xA9";
}

LinuxDesktop::~LinuxDesktop() { watchForeground(nullptr); }

double LinuxDesktop::secondsSinceInput() {
  if (!screenSaverKnown_) {
    int event = 0, error = 0;
    hasScreenSaver_ = XScreenSaverQueryExtension(display_, &event, &error) != 0;
    screenSaverKnown_ = true;
  }
  if (!hasScreenSaver_) return 0;
  XScreenSaverInfo info{};
  if (!XScreenSaverQueryInfo(display_, root_, &info)) return 0;
  return static_cast<double>(info.idle) / 1000.0;
}

void LinuxDesktop::watchForeground(std::function<void(Handle deactivated)> look) {
  const bool watching = static_cast<bool>(look_);
  look_ = std::move(look);
  if (watching == static_cast<bool>(look_)) return;
  if (!look_) {
    gdk_window_remove_filter(nullptr, filter, this);
    return;
  }
  // The root's event mask is this connection's own, shared with the
  // toolkit: the property changes are added to what it selected.
  XWindowAttributes attributes{};
  long mask = 0;
  {
    X11ErrorTrap trap(display_);
    if (XGetWindowAttributes(display_, root_, &attributes) && !trap.failed()) mask = attributes.your_event_mask;
  }
  if (!(mask & PropertyChangeMask)) XSelectInput(display_, root_, mask | PropertyChangeMask);
  XFlush(display_);
  gdk_window_add_filter(nullptr, filter, this);
}

GdkFilterReturn LinuxDesktop::filter(GdkXEvent* raw, GdkEvent*, gpointer self) {
  auto* desktop = static_cast<LinuxDesktop*>(self);
  const auto* event = static_cast<XEvent*>(raw);
  // Called at once, before the events queued behind this one (a click on
  // one of this program's windows) are handled.
  if (event->type == PropertyNotify && event->xproperty.window == desktop->root_ &&
      event->xproperty.atom == desktop->x11_.atom("_NET_ACTIVE_WINDOW") && desktop->look_) {
    const std::function<void(Handle)> look = desktop->look_;
    look(0);  // the property names the new active window only
  }
  return GDK_FILTER_CONTINUE;
}

std::vector<unsigned long> LinuxDesktop::longs(Window window, const char* property) {
  X11Property read;
  if (!readX11Property(x11_, window, x11_.atom(property), read) || read.format != 32) return {};
  const auto* items = reinterpret_cast<const unsigned long*>(read.bytes.data());
  return {items, items + read.count};
}

std::vector<Window> LinuxDesktop::stackTopDown() {
  // Both lists run from the bottom up; the plain client list is in mapping
  // order, the best guess where the stacking list is missing.
  std::vector<Window> list = longs(root_, "_NET_CLIENT_LIST_STACKING");
  if (list.empty()) list = longs(root_, "_NET_CLIENT_LIST");
  std::reverse(list.begin(), list.end());
  return list;
}

std::optional<unsigned long> LinuxDesktop::cardinal(Window window, const char* property) {
  const std::vector<unsigned long> values = longs(window, property);
  if (values.empty()) return std::nullopt;
  return values.front();
}

bool LinuxDesktop::hasState(Window window, Atom state) {
  const std::vector<unsigned long> states = longs(window, "_NET_WM_STATE");
  return std::find(states.begin(), states.end(), state) != states.end();
}

bool LinuxDesktop::isMinimized(Window window) {
  return hasState(window, x11_.atom("_NET_WM_STATE_HIDDEN")) || isIconic(window);
}

bool LinuxDesktop::isIconic(Window window) {
  const std::optional<unsigned long> icccm = cardinal(window, "WM_STATE");
  return icccm && *icccm == IconicState;
}

bool LinuxDesktop::supports(const char* name) {
  const std::vector<unsigned long> supported = longs(root_, "_NET_SUPPORTED");
  return std::find(supported.begin(), supported.end(), x11_.atom(name)) != supported.end();
}

bool LinuxDesktop::isShellType(Window window) { return isShellType(longs(window, "_NET_WM_WINDOW_TYPE")); }

bool LinuxDesktop::isShellType(const std::vector<unsigned long>& types) {
  for (unsigned long type : types)
    if (type == x11_.atom("_NET_WM_WINDOW_TYPE_DOCK") || type == x11_.atom("_NET_WM_WINDOW_TYPE_DESKTOP")) return true;
  return false;
}

bool LinuxDesktop::isNormalType(const std::vector<unsigned long>& types) {
  // No type at all is a normal window, as the EWMH says for managed windows.
  if (types.empty()) return true;
  // The first type the window names that the window manager knows wins; a
  // normal window or a dialog has a frame with a title bar.
  return types.front() == x11_.atom("_NET_WM_WINDOW_TYPE_NORMAL") || types.front() == x11_.atom("_NET_WM_WINDOW_TYPE_DIALOG");
}

Handle LinuxDesktop::getWindow(Handle window, unsigned command) {
  const std::vector<Window> stack = stackTopDown();
  if (command == kGwHwndFirst) {
    // As on Windows, the first window of the window's own band: windows kept
    // above the others form a band of their own at the top.
    const bool above = window != 0 && hasState(static_cast<Window>(window), x11_.atom("_NET_WM_STATE_ABOVE"));
    for (Window w : stack)
      if (hasState(w, x11_.atom("_NET_WM_STATE_ABOVE")) == above) return w;
    return stack.empty() ? 0 : stack.front();
  }
  if (command == kGwHwndNext) {
    auto it = std::find(stack.begin(), stack.end(), static_cast<Window>(window));
    if (it == stack.end() || ++it == stack.end()) return 0;
    return *it;
  }
  return 0;
}

std::int32_t LinuxDesktop::getWindowLongA(Handle window, int index) {
  if (index != kGwlStyle || window == 0) return 0;
  const auto w = static_cast<Window>(window);
  XWindowAttributes attributes{};
  {
    X11ErrorTrap trap(display_);
    if (!XGetWindowAttributes(display_, w, &attributes) || trap.failed()) return 0;
  }
  std::uint32_t style = 0;
  // Each property is read once: the notes window's walk asks this of every window.
  const bool hidden = hasState(w, x11_.atom("_NET_WM_STATE_HIDDEN"));
  if (attributes.map_state == IsViewable && !hidden) style |= kWsVisibleStyle;
  if (hidden || isIconic(w)) style |= kWsMinimizeStyle;
  const std::vector<Window> stack = stackTopDown();
  const bool managed = std::find(stack.begin(), stack.end(), w) != stack.end();
  const std::vector<unsigned long> types = managed ? longs(w, "_NET_WM_WINDOW_TYPE") : std::vector<unsigned long>{};
  if (managed && !attributes.override_redirect && isNormalType(types) && !isShellType(types))
    style |= kWsCaptionStyle | kWsSysMenuStyle | kWsThickFrameStyle | kWsMinimizeBoxStyle;
  else
    style |= kWsPopupStyle;
  return static_cast<std::int32_t>(style);
}

std::string LinuxDesktop::windowTitle(Handle window) {
  if (window == 0) return {};
  const auto w = static_cast<Window>(window);
  X11Property name;
  if (readX11Property(x11_, w, x11_.atom("_NET_WM_NAME"), name) && name.type == x11_.atom("UTF8_STRING") &&
      name.format == 8 && !name.bytes.empty())
    return name.bytes;
  // WM_NAME is Latin-1 (STRING) or compound text; Xutf8 converts both.
  std::string title;
  X11ErrorTrap trap(display_);
  XTextProperty text{};
  if (XGetWMName(display_, w, &text) && text.value) {
    char** list = nullptr;
    int items = 0;
    if (Xutf8TextPropertyToTextList(display_, &text, &list, &items) >= Success && list) {
      if (items > 0 && list[0]) title = list[0];
      XFreeStringList(list);
    }
    XFree(text.value);
  }
  return title;
}

int LinuxDesktop::getWindowTextLengthA(Handle window) {
  return static_cast<int>(codePage_.toAnsi(windowTitle(window)).size());
}

int LinuxDesktop::getWindowTextA(Handle window, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const std::string ansi = codePage_.toAnsi(windowTitle(window));
  std::size_t count = std::min(ansi.size(), static_cast<std::size_t>(size - 1));
  if (ansiIsUtf8_) count = utf8Prefix(ansi, count);
  std::memcpy(buffer, ansi.data(), count);
  buffer[count] = '\0';
  return static_cast<int>(count);
}

void LinuxDesktop::changeState(Window window, bool add, Atom state) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display_, window, &attributes)) return;
  if (attributes.map_state == IsUnmapped) {
    // A window that is not mapped yet says what it wants in its own
    // property; the window manager reads it when it maps the window.
    std::vector<unsigned long> states = longs(window, "_NET_WM_STATE");
    states.erase(std::remove(states.begin(), states.end(), state), states.end());
    if (add) states.push_back(state);
    XChangeProperty(display_, window, x11_.atom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));
    return;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = x11_.atom("_NET_WM_STATE");
  event.xclient.format = 32;
  event.xclient.data.l[0] = add ? kStateAdd : kStateRemove;
  event.xclient.data.l[1] = static_cast<long>(state);
  event.xclient.data.l[3] = kSourcePager;
  XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

bool LinuxDesktop::setWindowPos(Handle window, Handle insertAfter, int x, int y, int cx, int cy, unsigned flags) {
  if (window == 0) return false;
  const auto w = static_cast<Window>(window);
  X11ErrorTrap trap(display_);
  if (insertAfter == kHwndTopMost) {
    changeState(w, true, x11_.atom("_NET_WM_STATE_ABOVE"));
  } else if (insertAfter == kHwndNoTopMost) {
    changeState(w, false, x11_.atom("_NET_WM_STATE_ABOVE"));
  } else if (insertAfter == kHwndTop) {
    XRaiseWindow(display_, w);
  } else if (insertAfter == kHwndBottom) {
    XLowerWindow(display_, w);
  }
  if (!(flags & kSwpNoMove) && !(flags & kSwpNoSize) && cx > 0 && cy > 0)
    XMoveResizeWindow(display_, w, x, y, static_cast<unsigned>(cx), static_cast<unsigned>(cy));
  else if (!(flags & kSwpNoMove))
    XMoveWindow(display_, w, x, y);
  else if (!(flags & kSwpNoSize) && cx > 0 && cy > 0)
    XResizeWindow(display_, w, static_cast<unsigned>(cx), static_cast<unsigned>(cy));
  // SWP_NOACTIVATE or not, nothing here asks for the activation: a window
  // kept above the others still leaves the keyboard where it is.
  return !trap.failed();
}

Handle LinuxDesktop::foregroundWindow() {
  // Keys go where the input focus is. The window manager moves the focus
  // first and names the active window after it has seen the focus arrive,
  // which a busy one does late: the client window that holds the focus (the
  // one with WM_STATE at or above the focus) comes first.
  if (const ::Window focused = x11FocusClient(x11_)) return focused;
  const std::optional<unsigned long> active = cardinal(root_, "_NET_ACTIVE_WINDOW");
  return active ? static_cast<Handle>(*active) : 0;
}

Handle LinuxDesktop::focusTopLevel(Handle window) {
  const ::Window focused = x11FocusClient(x11_);
  return focused != None ? static_cast<Handle>(focused) : window;
}

void LinuxDesktop::requestActivation(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = x11_.atom("_NET_ACTIVE_WINDOW");
  event.xclient.format = 32;
  event.xclient.data.l[0] = kSourcePager;
  event.xclient.data.l[1] = CurrentTime;
  event.xclient.data.l[2] = static_cast<long>(foregroundWindow());
  XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display_);
}

bool LinuxDesktop::restoreWindow(Handle window) {
  if (!isWindow(window)) return false;
  const auto w = static_cast<Window>(window);
  if (!isMinimized(w)) return true;
  {
    // The window manager shows an iconic window it is asked to activate; a
    // map request of the window does the same where it does not take the
    // request (and maps it where no window manager runs).
    X11ErrorTrap trap(display_);
    if (supports("_NET_ACTIVE_WINDOW"))
      requestActivation(w);
    else
      XMapRaised(display_, w);
    if (trap.failed()) return false;
  }
  const auto until = std::chrono::steady_clock::now() + kRestoreWait;
  while (isMinimized(w) && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(kPollStep);
  return true;
}

bool LinuxDesktop::setForegroundWindow(Handle window) {
  if (!isWindow(window)) return false;
  if (foregroundWindow() == window) return true;
  requestActivation(static_cast<Window>(window));
  // The window manager activates asynchronously; as SetForegroundWindow
  // does, the call reports whether the window did come to the foreground.
  const auto until = std::chrono::steady_clock::now() + kActivationWait;
  while (std::chrono::steady_clock::now() < until) {
    if (foregroundWindow() == window) return true;
    std::this_thread::sleep_for(kPollStep);
  }
  return foregroundWindow() == window;
}

bool LinuxDesktop::hasKeyboardFocus(Handle window) {
  if (window == 0 || foregroundWindow() != window) return false;
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  if (focus == None || focus == PointerRoot) return false;
  // The focus may sit on a child of the window (a toolkit's focus proxy):
  // walk up to the top.
  X11ErrorTrap trap(display_);
  for (Window w = focus; w != None && w != root_; w = x11Parent(display_, w))
    if (w == static_cast<Window>(window)) return true;
  return false;
}

bool LinuxDesktop::isOwnWindow(Handle window) {
  if (window == 0) return false;
  if (isProgramWindow && isProgramWindow(window)) return true;
  const std::optional<unsigned long> pid = cardinal(static_cast<Window>(window), "_NET_WM_PID");
  return pid && *pid == static_cast<unsigned long>(getpid());
}

bool LinuxDesktop::isWindow(Handle window) {
  if (window == 0) return false;
  X11ErrorTrap trap(display_);
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display_, static_cast<Window>(window), &attributes) && !trap.failed();
}

bool LinuxDesktop::isWindowVisible(Handle window) {
  // As IsWindowVisible says of a minimized window, an iconic one is
  // visible: it is shown again when it is restored (the style leaves
  // WS_VISIBLE out, as the window walk skips it).
  const auto style = static_cast<std::uint32_t>(getWindowLongA(window, kGwlStyle));
  return (style & (kWsVisibleStyle | kWsMinimizeStyle)) != 0;
}

// X has no disabled top-level windows: a toolkit that disables one only
// stops taking its input.
bool LinuxDesktop::isWindowEnabled(Handle window) { return isWindow(window); }

bool LinuxDesktop::isShellWindow(Handle window) { return window != 0 && isShellType(static_cast<Window>(window)); }

}  // namespace quelby
