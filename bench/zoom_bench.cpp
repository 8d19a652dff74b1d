// Benchmark of the spot zoom's tick on the real platform (run under Wine or
// Windows): the cost of one tick against its floor measured in the same run,
// and the GDI objects the process holds before and after 1000 ticks.
//
// The floor does the tick's observable work in the fewest calls: it reads
// the pointer, fills a new 120 x 80 bitmap from the screen, sets it on the
// clipboard, reads it back and paints it stretched to 240 x 160 into the
// zoom's own picture area, with every context made once (nothing outside
// the program can tell kept contexts from new ones). The pointer stands
// still, so the tick's move of its window changes nothing, as in the floor.
//
// The tick is SpotZoom's own, on the Win32 platform of quelby.exe, run back
// to back with the window's timer stopped, in turns with the floor. A copy
// of its sequence on a plain window of the same size, timed step by step,
// shows where the time goes.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "bench_loop.h"
#include "bench_results.h"
#include "platform/form.h"
#include "platform/win32/win32_gdi.h"
#include "platform/win32/win32_paint.h"
#include "platform/win32/win32_platform.h"
#include "shell/app.h"
#include "shell/main_window.h"
#include "zoom/spot_zoom.h"
#include "zoom/screen_capture.h"
#include "zoom/zoom_geometry.h"

using namespace quelby;
using quelby::bench::median;
using quelby::bench::pump;
using quelby::bench::result;
using quelby::bench::seconds;

namespace {

// GetGuiResources answers 0 under Wine: count the handle values for which
// GetObjectType knows an object.
std::vector<std::pair<std::uintptr_t, DWORD>> gdiObjectList() {
  std::vector<std::pair<std::uintptr_t, DWORD>> list;
  for (std::uintptr_t h = 1; h <= 0xFFFF; ++h)
    if (DWORD type = GetObjectType(reinterpret_cast<HGDIOBJ>(h))) list.push_back({h, type});
  return list;
}

// Prints how many objects of each type `after` holds where `before` held a
// different number (GetObjectType's OBJ_* values).
void printTypeCounts(const std::vector<std::pair<std::uintptr_t, DWORD>>& before,
                     const std::vector<std::pair<std::uintptr_t, DWORD>>& after) {
  std::map<DWORD, int> was, is;
  for (auto& object : before) ++was[object.second];
  for (auto& object : after) ++is[object.second];
  for (auto& [type, n] : is) was.try_emplace(type, 0);
  for (auto& [type, n] : was)
    if (is[type] != n) std::printf("  objects of type %lu: %d -> %d\n", static_cast<unsigned long>(type), n, is[type]);
}

// Prints the objects in `after` that `before` does not have.
void printNew(const std::vector<std::pair<std::uintptr_t, DWORD>>& before,
              const std::vector<std::pair<std::uintptr_t, DWORD>>& after) {
  for (auto& object : after)
    if (std::find(before.begin(), before.end(), object) == before.end())
      std::printf("  new object %#llx of type %lu\n", static_cast<unsigned long long>(object.first),
                  static_cast<unsigned long>(object.second));
}

// Time spent in each step of the tick, summed.
struct Steps {
  double pointer = 0, move = 0, capture = 0, readBack = 0;
  int ticks = 0;
};

// The copy of the tick, timed step by step.
struct ZoomSteps {
  Steps steps;
  HWND window = nullptr;
  HWND picture = nullptr;
  ZoomMetrics metrics;
  float paintWidth = 0, paintHeight = 0;
  CursorPoint point;
  std::int16_t edgeCounter = 0;
  win32::Win32Screen screen;
  win32::Win32Gdi gdi{screen};
  win32::Win32Clipboard clipboard;
  ScreenCapture capture{gdi, screen};
  win32::PicturePainter painter;

