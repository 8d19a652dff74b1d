// The spot zoom of the real quelby.exe: with the pointer moved by the test,
// the window lands where the tick's geometry says, the clipboard holds the
// 120 x 80 screen block there, the window shows it doubled, and the left
// edge hides the window, asks, and No closes it.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "driver/pixels.h"
#include "driver/quelby_app.h"
#include "driver/system_state.h"
#include "driver/target_window.h"
#include "zoom/spot_zoom.h"
#include "zoom/zoom_geometry.h"

namespace quelby::e2e {
namespace {

// The bitmap on the clipboard, 120 x 80 expected; empty when there is none.
std::vector<std::uint32_t> clipboardPixels(int& w, int& h) {
  w = h = 0;
  if (!::OpenClipboard(nullptr)) return {};
  std::vector<std::uint32_t> pixels;
  if (HBITMAP bitmap = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP))) {
    BITMAP info{};
    ::GetObjectW(bitmap, sizeof info, &info);
    w = info.bmWidth;
    h = info.bmHeight;
    pixels = bitmapPixels(bitmap, w, h);
  }
  ::CloseClipboard();
  return pixels;
}

class ZoomE2E : public QuelbyTest {
 protected:
  void SetUp() override {
    QuelbyTest::SetUp();
    HDC dc = ::GetDC(nullptr);
    tppX = 1440 / ::GetDeviceCaps(dc, LOGPIXELSX);
    tppY = 1440 / ::GetDeviceCaps(dc, LOGPIXELSY);
    ::ReleaseDC(nullptr, dc);
    std::printf("[ zoom     ] %d x %d twips per pixel\n", tppX, tppY);
    screenW = ::GetSystemMetrics(SM_CXSCREEN);
    screenH = ::GetSystemMetrics(SM_CYSCREEN);
    // Something to look at: a pattern over the whole screen.
    WNDCLASSW wc{};
    wc.lpfnWndProc = patternWindowProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QuelbyZoomE2EPattern";
    ::RegisterClassW(&wc);
    // A captioned window, as the one a user works in.
    backdrop = ::CreateWindowExW(0, wc.lpszClassName, L"pattern", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, screenW,
                                 screenH, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(backdrop, nullptr);
    ::UpdateWindow(backdrop);
    pause(0.2);
  }
  void TearDown() override {
    if (backdrop) ::DestroyWindow(backdrop);
    QuelbyTest::TearDown();
  }
  FormMap openZoom() {
    main().menu("menuZoom");
    FormMap zoom = waitForm("SpotZoom");
    waitLauncherGone(zoom.window());
    return zoom;
  }
  // Where the window's top-left corner goes for the pointer at (x, y), in pixels.
  POINT expectedCorner(int x, int y) {
    const ZoomPlan plan = planZoomTick({x, y}, 0, {tppX, tppY, double(screenW) * tppX, double(screenH) * tppY});
    return {static_cast<LONG>(std::lround(double(plan.left) / tppX)),
            static_cast<LONG>(std::lround(double(plan.top) / tppY))};
  }

  int tppX = 15, tppY = 15, screenW = 0, screenH = 0;
  HWND backdrop = nullptr;
};

TEST_F(ZoomE2E, FollowsThePointerCapturesTheScreenThereAndShowsItDoubled) {
  const FormMap zoom = openZoom();
  const HWND foregroundBefore = ::GetForegroundWindow();
  EXPECT_NE(foregroundBefore, zoom.window());
  for (POINT p : {POINT{400, 300}, POINT{700, 450}, POINT{static_cast<LONG>(screenW) - 30, 300},
                  POINT{500, static_cast<LONG>(screenH) - 30}}) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    ASSERT_TRUE(::SetCursorPos(p.x, p.y));
    const POINT corner = expectedCorner(p.x, p.y);
    waitFor("the zoom window beside the pointer", [&] {
      const RECT r = windowRect(zoom.window());
      return r.left == corner.x && r.top == corner.y;
    }, 3.0);
    const RECT r = windowRect(zoom.window());
    EXPECT_EQ(r.right - r.left, std::lround(1815.0 / tppX));
    EXPECT_EQ(r.bottom - r.top, std::lround(1185.0 / tppY));
    // The window never took the keyboard from the user.
    EXPECT_NE(::GetForegroundWindow(), zoom.window());

    // The clipboard holds the 120 x 80 block around the pointer, equal to the
    // screen there (black off the screen; where the zoom window itself lies
    // in the block, it shows the previous capture, so those pixels are left
    // out), and Picture1 shows the capture's top-left doubled: every pixel a
    // 2 x 2 block. Both are read between two ticks, so a read that falls
    // across a tick is taken again.
    const int left = p.x - 35, top = p.y - 20;
    const HWND picture = zoom.control("Picture1");
    int size = 0, offScreen = 0, differentFromScreen = 0, notDoubled = 0;
    auto consistent = [&] {
      int w = 0, h = 0;
      const auto captured = clipboardPixels(w, h);
      const auto screen = screenPixels(left, top, 120, 80);
      POINT origin{0, 0};
      ::ClientToScreen(picture, &origin);
      RECT client;
      ::GetClientRect(picture, &client);
      const RECT win = windowRect(zoom.window());
      const int shownW = std::min<int>(client.right, screenW - origin.x);
      const int shownH = std::min<int>(std::min<int>(client.bottom, win.bottom - origin.y), screenH - origin.y);
      const auto shown = screenPixels(origin.x, origin.y, shownW, shownH);
      size = w * 1000 + h;
      offScreen = differentFromScreen = notDoubled = 0;
      if (w != 120 || h != 80) return false;
      for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x) {
          const int sx = left + x, sy = top + y;
          const std::uint32_t got = captured[static_cast<std::size_t>(y) * 120 + x];
          if (sx >= screenW || sy >= screenH) {
            if (got != 0) ++offScreen;
          } else if (!(sx >= win.left && sx < win.right && sy >= win.top && sy < win.bottom)) {
            if (got != screen[static_cast<std::size_t>(y) * 120 + x]) {
              ++differentFromScreen;
            }
          }
        }
      for (int y = 0; y < shownH; ++y)
        for (int x = 0; x < shownW; ++x)
          if (shown[static_cast<std::size_t>(y) * shownW + x] != captured[static_cast<std::size_t>(y / 2) * 120 + x / 2])
            ++notDoubled;
      return offScreen == 0 && differentFromScreen == 0 && notDoubled == 0;
    };
    try {
      waitFor("the capture on the clipboard and doubled in the window", consistent, 3.0);
    } catch (const Failure& failure) {
      ADD_FAILURE() << failure.what() << ": clipboard bitmap " << size / 1000 << " x " << size % 1000 << ", "
                    << offScreen << " off-screen pixels not black, " << differentFromScreen
                    << " pixels unlike the screen, " << notDoubled << " shown pixels not the capture doubled";
      saveScreenshot("zoom_" + std::to_string(p.x) + "_" + std::to_string(p.y));
    }
  }
  saveScreenshot("zoom_following");
}

