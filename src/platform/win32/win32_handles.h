// The Win32 layer's handle conversions and small owners.
//
// The platform interfaces pass every window, device context and GDI object
// as a plain Handle number; these casts turn one into the other. The owners
// free what they hold when they go out of scope, on every path; a null handle
// (a failed call) is never freed.
#pragma once

#include <windows.h>

#include <cstdint>
#include <utility>

#include "platform/types.h"

namespace quelby::win32 {

// A Handle as the Win32 type T (HWND, HDC, HBITMAP, ...).
template <typename T>
T fromHandle(Handle handle) {
  return reinterpret_cast<T>(static_cast<std::uintptr_t>(handle));
}

// A Win32 handle (or any pointer) as a Handle.
template <typename T>
Handle toHandle(T* handle) {
  return static_cast<Handle>(reinterpret_cast<std::uintptr_t>(handle));
}

inline HWND toHwnd(Handle window) { return fromHandle<HWND>(window); }

// Owns one handle of type T and frees it with Free.
template <typename T, typename Free>
class Owned {
 public:
  Owned() = default;
  explicit Owned(T handle) : handle_(handle) {}
  ~Owned() { reset(); }
  Owned(Owned&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) reset(std::exchange(other.handle_, nullptr));
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;

  T get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  // Frees the handle held so far and holds `handle` instead.
  void reset(T handle = nullptr) {
    if (handle_ && handle_ != handle) Free{}(handle_);
    handle_ = handle;
  }

 private:
  T handle_ = nullptr;
};

struct FreeIcon {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};
struct FreeGdiObject {
  void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct FreeDc {
  void operator()(HDC dc) const { DeleteDC(dc); }
};

using OwnedIcon = Owned<HICON, FreeIcon>;
using OwnedBitmap = Owned<HBITMAP, FreeGdiObject>;
using OwnedPen = Owned<HPEN, FreeGdiObject>;
// A device context made with CreateCompatibleDC or CreateDC.
using OwnedDc = Owned<HDC, FreeDc>;

// A window's device context from GetDC, released with ReleaseDC.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~WindowDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// An object selected into a device context for as long as this lives; the
// object that was selected before comes back at the end.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(dc && object ? SelectObject(dc, object) : nullptr) {}
  ~SelectedObject() {
    if (ok()) SelectObject(dc_, previous_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;
  bool ok() const { return previous_ && previous_ != HGDI_ERROR; }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace quelby::win32
