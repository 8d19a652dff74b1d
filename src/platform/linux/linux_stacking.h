// The children of the root window, bottom to top, with where each lies and
// whether it shows. One XQueryTree and the attributes of each child when it
// starts; after that the server's SubstructureNotify events on the root,
// which the toolkit's loop passes on, keep it, so reading it costs no round
// trip. It may lag the server by the events not yet read.
#pragma once

#include <X11/Xlib.h>
#include <gdk/gdk.h>

#include <vector>

namespace quelby {

class X11Stacking {
 public:
  struct Child {
    ::Window window = 0;
    int x = 0, y = 0, width = 0, height = 0, border = 0;
    bool viewable = false;
    bool inputOutput = true;
  };

  explicit X11Stacking(::Display* display);
  ~X11Stacking();
  X11Stacking(const X11Stacking&) = delete;
  X11Stacking& operator=(const X11Stacking&) = delete;

  // Bottom to top.
  const std::vector<Child>& children() const { return children_; }

  // Applies one event the root received; others are left alone.
  void handle(const XEvent& event);

 private:
  static GdkFilterReturn filter(GdkXEvent* xevent, GdkEvent*, gpointer self);
  void load();
  std::vector<Child>::iterator find(::Window window);
  // Puts `window` just above `sibling` (at the bottom for None).
  void restack(::Window window, ::Window sibling);

  ::Display* display_;
  ::Window root_;
  bool addedMask_ = false;
  std::vector<Child> children_;
};

}  // namespace quelby
