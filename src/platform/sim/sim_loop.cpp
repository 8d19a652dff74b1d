/*
 * Drives virtual time from event to event instead of sleeping. Timers and scheduled actions
 * compete in dispatchNext, which picks the earliest, moves the clock to it and runs its handler.
 * Waits, message boxes and the top-level loops all go through that method, so handlers may nest
 * further loops on the same clock. Posted tasks are kept apart and run between top-level
 * dispatches.
 */
#include "platform/sim/sim_loop.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace quelby::sim {

struct SimLoop::TimerState {
  int interval = 0;
  bool enabled = false;
  bool alive = true;
  double due = 0;
  // Drawn from the same counter as scheduled actions, so events due at the same time run in the
  // order they were armed.
  long seq = 0;
  std::function<void()> onTick;
};

class SimLoop::SimTimer : public Timer {
 public:
  SimTimer(SimLoop& loop, std::shared_ptr<TimerState> state) : loop_(loop), state_(std::move(state)) {}
  // The loop shares the state, so the owner only marks it dead here; dispatchNext removes it on
  // its next pass.
  ~SimTimer() override { state_->alive = false; }
  void setEnabled(bool on) override {
    state_->enabled = on;
    if (on) {
      // Enabling restarts the period even if the timer was already on: 250 ms enabled at 2.0 is
      // due at 2.25.
      state_->due = loop_.now_ + state_->interval / 1000.0;
      state_->seq = ++loop_.seq_;
    }
  }
  bool enabled() const override { return state_->enabled; }
  void setInterval(int ms) override {
    state_->interval = ms;
    if (state_->enabled) setEnabled(true);
  }
  int interval() const override { return state_->interval; }

 private:
  SimLoop& loop_;
  std::shared_ptr<TimerState> state_;
};

SimLoop::SimLoop() = default;
SimLoop::~SimLoop() = default;

std::unique_ptr<Timer> SimLoop::createTimer(int intervalMs, bool enabled, std::function<void()> onTick) {
  auto state = std::make_shared<TimerState>();
  state->interval = intervalMs;
  state->onTick = std::move(onTick);
  timers_.push_back(state);
  auto timer = std::make_unique<SimTimer>(*this, state);
  if (enabled) timer->setEnabled(true);
  return timer;
}

int SimLoop::liveTimers() const {
  return static_cast<int>(std::count_if(timers_.begin(), timers_.end(), [](auto& t) { return t->alive; }));
}

int SimLoop::enabledTimers() const {
  return static_cast<int>(
      std::count_if(timers_.begin(), timers_.end(), [](auto& t) { return t->alive && t->enabled; }));
}

bool SimLoop::dispatchNext(double limit) {
  // Drop timers whose owner has gone.
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](auto& t) { return !t->alive; }), timers_.end());

  double best = std::numeric_limits<double>::infinity();
  long bestSeq = 0;
  std::shared_ptr<TimerState> timer;
  std::size_t scheduledIndex = scheduled_.size();
  for (std::size_t i = 0; i < scheduled_.size(); ++i) {
    const auto& s = scheduled_[i];
    if (s.t < best || (s.t == best && s.seq < bestSeq)) {
      best = s.t;
      bestSeq = s.seq;
      scheduledIndex = i;
    }
  }
  for (auto& t : timers_) {
    // An enabled timer with a zero or negative interval does not tick.
    if (!t->enabled || t->interval <= 0) continue;
    if (t->due < best || (t->due == best && t->seq < bestSeq)) {
      best = t->due;
      bestSeq = t->seq;
      timer = t;
    }
  }
  if (best > limit) return false;
  // An event can be overdue when a nested loop has moved the clock past it; it then runs at the
  // current time, and the clock does not go back.
  if (best > now_) now_ = best;
  ++depth_;
  if (timer) {
    // The next period starts now; a handler that re-enables the timer starts a fresh one.
    timer->due = now_ + timer->interval / 1000.0;
    timer->seq = ++seq_;
    // The handler may destroy its own timer and a nested loop may drop it from the list, so this
    // reference keeps the running function alive.
    auto keep = timer;
    keep->onTick();
  } else {
    // Taken out of the list before it runs, because the action may schedule more or run a nested
    // loop, which would move the elements or run it a second time.
    auto action = std::move(scheduled_[scheduledIndex].action);
    scheduled_.erase(scheduled_.begin() + static_cast<std::ptrdiff_t>(scheduledIndex));
    action();
  }
  --depth_;
  return true;
}

void SimLoop::runPosts() {
  // Nothing is taken while a handler is running, so tasks wait until control is back at the top
  // level.
  while (depth_ == 0 && !posts_.empty()) {
    auto task = std::move(posts_.front());
    posts_.pop_front();
    task();
  }
}

// The cap on dispatches ends the loop even if each handler schedules another event for the current
// time.
void SimLoop::doEvents() {
  ++waitCalls_;
  // Everything due now; events that handlers schedule for now run too.
  for (int guard = 0; guard < 100000 && dispatchNext(now_); ++guard) {
  }
}

void SimLoop::waitEvents(double seconds) {
  ++waitCalls_;
  double until = now_ + std::max(0.0, seconds);
  // A wait for a rest too small to change the clock's value still moves it
  // on, as a real wait always lets some time pass: a caller waiting for a
  // time would otherwise wait forever.
  if (seconds > 0 && until <= now_) until = std::nextafter(now_, std::numeric_limits<double>::infinity());
  // The wait ends at the first event: waiting from 1.0 for one second with an event at 1.2 leaves
  // the clock at 1.2, unless the handler moves it on.
  if (!dispatchNext(until)) now_ = until;
  doEvents();
}

void SimLoop::runNested(double seconds) {
  const double until = now_ + std::max(0.0, seconds);
  while (dispatchNext(until)) {
  }
  // A handler's own nested loop may have gone beyond the end time, so the later of the two is
  // kept.
  now_ = std::max(now_, until);
}

int SimLoop::messageBox(const MessageBoxRequest& request) {
  MessageBoxRecord record;
  record.request = request;
  record.shownAt = now_;
  BoxAnswer answer;
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  } else if (request.buttons == MsgButtons::YesNo) {
    answer.result = request.defaultButton == 2 ? kIdNo : kIdYes;
  }
  // An index is kept rather than a reference, since a box opened during the nested loop can make
  // the vector reallocate.
  const std::size_t slot = boxes_.size();
  boxes_.push_back(record);
  runNested(answer.seconds);
  boxes_[slot].answer = answer.result;
  return answer.result;
}

void SimLoop::run() {
  quit_ = false;
  while (!quit_) {
    runPosts();
    if (!dispatchNext(std::numeric_limits<double>::infinity()))
      throw std::logic_error("simulated loop: nothing left to happen and no quit");
  }
  runPosts();
}

void SimLoop::runFor(double seconds) {
  const double until = now_ + seconds;
  runPosts();
  while (!quit_ && dispatchNext(until)) runPosts();
  if (now_ < until) now_ = until;
  runPosts();
}

void SimLoop::at(double t, std::function<void()> action) {
  scheduled_.push_back({t, ++seq_, std::move(action)});
}

void SimLoop::post(std::function<void()> task) { posts_.push_back(std::move(task)); }

}  // namespace quelby::sim
