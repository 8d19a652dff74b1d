// The spot zoom's Win32 services on the real platform, in this process: the
// capture through the clipboard gives exact pixels (black off the screen),
// the picture painted into a bordered picture area shows them doubled, and
// no GDI object is left behind.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "driver/pixels.h"
#include "driver/system_state.h"
#include "platform/win32/win32_gdi.h"
#include "platform/win32/win32_paint.h"
#include "platform/win32/win32_screen.h"
#include "zoom/screen_capture.h"

using namespace quelby;
using namespace quelby::e2e;

namespace {

void pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

class ZoomPlatform : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SetProcessDPIAware();
    WNDCLASSW wc{};
    wc.lpfnWndProc = patternWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QuelbyZoomPattern";
    RegisterClassW(&wc);
    WNDCLASSW plain{};
    plain.lpfnWndProc = DefWindowProcW;
    plain.hInstance = wc.hInstance;
    plain.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    plain.lpszClassName = L"QuelbyZoomPlain";
    RegisterClassW(&plain);
  }
  void SetUp() override {
    screenW = GetSystemMetrics(SM_CXSCREEN);
    screenH = GetSystemMetrics(SM_CYSCREEN);
    // The pattern covers the whole screen but a strip at the left for the zoom window.
    patternWindow = CreateWindowExW(WS_EX_TOOLWINDOW, L"QuelbyZoomPattern", L"pattern", WS_POPUP | WS_VISIBLE, 200, 0,
                                    screenW - 200, screenH, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    zoomWindow = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"QuelbyZoomPlain", L"SpotZoom",
                                 WS_POPUP | WS_VISIBLE, 20, 300, 121, 79, nullptr, nullptr, GetModuleHandleW(nullptr),
                                 nullptr);
    picture = CreateWindowExW(WS_EX_CLIENTEDGE, L"QuelbyZoomPlain", L"", WS_CHILD | WS_VISIBLE, 0, 0, 120, 80,
                              zoomWindow, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(patternWindow && zoomWindow && picture);
    UpdateWindow(patternWindow);
    for (int i = 0; i < 20; ++i) {
      pump();
      Sleep(10);
    }
  }
  void TearDown() override {
    DestroyWindow(zoomWindow);
    DestroyWindow(patternWindow);
    pump();
  }
  Handle owner() const { return reinterpret_cast<std::uintptr_t>(zoomWindow); }
  // One capture onto the clipboard, which is closed again afterwards.
  void captureToClipboard(int left, int top, int right, int bottom) {
    ClipboardSession session(clipboard);
    capture.toClipboard(session, owner(), left, top, right, bottom);
  }
  // The clipboard's bitmap: its size and pixels.
  std::vector<std::uint32_t> clipboardBitmap(int& w, int& h) {
    EXPECT_TRUE(OpenClipboard(zoomWindow));
    HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    BITMAP info{};
    EXPECT_NE(bitmap, nullptr);
    if (bitmap) GetObjectW(bitmap, sizeof info, &info);
    w = info.bmWidth;
    h = info.bmHeight;
    auto pixels = bitmap ? bitmapPixels(bitmap, w, h) : std::vector<std::uint32_t>{};
    CloseClipboard();
    return pixels;
  }

  int screenW = 0, screenH = 0;
  HWND patternWindow = nullptr, zoomWindow = nullptr, picture = nullptr;
  win32::Win32Screen screen;
  win32::Win32Gdi gdi{screen};
  win32::Win32Clipboard clipboard;
  ScreenCapture capture{gdi, screen};
  win32::PicturePainter painter;
};

TEST_F(ZoomPlatform, TheClipboardHoldsTheScreenRectangleExactly) {
  captureToClipboard(365, 280, 485, 360);
  int w = 0, h = 0;
  const auto pixels = clipboardBitmap(w, h);
  ASSERT_EQ(w, 120);
  ASSERT_EQ(h, 80);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x)
      ASSERT_EQ(pixels[static_cast<std::size_t>(y) * 120 + x], patternColor(365 + x, 280 + y)) << x << "," << y;
  ASSERT_TRUE(OpenClipboard(zoomWindow));
  EXPECT_EQ(EnumClipboardFormats(0) != 0, true);
  // Only the bitmap (and the formats the system makes from it on request).
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  CloseClipboard();
}

TEST_F(ZoomPlatform, PixelsOffTheScreenAreBlack) {
  const int left = screenW - 65, top = screenH - 30;
  captureToClipboard(left, top, left + 120, top + 80);
  int w = 0, h = 0;
  auto pixels = clipboardBitmap(w, h);
  ASSERT_EQ(w, 120);
  ASSERT_EQ(h, 80);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x) {
      const bool on = left + x < screenW && top + y < screenH;
      ASSERT_EQ(pixels[static_cast<std::size_t>(y) * 120 + x], on ? patternColor(left + x, top + y) : 0u) << x << "," << y;
    }
  captureToClipboard(-235, 280, -115, 360);  // a hiding tick's box
  pixels = clipboardBitmap(w, h);
  ASSERT_EQ(w, 120);
  for (auto p : pixels) ASSERT_EQ(p, 0u);
}

