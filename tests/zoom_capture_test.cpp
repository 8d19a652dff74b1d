// ScreenCapture on the simulated screen and clipboard: exact pixels, the
// clipboard's contents, its two contexts made once and freed when it ends,
// and no other context or bitmap left behind on any path.
#include <gtest/gtest.h>

#include <optional>

#include "platform/sim/sim_clipboard.h"
#include "platform/sim/sim_gdi.h"
#include "zoom/screen_capture.h"

using namespace quelby;
using namespace quelby::sim;

namespace {

class CaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gdi.paintTestPattern();
    capture.emplace(gdi, screen);
  }
  // One capture; the clipboard is closed again afterwards.
  void captureToClipboard(int left, int top, int right, int bottom) {
    ClipboardSession session(clipboard);
    capture->toClipboard(session, kOwner, left, top, right, bottom);
  }
  const SimBitmap& onClipboard() {
    EXPECT_EQ(clipboard.contents().size(), 1u);
    auto it = clipboard.contents().find(kCfBitmap);
    if (it == clipboard.contents().end()) throw std::logic_error("no bitmap on the clipboard");
    const SimBitmap* b = gdi.bitmap(it->second);
    if (!b) throw std::logic_error("the clipboard's bitmap is gone");
    return *b;
  }
  // Ends the capture: nothing but the clipboard's bitmaps may be left.
  void expectNothingLeft(int bitmapsExpected) {
    capture.reset();
    EXPECT_EQ(gdi.liveDcs(), 0);
    EXPECT_EQ(gdi.liveBitmaps(), bitmapsExpected);
    EXPECT_EQ(gdi.faults(), 0);
    EXPECT_FALSE(clipboard.isOpen());
  }

  SimScreen screen;
  SimGdi gdi{screen};
  SimClipboard clipboard{gdi};
  std::optional<ScreenCapture> capture;
  static constexpr Handle kOwner = 0x1234;
};

TEST_F(CaptureTest, TheClipboardHoldsExactlyTheRectangle) {
  captureToClipboard(365, 280, 485, 360);
  const SimBitmap& b = onClipboard();
  ASSERT_EQ(b.width, 120);
  ASSERT_EQ(b.height, 80);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x) ASSERT_EQ(b.at(x, y), SimGdi::testPattern(365 + x, 280 + y)) << x << "," << y;
  EXPECT_EQ(clipboard.openOwners, std::vector<Handle>{kOwner});
  expectNothingLeft(1);
  // The memory context goes first, the display context last.
  ASSERT_EQ(gdi.deletedDcs.size(), 2u);
  EXPECT_EQ(gdi.deletedDcs.back(), gdi.displayDcs.at(0));
}

TEST_F(CaptureTest, PixelsOffTheScreenAreBlack) {
  captureToClipboard(1215, 770, 1335, 850);  // past the right and bottom edges
  const SimBitmap& b = onClipboard();
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x) {
      const bool on = 1215 + x < 1280 && 770 + y < 800;
      ASSERT_EQ(b.at(x, y), on ? SimGdi::testPattern(1215 + x, 770 + y) : 0u) << x << "," << y;
    }
  captureToClipboard(-235, 0, -115, 80);  // wholly off the screen, as when hiding
  const SimBitmap& hidden = onClipboard();
  for (Pixel p : hidden.pixels) ASSERT_EQ(p, 0u);
  expectNothingLeft(1);
}

TEST_F(CaptureTest, ACopyWhollyOnTheScreenIsNotClearedFirstButAFailedOneIsBlack) {
  captureToClipboard(1160, 720, 1280, 800);  // the bottom-right corner, wholly on the screen
  EXPECT_EQ(gdi.patBlts, 0);
  EXPECT_EQ(onClipboard().at(119, 79), SimGdi::testPattern(1279, 799));
  captureToClipboard(1161, 720, 1281, 800);  // one column off the screen
  EXPECT_EQ(gdi.patBlts, 1);
  EXPECT_EQ(onClipboard().at(119, 79), 0u);
  gdi.failBitBlt = true;
  captureToClipboard(365, 280, 485, 360);
  for (Pixel p : onClipboard().pixels) ASSERT_EQ(p, 0u);  // not what a new bitmap holds
  expectNothingLeft(1);
}

