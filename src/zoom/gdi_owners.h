// Small owners for the GDI handles of one capture: each frees what it holds
// when it goes out of scope, on every path, so nothing outlives the capture
// that made it. A handle of 0 (a failed call) is never freed.
#pragma once

#include "platform/gdi.h"

namespace quelby {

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

}  // namespace quelby
