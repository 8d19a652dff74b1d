#include "ui/user_window_tracker.h"

#include "platform/desktop.h"
#include "platform/loop.h"

namespace quelby {

UserWindowTracker::UserWindowTracker(Loop& loop, Desktop& desktop) : loop_(loop), desktop_(desktop) {}
UserWindowTracker::~UserWindowTracker() = default;

void UserWindowTracker::start() {
  look();
  if (!timer_) timer_ = loop_.createTimer(kUserWindowLookMs, true, [this] { look(); });
}

void UserWindowTracker::look() {
  const Handle active = desktop_.foregroundWindow();
  if (active == 0 || desktop_.isOwnWindow(active) || desktop_.isShellWindow(active)) return;
  lastSeen_ = active;
}

Handle UserWindowTracker::target() {
  look();
  const Handle window = lastSeen_;
  if (window == 0 || !desktop_.isWindow(window) || !desktop_.isWindowVisible(window) ||
      !desktop_.isWindowEnabled(window))
    return 0;
  return window;
}

}  // namespace quelby
