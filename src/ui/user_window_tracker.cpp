#include "ui/user_window_tracker.h"

#include "platform/desktop.h"
#include "platform/loop.h"

namespace quelby {

bool isUsersWindow(Desktop& desktop, Handle window) {
  return window != 0 && !desktop.isOwnWindow(window) && !desktop.isShellWindow(window);
}

bool canReceiveKeys(Desktop& desktop, Handle window) {
  return window != 0 && desktop.isWindow(window) && isUsersWindow(desktop, window) &&
         desktop.isWindowVisible(window) && desktop.isWindowEnabled(window);
}

UserWindowTracker::UserWindowTracker(Loop& loop, Desktop& desktop) : loop_(loop), desktop_(desktop) {}
UserWindowTracker::~UserWindowTracker() {
  if (timer_) desktop_.watchForeground(nullptr);
}

void UserWindowTracker::start() {
  look();
  if (timer_) return;
  timer_ = loop_.createTimer(kUserWindowLookMs, true, [this] { tick(); });
  desktop_.watchForeground([this](Handle deactivated) {
    // The window that lost the activation to one of the program's is the
    // user's window itself; at that moment the foreground is already ours.
    if (isUsersWindow(desktop_, deactivated))
      lastSeen_ = deactivated;
    else
      look();
  });
}

void UserWindowTracker::look() {
  const Handle active = desktop_.foregroundWindow();
  if (isUsersWindow(desktop_, active)) lastSeen_ = active;
}

void UserWindowTracker::tick() {
  look();
  // The input time is one more call to the system: read about as often as
  // the away pace looks (a little sooner, so that every look at that pace
  // reads it), which is soon enough for a pace that changes after seconds.
  const double now = loop_.now();
  if (now < nextPaceCheck_) return;
  nextPaceCheck_ = now + 0.9 * kAwayUserWindowLookMs / 1000.0;
  const int pace = desktop_.secondsSinceInput() < kUserAwaySeconds ? kUserWindowLookMs : kAwayUserWindowLookMs;
  if (timer_->interval() != pace) timer_->setInterval(pace);
}

Handle UserWindowTracker::target() {
  look();
  return canReceiveKeys(desktop_, lastSeen_) ? lastSeen_ : 0;
}

}  // namespace quelby
