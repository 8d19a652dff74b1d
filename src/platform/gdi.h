// Screen capture and the pointer position, shaped after the GDI and user32
// calls of the same names, so that the capture reads like its description.
// Handles are the platform's own, widened to 64 bits; 0 is "none" or "failed".
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace quelby {

// A point record: x then y, in screen pixels.
struct CursorPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const CursorPoint&, const CursorPoint&) = default;
};

inline constexpr std::uint32_t kSrcCopy = 0x00CC0020;
inline constexpr std::uint32_t kBlackness = 0x00000042;

class Gdi {
 public:
  virtual ~Gdi() = default;
  // GetCursorPos: false (and `point` untouched) when the call fails.
  virtual bool getCursorPos(CursorPoint& point) = 0;
  // CreateDCA(driver, device, output, initData): a device context, or 0.
  virtual Handle createDCA(const char* driver, const char* device, const char* output, const void* initData) = 0;
  // CreateCompatibleDC(dc): a memory context, or 0.
  virtual Handle createCompatibleDC(Handle dc) = 0;
  // CreateCompatibleBitmap(dc, width, height): a bitmap in the context's format, or 0.
  virtual Handle createCompatibleBitmap(Handle dc, int width, int height) = 0;
  // SelectObject(dc, object): the object selected before, or 0.
  virtual Handle selectObject(Handle dc, Handle object) = 0;
  // BitBlt(dst, x, y, width, height, src, srcX, srcY, rop).
  virtual bool bitBlt(Handle dst, int x, int y, int width, int height, Handle src, int srcX, int srcY,
                      std::uint32_t rop) = 0;
  // PatBlt(dc, x, y, width, height, rop).
  virtual bool patBlt(Handle dc, int x, int y, int width, int height, std::uint32_t rop) = 0;
  // DeleteObject(object): false for an object that is selected into a context.
  virtual bool deleteObject(Handle object) = 0;
  // DeleteDC(dc).
  virtual bool deleteDC(Handle dc) = 0;
};

}  // namespace quelby
