// The loop on Linux: GLib's main context (the one GTK uses) for timers,
// pending events and nested waits, and GTK message dialogs for the modal
// message boxes.
#pragma once

#include <deque>
#include <functional>
#include <memory>

#include "platform/loop.h"

namespace quelby {

class LinuxLoop : public Loop {
 public:
  LinuxLoop();
  ~LinuxLoop() override;
  LinuxLoop(const LinuxLoop&) = delete;
  LinuxLoop& operator=(const LinuxLoop&) = delete;

  std::unique_ptr<Timer> createTimer(int intervalMs, bool enabled, std::function<void()> onTick) override;
  void doEvents() override;
  void waitEvents(double seconds) override;
  double now() override;
  int messageBox(const MessageBoxRequest& request) override;
  void run() override;
  void quit() override;
  void post(std::function<void()> task) override;

  // True while run() has not been asked to end.
  bool quitting() const { return quitting_; }

 private:
  void runPosts();
  static int wake(void* self);

  std::deque<std::function<void()>> posts_;
  unsigned wakeSource_ = 0;
  bool quitting_ = false;
  bool running_ = false;
};

}  // namespace quelby
