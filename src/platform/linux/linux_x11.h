// The program's one X connection, shared by every Linux service.
//
// Xlib's types are written ::Window, ::Atom and ::Display here: inside
// namespace quelby, plain Window names the program's window class.
//
// The connection is the toolkit's own (GDK's Xlib Display*), so windows the
// toolkit makes and the properties the services read and write travel on the
// same stream, in order. The services never close it.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/types.h"

namespace quelby {

// An icon of the program as pixels: rows top-down, each pixel 0xAARRGGBB.
struct LinuxIconImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
  std::string themeName;  // its name in the desktop's icon theme, if installed there
};

// Pixels of a picture the clipboard or the screen capture holds (a bitmap
// handle of the Gdi and Clipboard services), for a form to paint.
using PictureSource = std::function<bool(unsigned format, Handle picture, LinuxIconImage& pixels)>;

// A message for one of the program's windows, in the shape Windows delivers
// it (the tray's callback message, say): the window's handle, the message
// number and its two parameters.
using WindowMessageSink =
    std::function<void(Handle window, std::uint32_t message, std::uint64_t wParam, std::int64_t lParam)>;

class LinuxX11 {
 public:
  // Wraps an open connection; the caller keeps owning it.
  explicit LinuxX11(::Display* display);
  LinuxX11(const LinuxX11&) = delete;
  LinuxX11& operator=(const LinuxX11&) = delete;

  ::Display* display() const { return display_; }
  int screen() const { return screen_; }
  ::Window root() const { return root_; }

  // The atom of `name`, interned once and then taken from a cache.
  ::Atom atom(const std::string& name);
  // The name of `atom`, or empty for None or an unknown atom.
  std::string atomName(::Atom atom);

  // A window handle of the platform interfaces and the X window it names.
  static Handle handleOf(::Window window) { return static_cast<Handle>(window); }
  static ::Window windowOf(Handle handle) { return static_cast<::Window>(handle); }

  // Sends what is queued and waits until the server has handled it.
  void sync() const;

  // The icons the windows use, by the icon handle a form gives out
  // (FormPeer::iconHandle, the tray record's hIcon). Null for an unknown one.
  void addIcon(std::uint32_t handle, LinuxIconImage image) { icons_[handle] = std::move(image); }
  const LinuxIconImage* icon(std::uint32_t handle) const;

  // The pixels of a bitmap (or metafile) handle, from the service that made it.
  void setPictureSource(PictureSource source) { pictures_ = std::move(source); }
  bool readPicture(unsigned format, Handle picture, LinuxIconImage& pixels) const {
    return pictures_ && pictures_(format, picture, pixels);
  }

  // Delivers a message to the program's window `window` (a form or a control
  // handle), as SendMessage does: the forms take mouse messages (the tray's
  // callback) as their controls' mouse events.
  void setWindowMessageSink(WindowMessageSink sink) { sink_ = std::move(sink); }
  void sendWindowMessage(Handle window, std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) const {
    if (sink_) sink_(window, message, wParam, lParam);
  }

 private:
  ::Display* display_;
  int screen_;
  ::Window root_;
  std::map<std::string, ::Atom> atoms_;
  std::map<std::uint32_t, LinuxIconImage> icons_;
  WindowMessageSink sink_;
  PictureSource pictures_;
};

// Catches the X errors of the requests made while it lives, instead of the
// default handler's exit. Call failed() to learn whether one of them failed
// (it syncs first, unless the server has answered the last request sent
// already); the error code is in errorCode(). Making and ending a trap
// syncs. Traps nest.
class X11ErrorTrap {
 public:
  explicit X11ErrorTrap(::Display* display);
  ~X11ErrorTrap();
  X11ErrorTrap(const X11ErrorTrap&) = delete;
  X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

  bool failed();
  int errorCode();

 private:
  static int onError(::Display* display, XErrorEvent* event);
  // Waits for the server unless it has answered every request sent.
  void catchUp();

  ::Display* display_;
  int (*previousHandler_)(::Display*, XErrorEvent*);
  X11ErrorTrap* previousTrap_;
  int errorCode_ = 0;
};

// Reads the property `property` of `window`: its type, element format (8,
// 16 or 32) and the items, 32-bit items widened to long as Xlib gives them.
// False when the window has no such property (or no longer exists).
struct X11Property {
  ::Atom type = None;
  int format = 0;
  unsigned long count = 0;
  std::string bytes;  // count items of format/8 bytes each (32: sizeof(long) each)
};
bool readX11Property(LinuxX11& x11, ::Window window, ::Atom property, X11Property& out);

// The parent of `window`, or None for the root or a window that no longer
// exists (the caller traps the error).
::Window x11Parent(::Display* display, ::Window window);

// The managed window (the one with WM_STATE) that holds the input focus or
// has a child that does, or None when the focus is on no client.
::Window x11FocusClient(LinuxX11& x11);

}  // namespace quelby
