/*
 * Answers window queries and changes from the simulated Ui's window list, which holds all window
 * state. Each call looks its handle up afresh, and an unknown handle mostly yields zero or false.
 * Titles pass through the code page, so callers see ANSI bytes, and positions arrive in pixels but
 * are stored in twips. Call counters, a hook and failure switches let a caller observe and steer
 * the calls.
 */
#include "platform/sim/sim_desktop.h"

#include <algorithm>
#include <cstring>

namespace quelby::sim {

Handle SimDesktop::getWindow(Handle window, unsigned command) {
  ++getWindowCalls;
  const auto& list = ui_.windows();
  if (command == kGwHwndFirst) {
    // The highest window at the window's own level: topmost windows form their own band.
    const SimWindow* self = ui_.find(window);
    // An unknown window counts as not topmost, so the search then starts in the ordinary band.
    const bool topMost = self && self->topMost;
    for (auto& w : list)
      if (w.topMost == topMost) return w.handle;
    // Reached when no window shares the level; the front window stands in, or 0 for an empty list.
    return list.empty() ? 0 : list.front().handle;
  }
  if (command == kGwHwndNext) return ui_.below(window);
  return 0;
}

std::int32_t SimDesktop::getWindowLongA(Handle window, int index) {
  const SimWindow* w = ui_.find(window);
  if (!w || index != kGwlStyle) return 0;
  return static_cast<std::int32_t>(w->style);
}

int SimDesktop::getWindowTextLengthA(Handle window) {
  const SimWindow* w = ui_.find(window);
  // Counts ANSI bytes without the NUL: an "é" is two bytes in UTF-8 but one here.
  return w ? static_cast<int>(codePage_.toAnsi(w->title).size()) : 0;
}

int SimDesktop::getWindowTextA(Handle window, char* buffer, int size) {
  ++titleReads;
  // Runs before the lookup, so a hook that retitles or removes the window affects this very read.
  if (beforeTitleRead) beforeTitleRead(window);
  const SimWindow* w = ui_.find(window);
  if (!w || size <= 0) return 0;
  const std::string ansi = codePage_.toAnsi(w->title);
  // Leaves room for the NUL: with size 5, "Quelby" is cut to "Quel" and 4 is returned.
  const int n = std::min(static_cast<int>(ansi.size()), size - 1);
  std::memcpy(buffer, ansi.data(), static_cast<std::size_t>(n));
  buffer[n] = '\0';
  return n;
}

bool SimDesktop::setWindowPos(Handle window, Handle insertAfter, int x, int y, int cx, int cy, unsigned flags) {
  ++setWindowPosCalls;
  SimWindow* w = ui_.find(window);
  if (!w) return false;
  // Factors from pixels to twips: at 15 twips per pixel, x = 10 is stored as 150.
  const int tx = ui_.screen().tppX, ty = ui_.screen().tppY;
  if (!(flags & kSwpNoMove)) {
    w->rect.left = x * tx;
    w->rect.top = y * ty;
  }
  if (!(flags & kSwpNoSize)) {
    w->rect.width = cx * tx;
    w->rect.height = cy * ty;
  }
  // The level is set before raising. Any other insertAfter value leaves both level and stacking
  // order alone.
  if (insertAfter == kHwndTopMost) {
    w->topMost = true;
    ui_.raise(window);
  } else if (insertAfter == kHwndNoTopMost) {
    w->topMost = false;
    ui_.raise(window);
  }
  // Without SWP_NOACTIVATE the window is activated, as on Windows.
  if (!(flags & kSwpNoActivate) && w->visible() && !w->minimized()) ui_.activate(window);
  return true;
}

bool SimDesktop::setForegroundWindow(Handle window) {
  const SimWindow* w = ui_.find(window);
  if (!w || !w->visible()) return false;
  ui_.activate(window);
  return true;
}

bool SimDesktop::hasKeyboardFocus(Handle window) {
  const SimWindow* w = ui_.find(window);
  // Being active is not enough: a hidden or minimized window does not count as having the
  // keyboard.
  return w && ui_.active() == window && w->visible() && !w->minimized();
}

bool SimDesktop::isOwnWindow(Handle window) {
  const SimWindow* w = ui_.find(window);
  return w && !w->foreign;
}

bool SimDesktop::isWindowVisible(Handle window) {
  const SimWindow* w = ui_.find(window);
  return w && w->visible();
}

bool SimDesktop::isWindowEnabled(Handle window) {
  const SimWindow* w = ui_.find(window);
  return w && !(w->style & kWsDisabledStyle);
}

bool SimDesktop::isShellWindow(Handle window) {
  const SimWindow* w = ui_.find(window);
  return w && w->shell;
}

bool SimDesktop::restoreWindow(Handle window) {
  SimWindow* w = ui_.find(window);
  if (!w || restoreFails) return false;
  // Clears only the minimize bit; the window is neither raised nor activated.
  w->style &= ~kWsMinimizeStyle;
  return true;
}

// A nonzero focusElsewhere replaces the answer for every window; otherwise the window itself is
// returned, without a lookup.
Handle SimDesktop::focusTopLevel(Handle window) { return focusElsewhere != 0 ? focusElsewhere : window; }

}  // namespace quelby::sim
