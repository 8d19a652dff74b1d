#include "zoom/zoom_geometry.h"

#include <cmath>
#include <limits>

namespace quelby {

namespace {

// The captured rectangle, in pixels, and where the pointer lies in it. The
// window shows it magnified kZoomFactor times.
constexpr std::int32_t kCaptureWidth = 120;
constexpr std::int32_t kCaptureHeight = 80;
constexpr std::int32_t kCaptureLeftOfPointer = 35;
constexpr std::int32_t kCaptureAbovePointer = 20;
constexpr float kZoomFactor = 2.0f;

// A pointer at or left of this x (pixels) is at the left edge of the screen.
constexpr std::int32_t kLeftEdgeX = 2;
// Ticks at the left edge that hide the window before the question comes up.
constexpr std::int16_t kHidingTicks = 2;
// Where a hiding tick takes the pointer (pixels): the window then lies
// wholly off the screen to the left.
constexpr std::int32_t kHiddenPointerX = -200;

// Where the window goes beside the pointer, twips: right of it while at
// least kRoomRight is left to the screen's right edge, else left of it;
// below it while at least kRoomBelow is left to the bottom edge, else above.
constexpr double kRoomRight = 1000.0;
constexpr std::int16_t kRightOfPointer = 400;
constexpr std::int16_t kLeftOfPointer = -1600;
constexpr double kRoomBelow = 1200.0;
constexpr std::int16_t kBelowPointer = 200;
constexpr std::int16_t kAbovePointer = -1200;

// Pixels to twips, to the nearest integer with halves to even (the default
// rounding mode), held within 32 bits.
std::int32_t toTwips(std::int32_t pixels, int twipsPerPixel) {
  const double twips = std::nearbyint(static_cast<double>(pixels) * twipsPerPixel);
  constexpr double lo = std::numeric_limits<std::int32_t>::min();
  constexpr double hi = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(twips < lo ? lo : twips > hi ? hi : twips);
}

}  // namespace

float zoomPaintWidth(int twipsPerPixelX) {
  return kZoomFactor * static_cast<float>(kCaptureWidth) * static_cast<float>(twipsPerPixelX);
}
float zoomPaintHeight(int twipsPerPixelY) {
  return kZoomFactor * static_cast<float>(kCaptureHeight) * static_cast<float>(twipsPerPixelY);
}

ZoomPlan planZoomTick(CursorPoint pointer, std::int16_t edgeCounter, const ZoomMetrics& m) {
  ZoomPlan plan;
  plan.point = pointer;
  plan.edgeCounter = edgeCounter;
  CursorPoint& p = plan.point;

  if (p.x > kLeftEdgeX) {
    plan.edgeCounter = 0;
    // The capture starts no further left than the screen's left edge.
    if (p.x < kCaptureLeftOfPointer) p.x = kCaptureLeftOfPointer;
    plan.step = ZoomStep::Follow;
  } else if (edgeCounter == kHidingTicks) {
    plan.step = ZoomStep::Ask;
    return plan;
  } else {
    plan.edgeCounter = static_cast<std::int16_t>(edgeCounter + 1);
    p.x = kHiddenPointerX;
    plan.step = ZoomStep::Hide;
  }
  // The capture starts no higher than the screen's top edge.
  if (p.y < kCaptureAbovePointer) p.y = kCaptureAbovePointer;

  plan.pointerXTwips = toTwips(p.x, m.twipsPerPixelX);
  plan.pointerYTwips = toTwips(p.y, m.twipsPerPixelY);
  plan.windowOffsetX =
      (m.screenWidthTwips - static_cast<double>(plan.pointerXTwips) >= kRoomRight) ? kRightOfPointer : kLeftOfPointer;
  plan.windowOffsetY =
      (m.screenHeightTwips - static_cast<double>(plan.pointerYTwips) >= kRoomBelow) ? kBelowPointer : kAbovePointer;
  plan.left = static_cast<std::int32_t>(static_cast<std::int64_t>(plan.pointerXTwips) + plan.windowOffsetX);
  plan.top = static_cast<std::int32_t>(static_cast<std::int64_t>(plan.pointerYTwips) + plan.windowOffsetY);
  const std::int32_t captureLeft = p.x - kCaptureLeftOfPointer;
  const std::int32_t captureTop = p.y - kCaptureAbovePointer;
  plan.capture = {captureLeft, captureTop, captureLeft + kCaptureWidth, captureTop + kCaptureHeight};
  return plan;
}

}  // namespace quelby
