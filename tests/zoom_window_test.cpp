// The spot zoom window on the simulated desktop and clock: placement, the
// capture and the doubled picture, the left-edge counter and its question.
#include <gtest/gtest.h>

#include "platform/sim/sim_platform.h"
#include "shell/app.h"
#include "shell/main_window.h"
#include "zoom/spot_zoom.h"

using namespace quelby;
using namespace quelby::sim;

namespace {

class ZoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim.gdi.paintTestPattern();
    app.start();
    programTimers = sim.loop.enabledTimers();  // those that run without the zoom window
  }
  void open() {
    app.spotZoom().show();
    openedAt = sim.loop.now();
  }
  SimFormPeer& zoom() { return sim.window("SpotZoom"); }
  // Runs to just after tick `n` (1-based) since the window opened.
  void runToTick(int n) {
    const double t = openedAt + 0.3 * n + 0.01;
    sim.loop.runFor(t - sim.loop.now());
  }
  void pointAt(int x, int y) { sim.gdi.cursor = {x, y}; }
  int questions() const {
    int n = 0;
    for (auto& b : sim.loop.boxes())
      if (b.request.text == kContinueZoomQuestion) ++n;
    return n;
  }

  SimPlatform sim;
  App app{sim.services};
  double openedAt = 0;
  int programTimers = 0;
};

TEST_F(ZoomTest, OpensWhereItStandsUntilTheFirstTickWithoutTakingTheKeyboard) {
  const Handle typing = sim.ui.addForeign("Editor");
  open();
  EXPECT_TRUE(zoom().visible());
  EXPECT_EQ(zoom().outerRect(), (TwipRect{6795, 6120, 1815, 1185}));
  EXPECT_EQ(sim.ui.active(), typing);
  EXPECT_EQ(sim.ui.topWindow(), zoom().handle());
  EXPECT_EQ(app.spotZoom().paintWidth(), 3600.0f);
  EXPECT_EQ(app.spotZoom().paintHeight(), 2400.0f);
  Timer& timer = zoom().form().timer("tmrZoom");
  EXPECT_TRUE(timer.enabled());
  EXPECT_EQ(timer.interval(), 300);
  pointAt(400, 300);
  sim.loop.runFor(0.29);
  EXPECT_EQ(zoom().outerRect().left, 6795);
  EXPECT_EQ(sim.gdi.cursorReads, 0);
  runToTick(1);
  EXPECT_EQ(zoom().outerRect(), (TwipRect{6400, 4700, 1815, 1185}));
  EXPECT_EQ(sim.ui.active(), typing);
  runToTick(20);
  EXPECT_EQ(sim.ui.active(), typing);
  EXPECT_EQ(sim.gdi.cursorReads, 20);
}

TEST_F(ZoomTest, TheLauncherHidingItselfDoesNotHandTheActivationToTheZoom) {
  const Handle typing = sim.ui.addForeign("Editor", kWsVisibleStyle | kWsCaptionStyle, false);
  sim.window("frmMain").userClick("cmdTool", 0);  // the hint, then the zoom; the launcher hides
  ASSERT_TRUE(sim.loaded("SpotZoom"));
  EXPECT_FALSE(sim.window("frmMain").visible());
  EXPECT_NE(sim.ui.active(), zoom().handle());
  EXPECT_EQ(sim.ui.active(), typing);
  pointAt(400, 300);
  runToTick(5);
  EXPECT_EQ(sim.ui.active(), typing);
}

TEST_F(ZoomTest, PaintSizeFollowsTheScreensFactorsAtLoad) {
  sim.screen.tppX = sim.screen.tppY = 12;
  open();
  EXPECT_EQ(app.spotZoom().paintWidth(), 2880.0f);
  EXPECT_EQ(app.spotZoom().paintHeight(), 1920.0f);
}

