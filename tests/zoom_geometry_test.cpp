// The spot zoom's tick as a plan: clamping, the left edge, the flips near the
// right and bottom edges, and the paint size, from a table of cases.
#include <gtest/gtest.h>

#include "zoom/zoom_geometry.h"

using namespace quelby;

namespace {

// Checks the plan for one tick of the spot zoom as plain arithmetic, without a window or a clock.
// Each table row gives the pointer, the edge counter and the screen's measures, then the step,
// counter, point, window offset and capture box expected from them. One test runs the whole table,
// and the others cover the hidden position, the counter carried from tick to tick, and the paint
// size. Pointer and capture are in pixels, while window positions and screen size are in twips.
struct Case {
  const char* what;
  CursorPoint pointer;
  // Hiding ticks so far. At x of 2 or less, 0 or 1 hides and adds one, while 2 asks; from x = 3
  // on, the counter returns to 0.
  std::int16_t counterBefore;
  int tppX, tppY;
  double screenW, screenH;  // twips
  ZoomStep step;
  std::int16_t counterAfter;
  // Hiding sets x to -200, but asking leaves the point as it was read, as with {-40, 5}.
  CursorPoint point;  // after clamping and edge handling
  // The point after clamping times the twips per pixel: 400 and 300 at 15 give 6000 and 4500.
  std::int32_t pointerXTwips, pointerYTwips;
  // Across it is 400, or -1600 with less than 1000 twips left to the right edge; down it is 200,
  // or -1200 with less than 1200 left below.
  std::int16_t windowOffsetX, windowOffsetY;
  // Starts 35 pixels left of the point and 20 above it: {400, 300} gives 365 and 280. Clamping to
  // 35 and 20 therefore keeps the box from starting off the screen, except when hiding.
  PixelBox capture;
};

// A screen of 1280 by 800 pixels in twips, here 19200 by 12000.
constexpr double W15 = 1280 * 15, H15 = 800 * 15;
constexpr double W12 = 1280 * 12, H12 = 800 * 12;

// Threshold rows come in pairs one twip apart: with the pointer at 7500, a width of 8500 leaves
// 1000 and keeps the window on the right, while 8499 leaves 999 and flips it.
const Case kCases[] = {
    {"ordinary position", {400, 300}, 0, 15, 15, W15, H15, ZoomStep::Follow, 0, {400, 300}, 6000, 4500, 400, 200,
     {365, 280, 485, 360}},
    {"x = 3 is away from the edge and clamps to 35", {3, 300}, 1, 15, 15, W15, H15, ZoomStep::Follow, 0, {35, 300},
     525, 4500, 400, 200, {0, 280, 120, 360}},
    {"x = 34 clamps to 35", {34, 300}, 0, 15, 15, W15, H15, ZoomStep::Follow, 0, {35, 300}, 525, 4500, 400, 200,
     {0, 280, 120, 360}},
    {"x = 35 stays", {35, 300}, 2, 15, 15, W15, H15, ZoomStep::Follow, 0, {35, 300}, 525, 4500, 400, 200,
     {0, 280, 120, 360}},
    {"x = 2 hides, first tick", {2, 300}, 0, 15, 15, W15, H15, ZoomStep::Hide, 1, {-200, 300}, -3000, 4500, 400, 200,
     {-235, 280, -115, 360}},
    {"x = 0 hides, second tick", {0, 300}, 1, 15, 15, W15, H15, ZoomStep::Hide, 2, {-200, 300}, -3000, 4500, 400,
     200, {-235, 280, -115, 360}},
    {"negative x hides", {-7, 300}, 0, 15, 15, W15, H15, ZoomStep::Hide, 1, {-200, 300}, -3000, 4500, 400, 200,
     {-235, 280, -115, 360}},
    {"x = 2 after two hiding ticks asks", {2, 300}, 2, 15, 15, W15, H15, ZoomStep::Ask, 2, {2, 300}, 0, 0, 0, 0, {}},
    {"negative x after two hiding ticks asks", {-40, 5}, 2, 15, 15, W15, H15, ZoomStep::Ask, 2, {-40, 5}, 0, 0, 0, 0,
     {}},
    {"y = 0 is taken as 20", {400, 0}, 0, 15, 15, W15, H15, ZoomStep::Follow, 0, {400, 20}, 6000, 300, 400, 200,
     {365, 0, 485, 80}},
    {"y = 19 is taken as 20", {400, 19}, 0, 15, 15, W15, H15, ZoomStep::Follow, 0, {400, 20}, 6000, 300, 400, 200,
     {365, 0, 485, 80}},
    {"y = 20 stays", {400, 20}, 0, 15, 15, W15, H15, ZoomStep::Follow, 0, {400, 20}, 6000, 300, 400, 200,
     {365, 0, 485, 80}},
    {"negative y at the edge is taken as 20 too", {1, -30}, 0, 15, 15, W15, H15, ZoomStep::Hide, 1, {-200, 20},
     -3000, 300, 400, 200, {-235, 0, -115, 80}},
    {"exactly 1000 twips to the right edge: right", {500, 300}, 0, 15, 15, 8500, H15, ZoomStep::Follow, 0,
     {500, 300}, 7500, 4500, 400, 200, {465, 280, 585, 360}},
    {"999 twips to the right edge: left", {500, 300}, 0, 15, 15, 8499, H15, ZoomStep::Follow, 0, {500, 300}, 7500,
     4500, -1600, 200, {465, 280, 585, 360}},
    {"exactly 1200 twips below: below", {500, 400}, 0, 15, 15, W15, 7200, ZoomStep::Follow, 0, {500, 400}, 7500,
     6000, 400, 200, {465, 380, 585, 460}},
    {"1199 twips below: above", {500, 400}, 0, 15, 15, W15, 7199, ZoomStep::Follow, 0, {500, 400}, 7500, 6000, 400,
     -1200, {465, 380, 585, 460}},
    {"near the bottom-right corner: left and above", {1250, 790}, 0, 15, 15, W15, H15, ZoomStep::Follow, 0,
     {1250, 790}, 18750, 11850, -1600, -1200, {1215, 770, 1335, 850}},
    {"12 twips per pixel", {400, 300}, 0, 12, 12, W12, H12, ZoomStep::Follow, 0, {400, 300}, 4800, 3600, 400, 200,
     {365, 280, 485, 360}},
    {"12 twips per pixel, 1000 twips to the right edge", {1197, 300}, 0, 12, 12, 15364, H12, ZoomStep::Follow, 0,
     {1197, 300}, 14364, 3600, 400, 200, {1162, 280, 1282, 360}},
    {"12 twips per pixel, 999 twips to the right edge", {1197, 300}, 0, 12, 12, 15363, H12, ZoomStep::Follow, 0,
     {1197, 300}, 14364, 3600, -1600, 200, {1162, 280, 1282, 360}},
    {"12 twips per pixel, 1199 twips below", {400, 700}, 0, 12, 12, W12, 8400 + 1199, ZoomStep::Follow, 0,
     {400, 700}, 4800, 8400, 400, -1200, {365, 680, 485, 760}},
    {"12 twips per pixel, hiding", {0, 300}, 0, 12, 12, W12, H12, ZoomStep::Hide, 1, {-200, 300}, -2400, 3600, 400,
     200, {-235, 280, -115, 360}},
    {"different factors across and down", {400, 300}, 0, 15, 12, W15, H12, ZoomStep::Follow, 0, {400, 300}, 6000,
     3600, 400, 200, {365, 280, 485, 360}},
};

TEST(ZoomGeometry, TickPlansFromTheTable) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const ZoomPlan plan = planZoomTick(c.pointer, c.counterBefore, {c.tppX, c.tppY, c.screenW, c.screenH});
    EXPECT_EQ(plan.step, c.step);
    EXPECT_EQ(plan.edgeCounter, c.counterAfter);
    EXPECT_EQ(plan.point, c.point);
    // When the step is Ask, the remaining columns are only filler zeros, so they are not compared.
    if (c.step == ZoomStep::Ask) continue;
    EXPECT_EQ(plan.pointerXTwips, c.pointerXTwips);
    EXPECT_EQ(plan.pointerYTwips, c.pointerYTwips);
    EXPECT_EQ(plan.windowOffsetX, c.windowOffsetX);
    EXPECT_EQ(plan.windowOffsetY, c.windowOffsetY);
    // Worked out from the two columns, not listed: 6000 + 400 puts the window at 6400, and near
    // the right edge 7500 - 1600 puts it at 5900.
    EXPECT_EQ(plan.left, c.pointerXTwips + c.windowOffsetX);
    EXPECT_EQ(plan.top, c.pointerYTwips + c.windowOffsetY);
    EXPECT_EQ(plan.capture, c.capture);
    // The size holds for boxes partly or wholly off the screen too: -235 to -115 is still 120
    // wide.
    EXPECT_EQ(plan.capture.right - plan.capture.left, 120);
    EXPECT_EQ(plan.capture.bottom - plan.capture.top, 80);
  }
}

