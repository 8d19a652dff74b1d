// The simulated loop: a virtual clock, timers, scheduled user actions and
// scripted answers for message boxes. Blocking calls run nested loops on the
// virtual clock, so a timer can tick while a question is open and a click
// scheduled for a pause runs inside it.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/loop.h"

namespace quelby::sim {

struct MessageBoxRecord {
  MessageBoxRequest request;
  double shownAt = 0;
  int answer = 0;
};

// How a scripted message box is answered: after `seconds` of virtual time
// (during which the nested loop runs), with `result`.
struct BoxAnswer {
  int result = kIdOk;
  double seconds = 0;
};

class SimLoop : public Loop {
 public:
  SimLoop();
  ~SimLoop() override;

  // Loop
  std::unique_ptr<Timer> createTimer(int intervalMs, bool enabled, std::function<void()> onTick) override;
  void doEvents() override;
  void waitEvents(double seconds) override;
  double now() override { return now_; }
  int messageBox(const MessageBoxRequest& request) override;
  void run() override;
  void quit() override { quit_ = true; }
  void post(std::function<void()> task) override;

  // Test controls.
  void setNow(double seconds) { now_ = seconds; }
  // Runs the top-level loop for `seconds` of virtual time (or until quit).
  void runFor(double seconds);
  // Runs `action` at virtual time `t` from whichever loop is running then.
  void at(double t, std::function<void()> action);
  void after(double seconds, std::function<void()> action) { at(now_ + seconds, std::move(action)); }
  // The next message boxes are answered in this order; an unscripted box is
  // answered at once with its default button.
  void answer(int result, double afterSeconds = 0) { answers_.push_back({result, afterSeconds}); }
  const std::vector<MessageBoxRecord>& boxes() const { return boxes_; }
  void clearBoxes() { boxes_.clear(); }
  // Runs the nested loop for `seconds` (used by blocking simulated calls).
  void runNested(double seconds);

  bool quitRequested() const { return quit_; }
  int depth() const { return depth_; }
  int liveTimers() const;
  int enabledTimers() const;
  std::size_t pendingPosts() const { return posts_.size(); }
  // Calls processed by doEvents and waitEvents, and the virtual time they spent waiting.
  int waitCalls() const { return waitCalls_; }

 private:
  struct TimerState;
  class SimTimer;
  struct Scheduled {
    double t;
    long seq;
    std::function<void()> action;
  };

  // Dispatches the earliest event due at or before `limit`; false if none.
  bool dispatchNext(double limit);
  void runPosts();

  double now_ = 0;
  long seq_ = 0;
  bool quit_ = false;
  int depth_ = 0;
  int waitCalls_ = 0;
  std::vector<std::shared_ptr<TimerState>> timers_;
  std::vector<Scheduled> scheduled_;
  std::deque<std::function<void()>> posts_;
  std::deque<BoxAnswer> answers_;
  std::vector<MessageBoxRecord> boxes_;
};

}  // namespace quelby::sim
