// The Linux loop on GLib's main context (no display needed): timers, the
// posted tasks' order, waiting without spinning, and the end of the loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux/linux_loop.h"

using namespace quelby;

TEST(LinuxLoop, TimersTickAtTheirIntervalAndARestartBeginsAFreshPeriod) {
  LinuxLoop loop;
  int ticks = 0;
  auto timer = loop.createTimer(30, true, [&] { ++ticks; });
  const double start = loop.now();
  while (loop.now() - start < 0.2) loop.waitEvents(0.05);
  EXPECT_GE(ticks, 3);
  EXPECT_LE(ticks, 7);
  // Restarting just before a tick was due postpones it by a whole period.
  timer->setEnabled(false);
  ticks = 0;
  timer->setInterval(400);
  timer->setEnabled(true);
  const double restarted = loop.now();
  while (loop.now() - restarted < 0.25) loop.waitEvents(0.01);
  timer->setEnabled(true);
  const double again = loop.now();
  while (loop.now() - again < 0.25) loop.waitEvents(0.01);
  EXPECT_EQ(ticks, 0);
  // An interval of 0 never ticks; a disabled timer neither.
  auto never = loop.createTimer(0, true, [&] { ++ticks; });
  timer->setEnabled(false);
  loop.waitEvents(0.15);
  EXPECT_EQ(ticks, 0);
  EXPECT_FALSE(timer->enabled());
  EXPECT_EQ(timer->interval(), 400);
}

TEST(LinuxLoop, ATickMayDeleteItsOwnTimer) {
  LinuxLoop loop;
  std::unique_ptr<Timer> timer;
  int ticks = 0;
  timer = loop.createTimer(10, true, [&] {
    ++ticks;
    timer.reset();
  });
  loop.waitEvents(0.1);
  loop.waitEvents(0.05);
  EXPECT_EQ(ticks, 1);
}

TEST(LinuxLoop, PostedTasksRunFromTheTopLevelLoopAfterTheHandlersInOrder) {
  LinuxLoop loop;
  std::vector<std::string> log;
  std::unique_ptr<Timer> timer;
  timer = loop.createTimer(10, true, [&] {
    timer->setEnabled(false);
    loop.post([&] { log.push_back("first"); });
    loop.post([&] { log.push_back("second"); });
    // A nested wait inside a handler runs no posted task.
    loop.doEvents();
    loop.waitEvents(0.02);
    log.push_back("handler done");
  });
  loop.post([&] {
    log.push_back("before");
  });
  auto end = loop.createTimer(200, true, [&] { loop.quit(); });
  loop.run();
  EXPECT_EQ(log, (std::vector<std::string>{"before", "handler done", "first", "second"}));
}

TEST(LinuxLoop, WaitingWithNothingPendingTakesTheTimeAskedAndQuitEndsTheLoop) {
  LinuxLoop loop;
  loop.doEvents();
  const double start = loop.now();
  loop.waitEvents(0.12);
  const double waited = loop.now() - start;
  EXPECT_GE(waited, 0.11);
  EXPECT_LT(waited, 2.0);
  // A tick that comes first ends the wait.
  int ticks = 0;
  auto soon = loop.createTimer(10, true, [&] { ++ticks; });
  const double before = loop.now();
  loop.waitEvents(5);
  EXPECT_EQ(ticks, 1);
  EXPECT_LT(loop.now() - before, 2.0);
  soon.reset();
  // quit() from a handler ends run() after that handler.
  auto timer = loop.createTimer(20, true, [&] { loop.quit(); });
  loop.run();
  EXPECT_TRUE(loop.quitting());
}
