// The simulated platform itself: the code page, the window walk, the clock.
#include <gtest/gtest.h>

#include "platform/sim/sim_platform.h"

using namespace quelby;
using namespace quelby::sim;

TEST(SimCodePage, RoundTripsWhatWindows1252Holds) {
  SimCodePage cp;
  struct Case {
    const char* utf8;
    const char* ansi;
  } cases[] = {{"plain", "plain"},
               {"caf\xC3\xA9", "caf\xE9"},
               {"\xE2\x82\xAC 5", "\x80 5"},
               {"\xE6\x97\xA5\xE6\x9C\xAC", "??"},  // CJK: not in the code page
               {"\xF0\x9F\x98\x80", "?"}};          // a surrogate pair's character
  for (const auto& c : cases) {
    EXPECT_EQ(cp.toAnsi(c.utf8), c.ansi) << c.utf8;
    if (std::string(c.ansi).find('?') == std::string::npos) {
      EXPECT_EQ(cp.fromAnsi(c.ansi), c.utf8);
    }
  }
}

TEST(SimDesktop, WalksTheStackTopDownAndStopsAtTheEnd) {
  SimPlatform sim;
  const Handle bottom = sim.ui.addForeign("Bottom");
  const Handle top = sim.ui.addForeign("Top");
  Desktop& d = sim.desktop;
  EXPECT_EQ(d.getWindow(bottom, kGwHwndFirst), top);
  EXPECT_EQ(d.getWindow(top, kGwHwndNext), bottom);
  EXPECT_EQ(d.getWindow(bottom, kGwHwndNext), 0u);
  char buf[16];
  EXPECT_EQ(d.getWindowTextA(top, buf, sizeof buf), 3);
  EXPECT_STREQ(buf, "Top");
  sim.ui.removeWindow(top);
  EXPECT_EQ(d.getWindowTextA(top, buf, sizeof buf), 0);
  EXPECT_EQ(d.getWindow(top, kGwHwndNext), 0u);
}

TEST(SimLoop, TimersTickOnTheVirtualClockAndInsideNestedWaits) {
  SimLoop loop;
  int ticks = 0;
  auto timer = loop.createTimer(300, true, [&] { ++ticks; });
  loop.runFor(1.0);
  EXPECT_EQ(ticks, 3);
  loop.answer(kIdYes, 0.65);
  MessageBoxRequest q;
  q.buttons = MsgButtons::YesNo;
  EXPECT_EQ(loop.messageBox(q), kIdYes);
  EXPECT_EQ(ticks, 5);  // 1.2 and 1.5 tick while the box is open
  timer->setEnabled(true);  // a fresh period from now (1.65)
  loop.runFor(0.29);
  EXPECT_EQ(ticks, 5);
  loop.runFor(0.02);
  EXPECT_EQ(ticks, 6);
}

namespace {

TEST(SimForms, AFormsFirstStepSeesItsWindowAndTheControlsMadeFirstOnly) {
  SimPlatform sim;
  FormLayout layout;
  layout.name = "frmTwoSteps";
  layout.controls.push_back(makeControl("lblLater", ControlKind::Label, 0, 0, 600, 300, "later"));
  ControlLayout sink = makeControl("picSink", ControlKind::Picture, 0, 400, 600, 300);
  sink.madeFirst = true;
  layout.controls.push_back(sink);
  int steps = 0;
  Form form(layout, sim.ui, sim.loop, [&](Form& made) {
    ++steps;
    EXPECT_NE(made.handle(), 0u);
    EXPECT_NE(made.controlHandle("picSink"), 0u);
    EXPECT_EQ(made.controlHandle("lblLater"), 0u);
  });
  EXPECT_EQ(steps, 1);
  EXPECT_NE(form.controlHandle("lblLater"), 0u);
  EXPECT_NE(form.controlHandle("picSink"), form.controlHandle("lblLater"));
  // Without a first step every control is made at once.
  Form plain(layout, sim.ui, sim.loop);
  EXPECT_NE(plain.controlHandle("lblLater"), 0u);
  EXPECT_NE(plain.controlHandle("picSink"), 0u);
}

}  // namespace

TEST(SimLoop, APauseEndsWhateverTheClockReads) {
  // 0.1 + 0.8 leaves a rest of about 1e-16 s, too small to change the
  // clock's value; the pause must still end.
  SimLoop loop;
  loop.setNow(0.1);
  loop.runNested(0.8);
  const double start = loop.now();
  for (int guard = 0; guard < 1000 && loop.now() - start < 1.0; ++guard) loop.waitEvents(1.0 - (loop.now() - start));
  EXPECT_GE(loop.now() - start, 1.0);
  EXPECT_LT(loop.now() - start, 1.0 + 1e-9);
}
