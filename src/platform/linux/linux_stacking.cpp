/*
 * Mirrors the stacking order of the root's children in a vector whose front is the bottom window.
 * The constructor asks for the root's events, installs a filter and then loads the current tree;
 * from then on each event passes through filter() to handle(), which edits the vector. Since
 * events can tell of things the load already saw, or of windows already gone, handle() looks a
 * window up before it changes anything.
 */
#include "platform/linux/linux_stacking.h"

#include <algorithm>

#include "platform/linux/linux_x11.h"

namespace quelby {

namespace {

// A child of the root as the server describes it.
X11Stacking::Child childOf(::Window window, const XWindowAttributes& attributes) {
  return {window,           attributes.x,      attributes.y,
          attributes.width, attributes.height, attributes.border_width,
          attributes.map_state == IsViewable, attributes.c_class == InputOutput};
}

}  // namespace

X11Stacking::X11Stacking(::Display* display) : display_(display), root_(DefaultRootWindow(display)) {
  // Events first, then the tree: a change between the two comes as an event.
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, root_, &attributes);
  // XSelectInput replaces this client's whole mask for the window, so the bits already chosen are
  // passed along. addedMask_ notes that the bit came from here, so that the destructor takes away
  // no one else's.
  if (!(attributes.your_event_mask & SubstructureNotifyMask)) {
    XSelectInput(display_, root_, attributes.your_event_mask | SubstructureNotifyMask);
    addedMask_ = true;
  }
  // With a null window the filter sees the events of all windows, which is why handle() first
  // checks for the root.
  gdk_window_add_filter(nullptr, filter, this);
  load();
}

X11Stacking::~X11Stacking() {
  gdk_window_remove_filter(nullptr, filter, this);
  if (!addedMask_) return;
  // The mask is read afresh, because other code in the process may have changed it since the
  // constructor ran.
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display_, root_, &attributes))
    XSelectInput(display_, root_, attributes.your_event_mask & ~SubstructureNotifyMask);
}

GdkFilterReturn X11Stacking::filter(GdkXEvent* xevent, GdkEvent*, gpointer self) {
  static_cast<X11Stacking*>(self)->handle(*static_cast<XEvent*>(xevent));
  // Events are only observed here; the toolkit still handles them as usual.
  return GDK_FILTER_CONTINUE;
}

void X11Stacking::load() {
  children_.clear();
  // A window can vanish between the tree and its attributes, and the server then reports an error,
  // which by default ends an X program.
  X11ErrorTrap trap(display_);
  ::Window rootReturn = 0, parent = 0;
  ::Window* windows = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display_, root_, &rootReturn, &parent, &windows, &count)) return;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes{};
    // A window gone since the tree was read has its DestroyNotify coming.
    if (!XGetWindowAttributes(display_, windows[i], &attributes)) continue;
    // XQueryTree lists the children bottom to top, so appending keeps the order.
    children_.push_back(childOf(windows[i], attributes));
  }
  if (windows) XFree(windows);
}

std::vector<X11Stacking::Child>::iterator X11Stacking::find(::Window window) {
  return std::find_if(children_.begin(), children_.end(), [&](const Child& c) { return c.window == window; });
}

// With A, B, C from the bottom, restacking A above B first gives B, C and then B, A, C. A sibling
// of 0, or one not in the list, puts the window at the bottom.
void X11Stacking::restack(::Window window, ::Window sibling) {
  auto it = find(window);
  if (it == children_.end()) return;
  // Copied before the erase, which invalidates `it`; the sibling is looked up only afterwards,
  // when positions have settled.
  const Child moved = *it;
  children_.erase(it);
  auto below = sibling == 0 ? children_.end() : find(sibling);
  children_.insert(below == children_.end() ? children_.begin() : below + 1, moved);
}

void X11Stacking::handle(const XEvent& event) {
  // Only what the root hears of its own children.
  if (event.xany.window != root_) return;
  switch (event.type) {
    case CreateNotify: {
      const XCreateWindowEvent& e = event.xcreatewindow;
      // A new child is at the top of the stack, unmapped. An input-only
      // window is told apart when it is mapped: those are never shown.
      if (e.parent == root_ && find(e.window) == children_.end())
        children_.push_back({e.window, e.x, e.y, e.width, e.height, e.border_width, false, true});
      break;
    }
    case DestroyNotify:
      // Not finding it is normal: the load skips windows that were already gone.
      if (auto it = find(event.xdestroywindow.window); it != children_.end()) children_.erase(it);
      break;
    case ReparentNotify: {
      const XReparentEvent& e = event.xreparent;
      auto it = find(e.window);
      // Moved under another parent, such as a window manager's frame, the window is no longer a
      // child of the root.
      if (e.parent != root_) {
        if (it != children_.end()) children_.erase(it);
      } else if (it == children_.end()) {
        XWindowAttributes attributes{};
        X11ErrorTrap trap(display_);
        if (XGetWindowAttributes(display_, e.window, &attributes)) {
          // At the place the event gives.
          Child child = childOf(e.window, attributes);
          // The attributes are read after the event was sent and may already show a later move,
          // which has an event of its own coming.
          child.x = e.x;
          child.y = e.y;
          // The server places a reparented window on top of its new siblings, so it goes to the
          // end.
          children_.push_back(child);
        }
      }
      break;
    }
    case MapNotify:
      if (auto it = find(event.xmap.window); it != children_.end()) {
        it->viewable = true;
        // A window's class never changes, so once it is known to be input-only there is no need to
        // ask the server again.
        if (!it->inputOutput) break;
        XWindowAttributes attributes{};
        X11ErrorTrap trap(display_);
        if (XGetWindowAttributes(display_, it->window, &attributes)) it->inputOutput = attributes.c_class == InputOutput;
      }
      break;
    case UnmapNotify:
      if (auto it = find(event.xunmap.window); it != children_.end()) it->viewable = false;
      break;
    case ConfigureNotify: {
      const XConfigureEvent& e = event.xconfigure;
      // The root's own changes of size can arrive here too, and it is not in the list.
      if (e.window == root_) break;
      if (auto it = find(e.window); it != children_.end()) {
        *it = {it->window, e.x, e.y, e.width, e.height, e.border_width, it->viewable, it->inputOutput};
        // Must come last, as it moves the entry and leaves `it` invalid. `above` names the sibling
        // directly beneath the window.
        restack(e.window, e.above);
      }
      break;
    }
    case CirculateNotify: {
      const XCirculateEvent& e = event.xcirculate;
      auto it = find(e.window);
      if (it == children_.end()) break;
      // Saved before the erase; the begin and end used below are those of the shortened list.
      const Child moved = *it;
      children_.erase(it);
      children_.insert(e.place == PlaceOnTop ? children_.end() : children_.begin(), moved);
      break;
    }
    default:
      break;
  }
}

}  // namespace quelby