TEST_F(ZoomTest, EachTickPutsTheCaptureOnTheClipboardAndShowsItDoubled) {
  for (int tpp : {15, 12}) {
    SCOPED_TRACE(tpp);
    sim.screen.tppX = sim.screen.tppY = tpp;
    open();
    pointAt(400, 300);
    runToTick(1);
    ASSERT_EQ(sim.clipboard.contents().size(), 1u);
    const SimBitmap* b = sim.gdi.bitmap(sim.clipboard.contents().at(kCfBitmap));
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->width, 120);
    ASSERT_EQ(b->height, 80);
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 120; ++x) ASSERT_EQ(b->at(x, y), SimGdi::testPattern(365 + x, 280 + y));
    // Picture1 shows the top-left of the doubled capture: each pixel a 2 x 2 block.
    const SimSurface& s = zoom().surface("Picture1");
    EXPECT_EQ(s.width, 1800 / tpp - 4);
    EXPECT_EQ(s.height, 1200 / tpp - 4);
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) ASSERT_EQ(s.at(x, y), SimGdi::testPattern(365 + x / 2, 280 + y / 2));
    // The pointer's own pixel is drawn at (70, 40).
    EXPECT_EQ(s.at(70, 40), SimGdi::testPattern(400, 300));
    app.spotZoom().unload();
    sim.loop.runFor(0.01);
  }
}

TEST_F(ZoomTest, TheClipboardIsOpenedForTheProgramsActiveWindowOrElseTheZoom) {
  // frmMain is active after start: the clipboard is opened for it.
  ASSERT_EQ(sim.ui.active(), sim.window("frmMain").handle());
  open();
  pointAt(400, 300);
  runToTick(1);
  ASSERT_FALSE(sim.clipboard.openOwners.empty());
  for (Handle owner : sim.clipboard.openOwners) EXPECT_EQ(owner, sim.window("frmMain").handle());
  sim.clipboard.openOwners.clear();
  sim.ui.addForeign("Editor");
  runToTick(2);
  ASSERT_FALSE(sim.clipboard.openOwners.empty());
  for (Handle owner : sim.clipboard.openOwners) EXPECT_EQ(owner, zoom().handle());
}

TEST_F(ZoomTest, ThousandTicksLeaveNothingBehindButTheWindowsTwoContexts) {
  open();
  for (int i = 1; i <= 1000; ++i) {
    pointAt(40 + i % 1200, 10 + i % 790);
    runToTick(i);
  }
  EXPECT_EQ(sim.gdi.cursorReads, 1000);
  // One display context and one memory context, made by the first tick.
  EXPECT_EQ(sim.gdi.displayDcs.size(), 1u);
  EXPECT_EQ(sim.gdi.liveDcs(), 2);
  EXPECT_EQ(sim.gdi.liveBitmaps(), 1);  // the clipboard's
  EXPECT_EQ(sim.gdi.faults(), 0);
  EXPECT_FALSE(sim.clipboard.isOpen());
  // Each tick opened the clipboard once, for the capture and its read-back.
  EXPECT_EQ(sim.clipboard.opens(), 1000);
  app.spotZoom().unload();
  EXPECT_EQ(sim.gdi.liveDcs(), 0);
  EXPECT_EQ(sim.gdi.liveBitmaps(), 1);
}

TEST_F(ZoomTest, FlipsLeftAndAboveNearTheRightAndBottomEdges) {
  open();
  pointAt(1250, 300);
  runToTick(1);
  EXPECT_EQ(zoom().outerRect().left, 1250 * 15 - 1600);
  EXPECT_EQ(zoom().outerRect().top, 300 * 15 + 200);
  pointAt(600, 790);
  runToTick(2);
  EXPECT_EQ(zoom().outerRect().left, 600 * 15 + 400);
  EXPECT_EQ(zoom().outerRect().top, 790 * 15 - 1200);
}