TEST_F(ZoomE2E, TheLeftEdgeHidesTheWindowThenAsksAndNoClosesIt) {
  const FormMap zoom = openZoom();
  ASSERT_TRUE(::SetCursorPos(400, 300));
  const POINT corner = expectedCorner(400, 300);
  waitFor("the zoom window beside the pointer", [&] { return windowRect(zoom.window()).left == corner.x; }, 3.0);
  const double atEdge = now();
  ASSERT_TRUE(::SetCursorPos(0, 300));
  waitFor("the zoom window off the screen", [&] { return windowRect(zoom.window()).right <= 0; }, 3.0);
  const RECT hidden = windowRect(zoom.window());
  EXPECT_EQ(hidden.left, std::lround((-200.0 * tppX + 400) / tppX));
  MsgBox box = waitMessageBox(app().pid(), "Quelby", 5.0);
  // Two hiding ticks (600 ms) pass before the third tick asks.
  EXPECT_GE(now() - atEdge, 0.55);
  EXPECT_EQ(box.text, kContinueZoomQuestion);
  // The question stands on the screen, although its window is off it.
  const RECT boxRect = windowRect(box.window);
  EXPECT_GE(boxRect.left, 0);
  EXPECT_GE(boxRect.top, 0);
  EXPECT_LE(boxRect.right, screenW);
  EXPECT_LE(boxRect.bottom, screenH);
  EXPECT_TRUE(box.hasButton(IDYES));
  EXPECT_TRUE(box.hasButton(IDNO));
  // Yes is the default button.
  EXPECT_TRUE(::GetWindowLongW(::GetDlgItem(box.window, IDYES), GWL_STYLE) & BS_DEFPUSHBUTTON);
  EXPECT_FALSE(::GetWindowLongW(::GetDlgItem(box.window, IDNO), GWL_STYLE) & BS_DEFPUSHBUTTON);
  // The window stays where the last hiding tick put it while the question is open.
  pause(0.7);
  EXPECT_EQ(windowRect(zoom.window()).left, hidden.left);
  // Yes with the pointer still at the edge: the question comes again at once.
  box.press(IDYES);
  box = waitMessageBox(app().pid(), "Quelby", 2.0);
  EXPECT_EQ(box.text, kContinueZoomQuestion);
  box.press(IDNO);
  waitFor("the zoom window to close", [&] { return !::IsWindow(zoom.window()); }, 3.0);
  EXPECT_TRUE(app().running());  // the main window is still loaded (hidden)
  EXPECT_EQ(findMessageBox(app().pid()).window, nullptr);
}

TEST_F(ZoomE2E, AnsweringTheQuestionGivesTheKeyboardBackToTheUsersWindow) {
  const FormMap zoom = openZoom();
  TargetWindow target;
  target.activate();
  for (int answer : {IDYES, IDNO}) {
    SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
    ASSERT_TRUE(::SetCursorPos(0, 300));
    MsgBox box = waitMessageBox(app().pid(), "Quelby", 5.0);
    ASSERT_TRUE(::SetCursorPos(400, 300));  // away from the edge: no question right after Yes
    box.press(answer);
    waitFor("the box to close", [&] { return !::IsWindow(box.window); }, 3.0);
    pause(0.7);  // two more ticks (after Yes)
    EXPECT_EQ(::GetForegroundWindow(), target.window());
  }
  EXPECT_FALSE(::IsWindow(zoom.window()));
}

}  // namespace
}  // namespace quelby::e2e
