#include "driver/tray.h"

#include "driver/failure.h"
#include "driver/unix_tools.h"
#include "driver/wait.h"
#include "driver/window_finder.h"

namespace quelby::e2e {

namespace {

// The centre of the first icon: the tray window lays its icons out in a row
// of squares as high as the window.
POINT firstIconCentre() {
  HWND tray = waitFor("the tray window to be visible", [] { return visibleTrayWindow(); });
  RECT client{};
  ::GetClientRect(tray, &client);
  POINT centre{client.bottom / 2, client.bottom / 2};
  if (client.bottom <= 0) centre = {8, 8};
  ::ClientToScreen(tray, &centre);
  return centre;
}

}  // namespace

HWND visibleTrayWindow() { return findTopWindowOfClass(kTrayWindowClass); }

void waitTrayShown(bool shown, double seconds) {
  waitFor(shown ? "the tray window to show an icon" : "the tray window to hide (no icon left)",
          [&] { return (visibleTrayWindow() != nullptr) == shown; }, seconds);
}

void postTrayCallback(HWND notifier, std::uint32_t mouseMessage) {
  if (!::PostMessageW(notifier, WM_MOUSEMOVE, 1, static_cast<LPARAM>(mouseMessage)))
    fail(lastError("PostMessage(tray callback)"));
}

void trayDoubleClick() {
  const POINT p = firstIconCentre();
  xMouseClick(p.x, p.y, 1, 2);
}

void trayRightClick() {
  const POINT p = firstIconCentre();
  xMouseClick(p.x, p.y, 3, 1);
}

}  // namespace quelby::e2e
