#include "platform/sim/sim_desktop.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/utf8.h"

namespace quelby::sim {

namespace {

// Windows-1252 bytes 0x80..0x9F; 0 marks the five unassigned codes.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

std::string SimCodePage::toAnsi(std::string_view utf8) const {
  std::string out;
  out.reserve(utf8.size());
  for (const char32_t c : utf8ToCodePoints(utf8)) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out += static_cast<char>(c);
      continue;
    }
    // The five codes Windows-1252 leaves unassigned travel as the C1 control
    // of the same value, both ways, as on Windows.
    if (c >= 0x80 && c <= 0x9F && kHigh[c - 0x80] == 0) {
      out += static_cast<char>(c);
      continue;
    }
    auto it = std::find(kHigh.begin(), kHigh.end(), c);
    out += (c != 0 && it != kHigh.end()) ? static_cast<char>(0x80 + (it - kHigh.begin())) : '?';
  }
  return out;
}

std::string SimCodePage::fromAnsi(std::string_view ansi) const {
  std::u32string text;
  text.reserve(ansi.size());
  for (char ch : ansi) {
    const auto b = static_cast<unsigned char>(ch);
    // Unassigned codes map to the C1 control of the same value.
    text += (b >= 0x80 && b <= 0x9F && kHigh[b - 0x80]) ? kHigh[b - 0x80] : static_cast<char32_t>(b);
  }
  return codePointsToUtf8(text);
}

Handle SimDesktop::getWindow(Handle window, unsigned command) {
  ++getWindowCalls;
  const auto& list = desktop_.windows();
  if (command == kGwHwndFirst) {
    // The highest window at the window's own level: topmost windows form their own band.
    const SimWindow* self = desktop_.find(window);
    const bool topMost = self && self->topMost;
    for (auto& w : list)
      if (w.topMost == topMost) return w.handle;
    return list.empty() ? 0 : list.front().handle;
  }
  if (command == kGwHwndNext) return desktop_.below(window);
  return 0;
}

std::int32_t SimDesktop::getWindowLongA(Handle window, int index) {
  const SimWindow* w = desktop_.find(window);
  if (!w || index != kGwlStyle) return 0;
  return static_cast<std::int32_t>(w->style);
}

int SimDesktop::getWindowTextLengthA(Handle window) {
  const SimWindow* w = desktop_.find(window);
  return w ? static_cast<int>(codePage_.toAnsi(w->title).size()) : 0;
}

int SimDesktop::getWindowTextA(Handle window, char* buffer, int size) {
  ++titleReads;
  if (beforeTitleRead) beforeTitleRead(window);
  const SimWindow* w = desktop_.find(window);
  if (!w || size <= 0) return 0;
  const std::string ansi = codePage_.toAnsi(w->title);
  const int n = std::min(static_cast<int>(ansi.size()), size - 1);
  std::memcpy(buffer, ansi.data(), static_cast<std::size_t>(n));
  buffer[n] = '\0';
  return n;
}

bool SimDesktop::setWindowPos(Handle window, Handle insertAfter, int x, int y, int cx, int cy, unsigned flags) {
  ++setWindowPosCalls;
  SimWindow* w = desktop_.find(window);
  if (!w) return false;
  const int tx = desktop_.screen().tppX, ty = desktop_.screen().tppY;
  if (!(flags & kSwpNoMove)) {
    w->rect.left = x * tx;
    w->rect.top = y * ty;
  }
  if (!(flags & kSwpNoSize)) {
    w->rect.width = cx * tx;
    w->rect.height = cy * ty;
  }
  if (insertAfter == kHwndTopMost) {
    w->topMost = true;
    desktop_.raise(window);
  } else if (insertAfter == kHwndNoTopMost) {
    w->topMost = false;
    desktop_.raise(window);
  }
  // Without SWP_NOACTIVATE the window is activated, as on Windows.
  if (!(flags & kSwpNoActivate) && w->visible() && !w->minimized()) desktop_.activate(window);
  return true;
}

bool SimDesktop::setForegroundWindow(Handle window) {
  const SimWindow* w = desktop_.find(window);
  if (!w || !w->visible()) return false;
  desktop_.activate(window);
  return true;
}

bool SimDesktop::hasKeyboardFocus(Handle window) {
  const SimWindow* w = desktop_.find(window);
  return w && desktop_.active() == window && w->visible() && !w->minimized();
}

bool SimDesktop::isOwnWindow(Handle window) {
  const SimWindow* w = desktop_.find(window);
  return w && !w->foreign;
}

bool SimDesktop::isWindowVisible(Handle window) {
  const SimWindow* w = desktop_.find(window);
  return w && w->visible();
}

bool SimDesktop::isWindowEnabled(Handle window) {
  const SimWindow* w = desktop_.find(window);
  return w && !(w->style & kWsDisabledStyle);
}

bool SimDesktop::isShellWindow(Handle window) {
  const SimWindow* w = desktop_.find(window);
  return w && w->shell;
}

bool SimDesktop::restoreWindow(Handle window) {
  SimWindow* w = desktop_.find(window);
  if (!w || restoreFails) return false;
  w->style &= ~kWsMinimizeStyle;
  return true;
}

Handle SimDesktop::focusTopLevel(Handle window) { return focusElsewhere != 0 ? focusElsewhere : window; }

}  // namespace quelby::sim
