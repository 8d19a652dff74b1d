// The spot zoom's tick worked out as a plan: from the pointer position, the
// edge counter and the screen's metrics, where the window goes and which
// screen rectangle is captured, or that the left-edge question is due.
#pragma once

#include <cstdint>

#include "platform/gdi.h"

namespace quelby {

struct ZoomMetrics {
  int twipsPerPixelX = 15;
  int twipsPerPixelY = 15;
  double screenWidthTwips = 0;
  double screenHeightTwips = 0;
};

// A screen rectangle in pixels; right and bottom are exclusive.
struct PixelBox {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

enum class ZoomStep {
  Follow,  // the pointer is away from the left edge: the window goes beside it
  Hide,    // the pointer is at the left edge: the window goes off the screen
  Ask,     // the pointer has stayed at the left edge: ask whether to go on
};

struct ZoomPlan {
  ZoomStep step = ZoomStep::Follow;
  std::int16_t edgeCounter = 0;  // the counter after this tick
  CursorPoint point;             // the pointer after clamping and edge handling, pixels
  std::int32_t pointerXTwips = 0, pointerYTwips = 0;  // the same in twips
  // The window's top-left corner relative to the pointer, twips.
  std::int16_t windowOffsetX = 0, windowOffsetY = 0;
  std::int32_t left = 0, top = 0;  // where the window goes, twips
  PixelBox capture;              // what is copied to the clipboard
};

// Width and height of the picture painted into the zoom window, in twips:
// 240 x 160 pixels.
float zoomPaintWidth(int twipsPerPixelX);
float zoomPaintHeight(int twipsPerPixelY);

// One tick. For ZoomStep::Ask only `step`, `edgeCounter` and `point` (the
// pointer as read) are meaningful: the window is neither moved nor painted.
ZoomPlan planZoomTick(CursorPoint pointer, std::int16_t edgeCounter, const ZoomMetrics& metrics);

}  // namespace quelby