TEST_F(CaptureTest, ThePreviousContentsAreReplacedAndFreed) {
  clipboard.putForeign(kCfBitmap, gdi.makeBitmap(60, 40, 0x00FF0000));
  clipboard.putForeign(1, 0x777);  // and some text
  for (int i = 0; i < 50; ++i) captureToClipboard(i, i, i + 120, i + 80);
  EXPECT_EQ(onClipboard().at(0, 0), SimGdi::testPattern(49, 49));
  expectNothingLeft(1);
}

TEST_F(CaptureTest, ARefusedBitmapIsDeleted) {
  clipboard.refuseData = true;
  captureToClipboard(0, 0, 120, 80);
  EXPECT_TRUE(clipboard.contents().empty());
  expectNothingLeft(0);
}

TEST_F(CaptureTest, AClipboardHeldByAnotherProgramKeepsItsContents) {
  const Handle theirs = gdi.makeBitmap(60, 40, 0x00FF0000);
  clipboard.putForeign(kCfBitmap, theirs);
  clipboard.heldByOther = true;
  captureToClipboard(0, 0, 120, 80);
  ASSERT_EQ(clipboard.contents().size(), 1u);
  EXPECT_EQ(clipboard.contents().at(kCfBitmap), theirs);
  expectNothingLeft(1);  // theirs only: ours was deleted
}

TEST_F(CaptureTest, FailedContextsOrBitmapsLeaveNothingBehind) {
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which ? "bitmap fails" : "contexts fail");
    capture.emplace(gdi, screen);
    gdi.failCreateDC = which == 0;
    gdi.failCreateBitmap = which == 1;
    clipboard.putForeign(kCfBitmap, gdi.makeBitmap(60, 40, 0x00FF0000));
    captureToClipboard(0, 0, 120, 80);
    // The clipboard was emptied and got no bitmap: it holds nothing.
    EXPECT_TRUE(clipboard.contents().empty());
    expectNothingLeft(0);
  }
}

TEST_F(CaptureTest, TheBitmapIsTakenFromTheMemoryContextBeforeTheClipboardGetsIt) {
  // The simulated clipboard refuses a bitmap that is still selected somewhere,
  // and deleting a selected bitmap is a fault: both would show here.
  for (int i = 0; i < 1000; ++i) captureToClipboard(100, 100, 220, 180);
  EXPECT_EQ(gdi.faults(), 0);
  EXPECT_EQ(onClipboard().width, 120);
  expectNothingLeft(1);
}

TEST_F(CaptureTest, TheContextsAreMadeOnceAndLiveUntilTheCaptureEnds) {
  for (int i = 0; i < 100; ++i) captureToClipboard(i, 0, i + 120, 80);
  EXPECT_EQ(gdi.displayDcs.size(), 1u);
  EXPECT_EQ(gdi.liveDcs(), 2);
  EXPECT_TRUE(gdi.deletedDcs.empty());
  EXPECT_EQ(onClipboard().at(0, 0), SimGdi::testPattern(99, 0));
  expectNothingLeft(1);
}

TEST_F(CaptureTest, AContextThatCouldNotBeMadeIsTriedAgainOnTheNextCapture) {
  gdi.failCreateDC = true;
  captureToClipboard(0, 0, 120, 80);
  EXPECT_TRUE(clipboard.contents().empty());
  EXPECT_EQ(gdi.liveDcs(), 0);
  gdi.failCreateDC = false;
  captureToClipboard(365, 280, 485, 360);
  EXPECT_EQ(onClipboard().at(0, 0), SimGdi::testPattern(365, 280));
  expectNothingLeft(1);
}

TEST_F(CaptureTest, TheSessionStaysOpenSoTheCaptureCanBeReadBack) {
  {
    ClipboardSession session(clipboard);
    capture->toClipboard(session, kOwner, 365, 280, 485, 360);
    ASSERT_TRUE(session.isOpen());
    const ClipboardPicture picture = clipboardPicture(clipboard);
    EXPECT_EQ(picture.format, kCfBitmap);
    EXPECT_EQ(picture.handle, clipboard.contents().at(kCfBitmap));
  }
  EXPECT_FALSE(clipboard.isOpen());
  EXPECT_EQ(clipboard.opens(), 1);
  expectNothingLeft(1);
}

}  // namespace
