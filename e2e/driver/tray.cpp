#include "driver/tray.h"

#include <set>

#include "driver/failure.h"
#include "driver/pixels.h"
#include "driver/unix_tools.h"
#include "driver/wait.h"
#include "driver/window_finder.h"

namespace quelby::e2e {

namespace {

// The tray window lays its icons out in a row of squares as high as its
// client area: the row's place on the screen, a square's side and the row's
// length.
struct IconRow {
  POINT origin{0, 0};
  int side = 0;
  int length = 0;
};

IconRow iconRow() {
  HWND tray = waitFor("the tray window to be visible", [] { return visibleTrayWindow(); });
  RECT client{};
  ::GetClientRect(tray, &client);
  IconRow row;
  row.side = client.bottom;
  row.length = client.right;
  ::ClientToScreen(tray, &row.origin);
  return row;
}

// The centre of the first icon.
POINT firstIconCentre() {
  const IconRow row = iconRow();
  const int half = row.side > 0 ? row.side / 2 : 8;
  return {row.origin.x + half, row.origin.y + half};
}

}  // namespace

HWND visibleTrayWindow() { return findTopWindowOfClass(kTrayWindowClass); }

void waitTrayShown(bool shown, double seconds) {
  // The tray window shows at the first add and draws the icon a moment later.
  waitFor(shown ? "the tray window to show an icon" : "the tray window to hide (no icon left)",
          [&] { return shown ? visibleTrayWindow() != nullptr && trayIconCount() > 0 : visibleTrayWindow() == nullptr; },
          seconds);
}

int trayIconCount() {
  const IconRow row = iconRow();
  int icons = 0;
  for (int x = 0; row.side > 0 && x + row.side <= row.length; x += row.side) {
    const std::vector<std::uint32_t> square = screenPixels(row.origin.x + x, row.origin.y, row.side, row.side);
    const std::set<std::uint32_t> colours(square.begin(), square.end());
    if (colours.size() > 2) ++icons;
  }
  return icons;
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

namespace quelby::e2e {

HWND openPopupMenu(std::uint32_t pid) { return findTopWindowOfClass("#32768", pid); }

HWND waitPopupMenu(std::uint32_t pid, double seconds) {
  return waitFor("the pop-up menu to open", [&] { return openPopupMenu(pid); }, seconds);
}

void clickPopupItem(HWND menu, int position, const std::vector<bool>& isSeparator) {
  // The menu's window holds a frame, then the items top to bottom. Normal
  // items share the height left after the separators, which are about a
  // third as high; only the middle of the wanted item is needed.
  RECT rect = windowRect(menu);
  RECT client{};
  ::GetClientRect(menu, &client);
  const int frame = ((rect.bottom - rect.top) - client.bottom) / 2;
  int separators = 0;
  for (bool s : isSeparator) separators += s ? 1 : 0;
  const int items = static_cast<int>(isSeparator.size()) - separators;
  // Height units: an item 3, a separator 1.
  const double unit = static_cast<double>(client.bottom) / (items * 3 + separators);
  double top = 0;
  for (int i = 0; i < position; ++i) top += isSeparator[static_cast<std::size_t>(i)] ? unit : 3 * unit;
  const double middle = top + (isSeparator[static_cast<std::size_t>(position)] ? unit : 3 * unit) / 2;
  xMouseClick(rect.left + frame + client.right / 2, rect.top + frame + static_cast<int>(middle));
}

}  // namespace quelby::e2e