  void tick() {
    const double t0 = seconds();
    gdi.getCursorPos(point);
    const ZoomPlan plan = planZoomTick(point, edgeCounter, metrics);
    const double t1 = seconds();
    point = plan.point;
    edgeCounter = plan.edgeCounter;
    // As the form's peer moves it: not at all when it already stands there.
    const int x = plan.left / metrics.twipsPerPixelX, y = plan.top / metrics.twipsPerPixelY;
    RECT at;
    if (!GetWindowRect(window, &at) || at.left != x || at.top != y)
      SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    pump();
    const double t2 = seconds();
    const Handle owner = reinterpret_cast<std::uintptr_t>(window);
    double t3 = 0;
    {
      ClipboardSession session(clipboard);
      capture.toClipboard(session, owner, plan.capture.left, plan.capture.top, plan.capture.right,
                          plan.capture.bottom);
      t3 = seconds();
      const ClipboardPicture pic = session.open(owner) ? clipboardPicture(clipboard) : ClipboardPicture{};
      if (pic.format)
        painter.paintTwips(picture, pic.format, pic.handle, paintWidth, paintHeight, metrics.twipsPerPixelX,
                           metrics.twipsPerPixelY);
      GdiFlush();
    }
    const double t4 = seconds();
    steps.pointer += t1 - t0;
    steps.move += t2 - t1;
    steps.capture += t3 - t2;
    steps.readBack += t4 - t3;
    ++steps.ticks;
  }
};

// The floor of the tick: the same observable work in the fewest calls.
struct Floor {
  HDC screen = nullptr, memory = nullptr, target = nullptr;
  HWND owner = nullptr, picture = nullptr;
  Floor(HWND window, HWND pic) : owner(window), picture(pic) {
    screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    memory = CreateCompatibleDC(screen);
    target = GetDC(picture);
    SetStretchBltMode(target, COLORONCOLOR);
  }
  ~Floor() {
    ReleaseDC(picture, target);
    DeleteDC(memory);
    DeleteDC(screen);
  }
  void run() {
    POINT p;
    GetCursorPos(&p);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 120, 80);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, 120, 80, screen, p.x - 35, p.y - 20, SRCCOPY);
    SelectObject(memory, previous);
    if (!OpenClipboard(owner)) {
      DeleteObject(bitmap);
      return;
    }
    EmptyClipboard();
    if (!SetClipboardData(CF_BITMAP, bitmap)) DeleteObject(bitmap);
    if (HGDIOBJ shown = GetClipboardData(CF_BITMAP)) {
      previous = SelectObject(memory, shown);
      StretchBlt(target, 0, 0, 240, 160, memory, 0, 0, 120, 80, SRCCOPY);
      SelectObject(memory, previous);
    }
    CloseClipboard();
    GdiFlush();
  }
};

}  // namespace

