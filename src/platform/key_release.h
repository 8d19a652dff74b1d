// When keys that were held down count as let go.
//
// A held key can look up for a moment between two of its repeats (they may
// come as release and press pairs: under Wine's X11 driver, from some
// keyboards and over remote sessions), and a repeat or the release itself
// then still arrives. So a key counts as let go only once every look saw it
// up for longer than the keyboard's repeat interval. A key that is up at the
// first look has been up for no time yet: its time up starts there.
//
// The one wait of the typist, the hand-back after a pop-up and the looks of
// each platform all use this rule; each runs its own loop between looks.
#pragma once

#include <map>
#include <vector>

#include "platform/keyboard.h"

namespace quelby {

// Virtual keys 1 to 7 are the mouse buttons (and Ctrl+Break), which cannot
// reach a window as keys; the keyboard's keys run from 8 (Backspace) to 254.
inline constexpr int kFirstKeyboardKey = 0x08;
inline constexpr int kLastKeyboardKey = 0xFE;

// Every key of the keyboard, mouse buttons left out.
std::vector<int> everyKeyboardKey();

class KeyRelease {
 public:
  KeyRelease(Keyboard& keyboard, std::vector<int> keys) : keyboard_(keyboard), keys_(std::move(keys)) {}

  // One look at the keys, at `now` (seconds on any one clock): true while
  // one of them is down, or has not yet been up by every look since it was
  // last seen down (or since the first look) for longer than the interval.
  bool anyHeld(double now);

 private:
  Keyboard& keyboard_;
  std::vector<int> keys_;
  // Per key: since when every look saw it up (no entry: seen down last, or
  // not looked at yet).
  std::map<int, double> upSince_;
};

}  // namespace quelby
