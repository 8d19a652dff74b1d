// The user-window tracker's pace: ten looks a second while the user works,
// one every two seconds while nobody touches the keyboard or the mouse, and
// back to ten at the first look after input comes again; and what each pace
// finds.
#include "ui/user_window_tracker.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_platform.h"

namespace quelby {
namespace {

class TrackerTest : public ::testing::Test {
 protected:
  TrackerTest() : tracker(sim.loop, sim.desktop) {}

  // The looks at the foreground window in the next `seconds`.
  int looksDuring(double seconds) {
    const int before = sim.desktop.foregroundReads;
    sim.loop.runFor(seconds);
    return sim.desktop.foregroundReads - before;
  }
  // The user presses a key every half second for `seconds`.
  void userWorksFor(double seconds) {
    const double end = sim.loop.now() + seconds;
    for (double t = sim.loop.now(); t < end; t += 0.5) sim.loop.at(t, [this] { sim.desktop.userInput(); });
    sim.loop.runFor(seconds);
  }

  sim::SimPlatform sim;
  UserWindowTracker tracker;
};

TEST_F(TrackerTest, LooksOftenWhileTheUserWorksAndSeldomWhileTheUserIsAway) {
  sim.desktop.userInput();
  tracker.start();
  userWorksFor(2.0);
  EXPECT_NEAR(looksDuring(1.0), 1000 / kUserWindowLookMs, 1) << "at work";

  // Away: the pace drops within one away look of the user counting as away.
  sim.loop.runFor(kUserAwaySeconds + kAwayUserWindowLookMs / 1000.0);
  EXPECT_NEAR(looksDuring(20.0), 20 * 1000 / kAwayUserWindowLookMs, 1) << "away";

  // Back: within one look at the away pace, looks come ten a second again.
  sim.desktop.userInput();
  sim.loop.runFor(kAwayUserWindowLookMs / 1000.0 + 0.05);
  EXPECT_NEAR(looksDuring(1.0), 1000 / kUserWindowLookMs, 1) << "back at work";
}

// The window each pace finds when one of the program's windows takes the
// activation: while the user works, a window that was active for a moment
// between two of the user's windows; while the user is away, a window a
// program activated by itself and left active for a few seconds.
TEST_F(TrackerTest, EachPaceFindsTheWindowTheUserCameFrom) {
  const Handle first = sim.ui.addForeign("First");
  const Handle brief = sim.ui.addForeign("Brief");
  const Handle opened = sim.ui.addForeign("Opened by a program");
  sim.ui.activate(first);
  sim.desktop.userInput();
  tracker.start();
  userWorksFor(1.0);
  sim.ui.activate(brief);
  sim.desktop.userInput();
  sim.loop.runFor(0.25);
  EXPECT_EQ(tracker.lastSeen(), brief);

  sim.ui.activate(first);
  sim.loop.runFor(kUserAwaySeconds + 2 * kAwayUserWindowLookMs / 1000.0);
  sim.ui.activate(opened);  // no input: a program moved the activation
  sim.loop.runFor(kAwayUserWindowLookMs / 1000.0 + 0.5);
  EXPECT_EQ(tracker.lastSeen(), opened);
}

}  // namespace
}  // namespace quelby
