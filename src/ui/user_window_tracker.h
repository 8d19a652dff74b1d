// UserWindowTracker: the window the user came from.
//
// It keeps track of the last top-level window of another program that had
// the activation, leaving out the shell's windows (the desktop, the taskbar
// and its notification area): when the user turns to one of the program's
// windows, through the tray icon or not, that is the window they were working
// in. Where the system names the window that lost the activation to one of
// the program's windows, that window is taken as it is. It looks at the
// foreground window when the system tells of a change,
// when the pointer moves over one of the program's windows (the user's window
// is still active then, a moment before the click), every 100 ms while the
// user is at work, since neither Wine nor every system tells of foreground
// changes, and once more whenever it is asked. A window that had the
// activation only between two looks (a pop-up that gave it back) is so
// replaced by the user's window before the user's click.
//
// While nobody has touched the keyboard or the mouse for a few seconds, it
// looks every two seconds: then only programs themselves move the
// activation, and ten looks a second would be nearly all the processor time
// the program takes while it waits. The first look after the user's input
// comes back returns to 100 ms. (Where the system tells of foreground
// changes, as Windows does, every change is seen at either pace.)
#pragma once

#include <memory>

#include "platform/types.h"

namespace quelby {

class Desktop;
class Loop;
class Timer;

inline constexpr int kUserWindowLookMs = 100;
// The look while the user is away, and how long after the last input the
// user counts as away.
inline constexpr int kAwayUserWindowLookMs = 2000;
inline constexpr double kUserAwaySeconds = 3.0;

// True for a window that counts as the user's: another program's top-level
// window, not one of the shell's.
bool isUsersWindow(Desktop& desktop, Handle window);
// True for a window keys may be typed into: the user's, and it still
// exists, is visible and is enabled.
bool canReceiveKeys(Desktop& desktop, Handle window);

class UserWindowTracker {
 public:
  UserWindowTracker(Loop& loop, Desktop& desktop);
  ~UserWindowTracker();
  UserWindowTracker(const UserWindowTracker&) = delete;
  UserWindowTracker& operator=(const UserWindowTracker&) = delete;

  // Takes a first look and keeps looking for as long as the tracker lives.
  void start();
  // One look at the foreground window now.
  void look();
  // The last window seen active that counts, or 0; it may be gone by now.
  Handle lastSeen() const { return lastSeen_; }
  // After one more look: the last window seen when it can receive keys;
  // otherwise 0.
  Handle target();

 private:
  // The timer's look; about once per look at the away pace also the pace.
  void tick();

  Loop& loop_;
  Desktop& desktop_;
  std::unique_ptr<Timer> timer_;
  Handle lastSeen_ = 0;
  double nextPaceCheck_ = 0;
};

}  // namespace quelby