TEST_F(ZoomTest, AtTheLeftEdgeTwoTicksHideThenTheThirdAsks) {
  open();
  pointAt(500, 300);
  runToTick(1);
  pointAt(0, 300);
  runToTick(2);
  EXPECT_EQ(app.spotZoom().edgeCounter(), 1);
  EXPECT_EQ(zoom().outerRect().left, -2600);
  EXPECT_EQ(questions(), 0);
  runToTick(3);
  EXPECT_EQ(app.spotZoom().edgeCounter(), 2);
  EXPECT_EQ(questions(), 0);
  const int readsBefore = sim.gdi.blits;
  sim.loop.answer(kIdYes, 1.0);  // the user takes a second: ticks come meanwhile
  Handle activeDuringQuestion = 0;
  sim.loop.at(openedAt + 1.5, [&] { activeDuringQuestion = sim.ui.active(); });
  runToTick(4);
  ASSERT_EQ(questions(), 1);
  const MessageBoxRecord& box = sim.loop.boxes().back();
  EXPECT_EQ(box.request.caption, "Quelby");
  EXPECT_EQ(box.request.buttons, MsgButtons::YesNo);
  EXPECT_EQ(box.request.defaultButton, 1);
  EXPECT_FALSE(box.request.warning);
  // Activated for the question; the window stays where the last hiding tick put it.
  EXPECT_EQ(activeDuringQuestion, zoom().handle());
  EXPECT_EQ(zoom().outerRect().left, -2600);
  EXPECT_EQ(sim.gdi.blits, readsBefore);  // nothing captured while asking
  EXPECT_EQ(questions(), 1);              // one question, however many ticks came during it
  // Yes with the pointer still at the edge: the very next tick asks again.
  sim.loop.answer(kIdYes);
  sim.loop.runFor(0.31);
  EXPECT_EQ(questions(), 2);
  EXPECT_EQ(app.spotZoom().edgeCounter(), 2);
  // Away from the edge: back beside the pointer, counter 0.
  pointAt(500, 300);
  sim.loop.runFor(0.3);
  EXPECT_EQ(app.spotZoom().edgeCounter(), 0);
  EXPECT_EQ(zoom().outerRect().left, 500 * 15 + 400);
  // Back at the edge: two hiding ticks again before the question.
  pointAt(1, 300);
  sim.loop.runFor(0.3);
  sim.loop.runFor(0.3);
  EXPECT_EQ(questions(), 2);
  EXPECT_EQ(app.spotZoom().edgeCounter(), 2);
  sim.loop.answer(kIdYes);
  sim.loop.runFor(0.3);
  EXPECT_EQ(questions(), 3);
  EXPECT_TRUE(app.spotZoom().isLoaded());
}

TEST_F(ZoomTest, NoClosesTheWindowAndTheCounterSurvivesIntoTheNextOpening) {
  open();
  pointAt(0, 300);
  sim.loop.answer(kIdNo);
  runToTick(3);
  EXPECT_EQ(questions(), 1);
  EXPECT_FALSE(app.spotZoom().isLoaded());
  EXPECT_FALSE(sim.loaded("SpotZoom"));
  EXPECT_EQ(sim.loop.enabledTimers() - programTimers, 0);
  EXPECT_EQ(app.spotZoom().edgeCounter(), 2);
  EXPECT_TRUE(app.mainWindow().isLoaded());  // the rest of the program carries on
  sim.loop.runFor(3);
  EXPECT_EQ(questions(), 1);

  // Reopened with the pointer still at the edge: the first tick asks at once.
  open();
  sim.loop.answer(kIdNo);
  runToTick(1);
  EXPECT_EQ(questions(), 2);
  EXPECT_FALSE(app.spotZoom().isLoaded());

  // Reopened with the pointer elsewhere: an ordinary first tick.
  open();
  pointAt(500, 300);
  runToTick(1);
  EXPECT_EQ(questions(), 2);
  EXPECT_EQ(app.spotZoom().edgeCounter(), 0);
  EXPECT_EQ(zoom().outerRect().left, 500 * 15 + 400);
}

TEST_F(ZoomTest, AnsweringTheQuestionGivesTheKeyboardBackToTheUsersWindow) {
  const Handle typing = sim.ui.addForeign("Editor");
  open();
  pointAt(0, 300);
  for (int answer : {kIdYes, kIdNo}) {
    SCOPED_TRACE(answer == kIdYes ? "Yes" : "No");
    sim.loop.answer(answer);
    const int before = questions();
    while (questions() == before) sim.loop.runFor(0.3);
    EXPECT_EQ(sim.ui.active(), typing);
  }
  EXPECT_FALSE(app.spotZoom().isLoaded());
}