TEST(ZoomGeometry, HidingPutsTheWindowWhollyOffTheScreenToTheLeft) {
  // 1815 twips wide: at -2600 (15 twips per pixel) and -2000 (12) its right edge is left of 0.
  EXPECT_EQ(planZoomTick({0, 300}, 0, {15, 15, W15, H15}).left, -2600);
  // -200 pixels at 12 twips is -2400, and the usual offset of 400 makes it -2000; adding the width
  // of 1815 puts the right edge at -185.
  EXPECT_EQ(planZoomTick({0, 300}, 0, {12, 12, W12, H12}).left, -2000);
}

TEST(ZoomGeometry, TheCounterNeverPassesTwo) {
  std::int16_t counter = 0;
  for (int tick = 0; tick < 10; ++tick) {
    const ZoomPlan plan = planZoomTick({0, 300}, counter, {15, 15, W15, H15});
    // Fed back as the next tick's input: ticks 0 and 1 hide and leave 1 and 2, and from tick 2 on
    // each one asks and leaves 2.
    counter = plan.edgeCounter;
    EXPECT_LE(counter, 2);
    EXPECT_EQ(plan.step, tick < 2 ? ZoomStep::Hide : ZoomStep::Ask) << tick;
  }
}

TEST(ZoomGeometry, PaintSizeIsTwiceTheCaptureInTwips) {
  // 120 pixels, doubled, at 15 twips each: 120 * 2 * 15 = 3600. The height is 80 * 2 * 15 = 2400.
  // Whole numbers of this size are exact in a float, so plain equality is enough.
  EXPECT_EQ(zoomPaintWidth(15), 3600.0f);
  EXPECT_EQ(zoomPaintHeight(15), 2400.0f);
  EXPECT_EQ(zoomPaintWidth(12), 2880.0f);
  EXPECT_EQ(zoomPaintHeight(12), 1920.0f);
}

}  // namespace
