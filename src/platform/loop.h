// Loop services: timers, processing pending events, modal message boxes and
// the elapsed-time clock. Every blocking call runs a nested loop in both
// implementations, so timers tick and clicks arrive while it waits.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace quelby {

class Timer {
 public:
  virtual ~Timer() = default;
  // Enabling a timer (also one that already runs) starts a fresh period.
  virtual void setEnabled(bool on) = 0;
  virtual bool enabled() const = 0;
  virtual void setInterval(int milliseconds) = 0;
  virtual int interval() const = 0;
};

enum class MsgButtons { Ok, YesNo };

// Message-box results, as the system returns them.
inline constexpr int kIdOk = 1;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

struct MessageBoxRequest {
  std::string text;
  std::string caption;
  MsgButtons buttons = MsgButtons::Ok;
  int defaultButton = 1;  // 1: the first button, 2: the second
  bool warning = false;   // show the warning icon (failures); otherwise no icon
};

class Loop {
 public:
  virtual ~Loop() = default;
  virtual std::unique_ptr<Timer> createTimer(int intervalMs, bool enabled,
                                             std::function<void()> onTick) = 0;
  // Processes every pending event of the process, then returns.
  virtual void doEvents() = 0;
  // Waits until an event is pending or `seconds` have passed, then processes
  // what is pending. Uses no processor while it waits.
  virtual void waitEvents(double seconds) = 0;
  // Elapsed time in seconds from an arbitrary start; never wraps.
  virtual double now() = 0;
  // A modal message box; returns kIdOk, kIdYes or kIdNo.
  virtual int messageBox(const MessageBoxRequest& request) = 0;
  // Runs the top-level loop until quit().
  virtual void run() = 0;
  virtual void quit() = 0;
  // Runs `task` from the top-level loop, after every handler that is running
  // now (including those waiting in nested loops) has returned.
  virtual void post(std::function<void()> task) = 0;
};

}  // namespace quelby