TEST_F(ZoomTest, ATickThatFindsItsWindowClosedDuringItsMessageProcessingEnds) {
  open();
  pointAt(400, 300);
  // A handler that runs inside the first tick's message processing closes the window.
  sim.loop.at(openedAt + 0.3, [&] { app.spotZoom().unload(); });
  runToTick(1);
  EXPECT_FALSE(app.spotZoom().isLoaded());
  EXPECT_EQ(sim.gdi.cursorReads, 1);    // the tick ran
  EXPECT_TRUE(sim.gdi.displayDcs.empty());  // and captured nothing
  EXPECT_TRUE(sim.clipboard.contents().empty());
}

TEST_F(ZoomTest, WithNoPictureOnTheClipboardThePictureKeepsWhatItShowed) {
  open();
  pointAt(400, 300);
  runToTick(1);
  const std::vector<std::uint32_t> shown = zoom().surface("Picture1").pixels;
  sim.clipboard.heldByOther = true;  // another program keeps the clipboard open
  pointAt(700, 500);
  runToTick(2);
  EXPECT_EQ(zoom().outerRect().left, 700 * 15 + 400);
  EXPECT_EQ(zoom().surface("Picture1").pixels, shown);
  sim.clipboard.heldByOther = false;
  sim.clipboard.refuseData = true;  // the clipboard refuses the bitmap: it ends up empty
  runToTick(3);
  EXPECT_EQ(zoom().surface("Picture1").pixels, shown);
  EXPECT_EQ(sim.gdi.liveDcs(), 2);  // the window's own two
  EXPECT_EQ(sim.gdi.liveBitmaps(), 0);
  runToTick(4);
  EXPECT_EQ(zoom().surface("Picture1").at(70, 40), SimGdi::testPattern(700, 500));
}

TEST_F(ZoomTest, AClipboardHeldOnlyDuringTheCaptureShowsThePictureItHolds) {
  open();
  const Handle theirs = sim.gdi.makeBitmap(60, 40, 0x00FF0000);
  sim.clipboard.putForeign(kCfBitmap, theirs);
  sim.clipboard.opensRefused = 1;  // another program lets go right after the capture
  pointAt(400, 300);
  runToTick(1);
  EXPECT_EQ(sim.clipboard.contents().at(kCfBitmap), theirs);
  // Their 60 x 40 picture, stretched to 240 x 160 like a capture.
  const SimSurface& s = zoom().surface("Picture1");
  EXPECT_EQ(s.at(0, 0), 0x00FF0000u);
  EXPECT_EQ(s.at(s.width - 1, s.height - 1), 0x00FF0000u);
  EXPECT_EQ(sim.gdi.liveBitmaps(), 1);  // theirs: the capture was deleted
}

TEST_F(ZoomTest, AFailedPointerReadKeepsThePointWhereTheLastTickLeftIt) {
  open();
  pointAt(10, 300);  // clamped to 35
  runToTick(1);
  EXPECT_EQ(zoom().outerRect().left, 35 * 15 + 400);
  sim.gdi.cursorFails = true;
  pointAt(900, 600);
  runToTick(2);
  EXPECT_EQ(zoom().outerRect().left, 35 * 15 + 400);
  EXPECT_EQ(zoom().outerRect().top, 300 * 15 + 200);
  // After a hiding tick the kept point is -200: still at the edge.
  sim.gdi.cursorFails = false;
  pointAt(0, 300);
  runToTick(3);
  sim.gdi.cursorFails = true;
  runToTick(4);
  EXPECT_EQ(app.spotZoom().edgeCounter(), 2);
  EXPECT_EQ(questions(), 0);
}

TEST_F(ZoomTest, ShowingItAgainOnlyBringsItForward) {
  open();
  pointAt(400, 300);
  runToTick(2);
  const Handle h = zoom().handle();
  const TwipRect where = zoom().outerRect();
  app.spotZoom().show();
  EXPECT_EQ(zoom().handle(), h);
  EXPECT_EQ(zoom().outerRect(), where);
  EXPECT_EQ(sim.loop.enabledTimers() - programTimers, 1);
}

}  // namespace