TEST_F(ZoomPlatform, ThePaintedPictureShowsEveryPixelDoubled) {
  captureToClipboard(365, 280, 485, 360);
  {
    ClipboardSession session(clipboard, owner());
    ASSERT_TRUE(session.isOpen());
    const ClipboardPicture pic = clipboardPicture(clipboard);
    ASSERT_EQ(pic.format, kCfBitmap);
    ASSERT_TRUE(painter.paintTwips(picture, pic.format, pic.handle, 3600, 2400, 15, 15));
  }
  GdiFlush();
  // Let the window system show what was drawn before reading the screen.
  for (int i = 0; i < 10; ++i) {
    pump();
    Sleep(10);
  }
  POINT origin{0, 0};
  ClientToScreen(picture, &origin);
  RECT client;
  GetClientRect(picture, &client);
  ASSERT_EQ(client.right, 116);
  ASSERT_EQ(client.bottom, 76);
  const auto shown = screenPixels(origin.x, origin.y, 116, 76);
  for (int y = 0; y < 76; ++y)
    for (int x = 0; x < 116; ++x)
      ASSERT_EQ(shown[static_cast<std::size_t>(y) * 116 + x], patternColor(365 + x / 2, 280 + y / 2)) << x << "," << y;
}

TEST_F(ZoomPlatform, AThousandCapturesAndPaintsLeaveNoGdiObjectBehind) {
  auto round = [&](int i) {
    const int x = 40 + (i * 37) % (screenW - 40), y = 20 + (i * 53) % (screenH - 20);
    // As the tick does it: the capture and its read-back in one opening.
    ClipboardSession session(clipboard);
    capture.toClipboard(session, owner(), x - 35, y - 20, x + 85, y + 60);
    const ClipboardPicture pic = session.isOpen() ? clipboardPicture(clipboard) : ClipboardPicture{};
    if (pic.format) painter.paintTwips(picture, pic.format, pic.handle, 3600, 2400, 15, 15);
  };
  for (int i = 0; i < 20; ++i) round(i);
  const int before = countOwnGdiObjects();
  for (int i = 0; i < 1000; ++i) round(i);
  EXPECT_EQ(countOwnGdiObjects(), before);
}

TEST_F(ZoomPlatform, TheContextsOfACaptureGoWhenItEnds) {
  captureToClipboard(365, 280, 485, 360);  // the clipboard holds a capture from here on
  const int before = countOwnGdiObjects();
  {
    ScreenCapture another(gdi, screen);
    for (int i = 0; i < 10; ++i) {
      ClipboardSession session(clipboard);
      another.toClipboard(session, owner(), 365 + i, 280, 485 + i, 360);
    }
    EXPECT_GT(countOwnGdiObjects(), before);  // its two contexts
  }
  EXPECT_EQ(countOwnGdiObjects(), before);
}

TEST_F(ZoomPlatform, AClipboardHeldByAnotherThreadKeepsItsContentsAndNothingLeaks) {
  captureToClipboard(365, 280, 485, 360);
  const int before = countOwnGdiObjects();
  // Another thread holds the clipboard open meanwhile, as another program would.
  HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, nullptr), release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  BOOL heldOpen = FALSE;
  std::thread other([&] {
    heldOpen = OpenClipboard(patternWindow);
    SetEvent(opened);
    WaitForSingleObject(release, 10000);
    if (heldOpen) CloseClipboard();
  });
  // Lets the other thread go and waits for it on every path: a failed
  // assertion returns from here, and a thread left running would end the
  // whole test program.
  struct Holding {
    std::thread& thread;
    HANDLE opened, release;
    void end() {
      if (!thread.joinable()) return;
      SetEvent(release);
      thread.join();
      CloseHandle(opened);
      CloseHandle(release);
    }
    ~Holding() { end(); }
  } holding{other, opened, release};
  WaitForSingleObject(opened, 10000);
  ASSERT_TRUE(heldOpen);
  EXPECT_FALSE(clipboard.openClipboard(owner()));
  captureToClipboard(600, 400, 720, 480);
  holding.end();
  EXPECT_EQ(countOwnGdiObjects(), before);
  int w = 0, h = 0;
  const auto pixels = clipboardBitmap(w, h);
  ASSERT_EQ(w, 120);
  EXPECT_EQ(pixels[0], patternColor(365, 280));
}

}  // namespace
