#include "zoom/zoom_geometry.h"

#include <cmath>
#include <limits>

namespace quelby {

namespace {

// Pixels to twips, to the nearest integer with halves to even (the default
// rounding mode), held within 32 bits.
std::int32_t toTwips(std::int32_t pixels, int twipsPerPixel) {
  const double twips = std::nearbyint(static_cast<double>(pixels) * twipsPerPixel);
  constexpr double lo = std::numeric_limits<std::int32_t>::min();
  constexpr double hi = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(twips < lo ? lo : twips > hi ? hi : twips);
}

}  // namespace

float zoomPaintWidth(int twipsPerPixelX) { return 240.0f * static_cast<float>(twipsPerPixelX); }
float zoomPaintHeight(int twipsPerPixelY) { return 160.0f * static_cast<float>(twipsPerPixelY); }

ZoomPlan planZoomTick(CursorPoint pointer, std::int16_t edgeCounter, const ZoomMetrics& m) {
  ZoomPlan plan;
  plan.point = pointer;
  plan.edgeCounter = edgeCounter;
  CursorPoint& p = plan.point;

  if (p.x > 2) {
    plan.edgeCounter = 0;
    if (p.x < 35) p.x = 35;
    plan.step = ZoomStep::Follow;
  } else if (edgeCounter == 2) {
    plan.step = ZoomStep::Ask;
    return plan;
  } else {
    plan.edgeCounter = static_cast<std::int16_t>(edgeCounter + 1);
    p.x = -200;
    plan.step = ZoomStep::Hide;
  }
  if (p.y < 20) p.y = 20;

  plan.X = toTwips(p.x, m.twipsPerPixelX);
  plan.Y = toTwips(p.y, m.twipsPerPixelY);
  plan.dx = (m.screenWidthTwips - static_cast<double>(plan.X) >= 1000.0) ? 400 : -1600;
  plan.dy = (m.screenHeightTwips - static_cast<double>(plan.Y) >= 1200.0) ? 200 : -1200;
  plan.left = static_cast<std::int32_t>(static_cast<std::int64_t>(plan.X) + plan.dx);
  plan.top = static_cast<std::int32_t>(static_cast<std::int64_t>(plan.Y) + plan.dy);
  plan.capture = {p.x - 35, p.y - 20, p.x + 85, p.y + 60};
  return plan;
}

}  // namespace quelby
