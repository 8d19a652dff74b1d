// Small owners for the handles of one capture: each frees what it holds when
// it goes out of scope, on every path, so nothing outlives the tick that made
// it. A handle of 0 (a failed call) is never freed.
#pragma once

#include <utility>

#include "platform/clipboard.h"
#include "platform/gdi.h"

namespace quelby {

// A device context, freed with DeleteDC.
class ScopedDc {
 public:
  ScopedDc(Gdi& gdi, Handle dc) : gdi_(gdi), dc_(dc) {}
  ~ScopedDc() {
    if (dc_) gdi_.deleteDC(dc_);
  }
  ScopedDc(const ScopedDc&) = delete;
  ScopedDc& operator=(const ScopedDc&) = delete;
  Handle get() const { return dc_; }

 private:
  Gdi& gdi_;
  Handle dc_;
};

// A bitmap or other object, freed with DeleteObject unless ownership was
// handed on with release().
class ScopedGdiObject {
 public:
  ScopedGdiObject(Gdi& gdi, Handle object) : gdi_(gdi), object_(object) {}
  ~ScopedGdiObject() {
    if (object_) gdi_.deleteObject(object_);
  }
  ScopedGdiObject(const ScopedGdiObject&) = delete;
  ScopedGdiObject& operator=(const ScopedGdiObject&) = delete;
  Handle get() const { return object_; }
  // Someone else owns the object now.
  void release() { object_ = 0; }

 private:
  Gdi& gdi_;
  Handle object_;
};

// An object selected into a context for a while; the object selected before
// goes back in when this ends, so the object is selected nowhere afterwards.
class ScopedSelection {
 public:
  ScopedSelection(Gdi& gdi, Handle dc, Handle object) : gdi_(gdi), dc_(dc), previous_(gdi.selectObject(dc, object)) {}
  ~ScopedSelection() {
    if (previous_) gdi_.selectObject(dc_, previous_);
  }
  ScopedSelection(const ScopedSelection&) = delete;
  ScopedSelection& operator=(const ScopedSelection&) = delete;

 private:
  Gdi& gdi_;
  Handle dc_;
  Handle previous_;
};

// The clipboard, open for `owner` while this lives.
class ClipboardSession {
 public:
  ClipboardSession(Clipboard& clipboard, Handle owner) : clipboard_(clipboard), open_(clipboard.openClipboard(owner)) {}
  ~ClipboardSession() {
    if (open_) clipboard_.closeClipboard();
  }
  ClipboardSession(const ClipboardSession&) = delete;
  ClipboardSession& operator=(const ClipboardSession&) = delete;
  bool isOpen() const { return open_; }

 private:
  Clipboard& clipboard_;
  bool open_;
};

}  // namespace quelby