int main() {
  SetProcessDPIAware();
  HINSTANCE instance = GetModuleHandleW(nullptr);
  win32::Win32Platform platform(instance);
  App app(platform.services);
  app.start();
  SpotZoom& spotZoom = app.spotZoom();
  spotZoom.show();
  Form& form = spotZoom.form();
  form.timer("tmrZoom").setEnabled(false);  // the ticks run back to back below
  pump();
  HWND picture = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(form.controlHandle("Picture1")));

  HDC probe = GetDC(nullptr);
  const int dpiX = GetDeviceCaps(probe, LOGPIXELSX), dpiY = GetDeviceCaps(probe, LOGPIXELSY);
  ReleaseDC(nullptr, probe);
  const int tx = 1440 / dpiX, ty = 1440 / dpiY;

  const int px = 400, py = 300;
  SetCursorPos(px, py);
  for (int i = 0; i < 20; ++i) spotZoom.tmrZoom_Timer();  // warm up; the clipboard now holds a capture
  Floor floor(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(form.handle())), picture);
  for (int i = 0; i < 20; ++i) floor.run();

  constexpr int kRounds = 15, kPerRound = 100;
  std::vector<double> tickTimes, floorTimes;
  for (int round = 0; round < kRounds; ++round) {
    const double t0 = seconds();
    for (int i = 0; i < kPerRound; ++i) floor.run();
    const double t1 = seconds();
    for (int i = 0; i < kPerRound; ++i) spotZoom.tmrZoom_Timer();
    const double t2 = seconds();
    floorTimes.push_back((t1 - t0) / kPerRound);
    tickTimes.push_back((t2 - t1) / kPerRound);
  }
  const double tick = median(tickTimes), base = median(floorTimes);
  std::printf("dpi %d x %d (%d x %d twips per pixel)\n", dpiX, dpiY, tx, ty);
  std::printf("floor (pointer, new 120x80 bitmap from the screen, onto the clipboard, read back, painted 240x160): "
              "%.1f us\n",
              base * 1e6);
  std::printf("SpotZoom tick: %.1f us  ratio tick/floor: %.2f  (target under 1.10)\n", tick * 1e6, tick / base);
  result("zoom_floor_us", base * 1e6);
  result("zoom_tick_us", tick * 1e6);

  // GDI objects held before and after 1000 ticks, with the pointer moving
  // about: along the right and bottom edges (capture partly off the screen)
  // and single ticks at the left edge (window hidden, capture off the
  // screen; never two in a row, so the question does not come up).
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  auto pointerAt = [&](int i) {
    const int x = i % 7 == 0 ? 0 : i % 11 == 0 ? screenWidth - 1 : 3 + (i * 37) % (screenWidth - 3);
    const int y = i % 13 == 0 ? screenHeight - 1 : (i * 53) % screenHeight;
    SetCursorPos(x, y);
  };
  auto walkPointer = [&] {
    for (int i = 0; i < 1000; ++i) {
      pointerAt(i);
      pump();
    }
  };
  auto thousandTicks = [&] {
    for (int i = 0; i < 1000; ++i) {
      pointerAt(i);
      spotZoom.tmrZoom_Timer();
    }
  };
  // The pointer walks the same path once without ticks first: under Wine the
  // system's cursor shapes (three bitmaps each) are loaded into the process
  // the first time the pointer crosses a window's sizing border, zoom or no
  // zoom, and those are not the tick's.
  const auto unwalked = gdiObjectList();
  walkPointer();
  const auto before = gdiObjectList();
  std::printf("GDI objects before the pointer's walk without ticks: %zu  after: %zu\n", unwalked.size(), before.size());
  printTypeCounts(unwalked, before);
  result("gdi_unwalked", static_cast<double>(unwalked.size()));
  thousandTicks();
  const auto after = gdiObjectList();
  std::printf("GDI objects before 1000 ticks: %zu  after: %zu  (target: equal)\n", before.size(), after.size());
  result("gdi_before", static_cast<double>(before.size()));
  result("gdi_after", static_cast<double>(after.size()));
  printTypeCounts(before, after);
  printNew(before, after);
  thousandTicks();
  const auto again = gdiObjectList();
  std::printf("GDI objects after 1000 more ticks: %zu\n", again.size());
  result("gdi_again", static_cast<double>(again.size()));
  printTypeCounts(after, again);
  printNew(after, again);
  spotZoom.unload();
  pump();

  // Where the time goes: the same sequence on a plain window, step by step.
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = instance;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = L"QuelbyZoomBench";
  RegisterClassW(&wc);
  ZoomSteps copy;
  copy.metrics = {tx, ty, double(GetSystemMetrics(SM_CXSCREEN)) * tx, double(GetSystemMetrics(SM_CYSCREEN)) * ty};
  copy.paintWidth = zoomPaintWidth(tx);
  copy.paintHeight = zoomPaintHeight(ty);
  copy.window = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, wc.lpszClassName, L"SpotZoom copy",
                                WS_POPUP | WS_VISIBLE, 6795 / tx, 6120 / ty, 1815 / tx, 1185 / ty, nullptr, nullptr,
                                instance, nullptr);
  copy.picture = CreateWindowExW(WS_EX_CLIENTEDGE, wc.lpszClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, 1800 / tx,
                                 1200 / ty, copy.window, nullptr, instance, nullptr);
  pump();
  SetCursorPos(px, py);
  for (int i = 0; i < 20; ++i) copy.tick();
  copy.steps = {};
  for (int i = 0; i < 500; ++i) copy.tick();
  const Steps& st = copy.steps;
  std::printf("tick steps (mean of 500): pointer+plan %.1f us, move+messages %.1f us, captureScreenToClipboard %.1f us, "
              "clipboard read-back+paint %.1f us\n",
              st.pointer / st.ticks * 1e6, st.move / st.ticks * 1e6, st.capture / st.ticks * 1e6,
              st.readBack / st.ticks * 1e6);
  DestroyWindow(copy.window);
  app.mainWindow().unload();  // takes the tray icon away
  pump();
  return 0;
}
