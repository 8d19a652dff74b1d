// The password typer's keystroke sequence on the simulated desktop and clock:
// the pauses, the window the keys go to (the one the user came from), the
// guard before every character, and the wait for keys the user still holds.
#include <gtest/gtest.h>

#include <stdexcept>

#include "password_fixture.h"
#include "platform/keyboard.h"
#include "platform/utf8.h"
#include "ui/user_window_tracker.h"

using namespace quelby;
using namespace quelby::sim;
using quelby::testing::PassTest;
using quelby::testing::Timeline;
using quelby::testing::kLetGoSeconds;

namespace {

// Both ways a platform may treat the minimize: Windows passes the activation
// to the window below, Wine leaves it on the minimized window.
class SequenceTest : public PassTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    sim.ui.passActivationOnMinimize = GetParam();
    PassTest::SetUp();
  }
  Timeline timeline(Handle w = 0) { return sim.keyboard.timeline(w); }
  // For the next case of a table: nothing typed or shown yet, the user half
  // a second in the target, then the password window brought back.
  void startOver() {
    sim.keyboard.clear();
    sim.keyboard.calls = 0;
    sim.loop.clearBoxes();
    sim.ui.activate(target);
    sim.loop.runFor(0.5);
    pass().userRestore();
  }
};

INSTANTIATE_TEST_SUITE_P(Activation, SequenceTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Windows" : "Wine"; });

TEST_P(SequenceTest, TypesTheEntryIntoTheUsersWindowWithOneSecondPauses) {
  seed({{20, "Shop", "carol", "Tab", "Enter", "pa55"}});
  open();
  pass().userClick("cmdNext");
  pass().userClick("cmdNext");
  const double t0 = sim.loop.now();
  pass().userClick("cmdNavi", 3);  // entry 20
  EXPECT_EQ(timeline(target), (Timeline{{t0 + 1, "carol\t"}, {t0 + 2, "pa55"}, {t0 + 3, "\r"}}));
  EXPECT_EQ(sim.keyboard.received(), sim.keyboard.received(target));  // nothing went elsewhere
  EXPECT_EQ(sim.keyboard.calls, 11);                                  // one injection per character and key
  EXPECT_EQ(pass().state(), WindowState::Minimized);
  EXPECT_EQ(sim.ui.active(), target);
  EXPECT_TRUE(sim.loop.boxes().empty());
  EXPECT_FALSE(app.typist().running());
}

TEST_P(SequenceTest, AClickJustBeforeMidnightFinishesLikeAnyOther) {
  seed({{9, "Bank", "dave", "Enter", "Tab", "x"}});
  open();
  pass().userClick("cmdNext");
  sim.loop.setNow(23 * 3600 + 59 * 60 + 59.5);
  const double t0 = sim.loop.now();
  pass().userClick("cmdNavi", 0);  // entry 9
  EXPECT_EQ(timeline(target), (Timeline{{t0 + 1, "dave\r"}, {t0 + 2, "x"}, {t0 + 3, "\t"}}));
  EXPECT_DOUBLE_EQ(sim.loop.now(), t0 + 3);
}

TEST_P(SequenceTest, EmptyPartsAndOtherTerminatorsTypeNothing) {
  seed({{1, "NoName", "", "Tab", "Enter", "pw"},
        {2, "NoPass", "erin", "tab", "Enter", ""},
        {3, "Plain", "frank", "(None)", "Enter ", "Q"}});
  open();
  double t0 = sim.loop.now();
  pass().userClick("cmdNavi", 0);
  EXPECT_EQ(timeline(), (Timeline{{t0 + 1, "\t"}, {t0 + 2, "pw"}, {t0 + 3, "\r"}}));
  sim.keyboard.clear();
  pass().userRestore();
  t0 = sim.loop.now();
  pass().userClick("cmdNavi", 1);
  EXPECT_EQ(timeline(), (Timeline{{t0 + 1, "erin"}, {t0 + 3, "\r"}}));
  sim.keyboard.clear();
  pass().userRestore();
  pass().userClick("cmdNavi", 2);  // "Enter " came back trimmed from the file
  EXPECT_EQ(sim.keyboard.received(target), "frankQ\r");
}

TEST_P(SequenceTest, EveryCharacterIsTypedAsItselfInItsOwnInjection) {
  const std::string logIn = "+^%~{}()";
  const std::string password = "{ENTER}~(x \xC3\xA9\xE6\xBC\xA2\xF0\x9F\x98\x80";
  seed({{1, "Odd", logIn, "Tab", "Enter", password}});
  open();
  pass().userClick("cmdNavi", 0);
  EXPECT_EQ(sim.keyboard.received(target), logIn + "\t" + password + "\r");
  // The emoji above U+FFFF is one character, one injection.
  const auto characters = utf8ToCodePoints(logIn + password);
  EXPECT_EQ(sim.keyboard.calls, static_cast<int>(characters.size()) + 2);
  EXPECT_EQ(sim.keyboard.log()[sim.keyboard.log().size() - 2].ch, U'\U0001F600');
}

TEST_P(SequenceTest, ASecondClickInAPauseTypesWholeBeforeTheRest) {
  seed({{1, "First", "one", "Tab", "Enter", "111"}, {2, "Second", "two", "Tab", "Enter", "222"}});
  open();
  const double t0 = sim.loop.now();
  sim.loop.at(t0 + 1.5, [&] {
    pass().userRestore();
    pass().userClick("cmdNavi", 1);
  });
  pass().userClick("cmdNavi", 0);
  EXPECT_EQ(timeline(target), (Timeline{{t0 + 1, "one\t"},
                                        {t0 + 2.5, "two\t"},
                                        {t0 + 3.5, "222"},
                                        {t0 + 4.5, "\r111"},
                                        {t0 + 5.5, "\r"}}));
  EXPECT_EQ(sim.keyboard.received(), sim.keyboard.received(target));
  EXPECT_TRUE(sim.loop.boxes().empty());
}

TEST_P(SequenceTest, AWindowThatComesUpInAPauseReceivesNothing) {
  seed({{1, "Mail", "grace", "Tab", "Enter", "topsecret"}});
  open();
  Handle popup = 0;
  sim.loop.after(1.5, [&] { popup = sim.ui.addForeign("Update available"); });
  pass().userClick("cmdNavi", 0);
  EXPECT_EQ(sim.keyboard.received(target), "grace\t");
  EXPECT_EQ(sim.keyboard.received(popup), "");
  EXPECT_EQ(sim.keyboard.received().find("topsecret"), std::string::npos);
  ASSERT_EQ(sim.loop.boxes().size(), 1u);
  EXPECT_EQ(boxText(0), kActiveWindowChangedMessage);
  EXPECT_EQ(sim.loop.boxes()[0].request.caption, "Quelby");
}

// The foreground moves to another window right after each key in turn (as
// when the user's window hands it on while it handles that key): the keys
// before it arrived, the other window receives nothing, and one message says
// why. A character above U+FFFF counts as one.
TEST_P(SequenceTest, TheGuardStopsBeforeEveryNextCharacter) {
  const std::string password = "12\xF0\x9F\x98\x80" "4";
  seed({{1, "Mail", "abc", "Tab", "Enter", password}});
  const std::u32string keys = utf8ToCodePoints("abc\t" + password + "\r");
  open();
  const Handle other = sim.ui.addForeign("Chat", kWsVisibleStyle | kWsCaptionStyle, false);
  for (std::size_t position = 1; position <= keys.size(); ++position) {
    SCOPED_TRACE("the foreground moves after key " + std::to_string(position));
    startOver();
    sim.keyboard.afterInjection = [&] {
      if (sim.keyboard.calls == static_cast<int>(position)) sim.ui.activate(other);
    };
    pass().userClick("cmdNavi", 0);
    sim.keyboard.afterInjection = nullptr;
    EXPECT_EQ(sim.keyboard.received(target), codePointsToUtf8(keys.substr(0, position)));
    EXPECT_EQ(sim.keyboard.received(other), "");
    if (position < keys.size()) {
      ASSERT_EQ(sim.loop.boxes().size(), 1u);
      EXPECT_EQ(boxText(0), kActiveWindowChangedMessage);
    } else {
      EXPECT_TRUE(sim.loop.boxes().empty());  // the last key was typed: nothing is left to stop
    }
  }
}

TEST_P(SequenceTest, ASequenceGoesOnAfterItsWindowWasClosed) {
  seed({{1, "Mail", "judy", "Tab", "Enter", "pw"}});
  open();
  sim.loop.after(1.5, [&] { pass().userClose(); });
  pass().userClick("cmdNavi", 0);
  EXPECT_FALSE(sim.loaded("PasswordWindow"));
  EXPECT_EQ(sim.keyboard.received(target), "judy\tpw\r");
}

TEST_P(SequenceTest, AFailedInjectionStopsTheSequenceAndSaysWhy) {
  seed({{1, "Mail", "ken", "Tab", "Enter", "pw"}});
  open();
  sim.keyboard.afterInjection = [&] {
    if (sim.keyboard.calls == 4) sim.keyboard.failNext = "Access is denied.";  // after "ken" and the Tab
  };
  pass().userClick("cmdNavi", 0);
  EXPECT_EQ(sim.keyboard.received(), "ken\t");
  ASSERT_EQ(sim.loop.boxes().size(), 1u);
  EXPECT_NE(boxText(0).find("Access is denied."), std::string::npos);
}

// The desktop of a platform where the keyboard focus reaches a window only
// some time after the window became active (Wine: about 10 ms).
class LateFocusDesktop : public SimDesktop {
 public:
  LateFocusDesktop(SimPlatform& sim, double focusAt) : SimDesktop(sim.ui, sim.codePage), sim_(sim), focusAt_(focusAt) {}
  bool hasKeyboardFocus(Handle window) override {
    ++checks;
    return sim_.loop.now() >= focusAt_ && SimDesktop::hasKeyboardFocus(window);
  }
  int checks = 0;

 private:
  SimPlatform& sim_;
  double focusAt_;
};

// Compares a timeline with one whose times count from `t0`, allowing for
// the waits' looks every 10 ms.
void expectTimeline(const Timeline& got, const Timeline& expected, double t0) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].second, expected[i].second) << i;
    EXPECT_NEAR(got[i].first - t0, expected[i].first, 0.011) << i;
  }
}

TEST_F(PassTest, TypingWaitsUntilTheTargetHasTheKeyboardFocus) {
  sim.ui.passActivationOnMinimize = false;
  seed({{1, "Mail", "nora", "Tab", "Enter", "pw"}});
  open();
  const double t0 = sim.loop.now();
  LateFocusDesktop late(sim, t0 + 1.5);
  sim.services.desktop = &late;
  pass().userClick("cmdNavi", 0);
  expectTimeline(sim.keyboard.timeline(target), {{1.5, "nora\t"}, {2.5, "pw"}, {3.5, "\r"}}, t0);
  EXPECT_LE(late.checks, 60);  // it looks about every 10 ms, not in a busy loop
  EXPECT_TRUE(sim.loop.boxes().empty());
}

TEST_F(PassTest, NoKeysWhenTheFocusNeverArrives) {
  seed({{1, "Mail", "olga", "Tab", "Enter", "pw"}});
  open();
  LateFocusDesktop never(sim, 1e9);
  sim.services.desktop = &never;
  const double t0 = sim.loop.now();
  pass().userClick("cmdNavi", 0);
  EXPECT_TRUE(sim.keyboard.log().empty());
  ASSERT_EQ(sim.loop.boxes().size(), 1u);
  EXPECT_EQ(boxText(0), kNoTargetMessage);
  EXPECT_NEAR(sim.loop.boxes()[0].shownAt, t0 + 1 + kFocusWaitSeconds, 0.02);
}

TEST_F(PassTest, WithNoOtherWindowNothingIsTyped) {
  sim.ui.passActivationOnMinimize = false;
  sim.ui.removeWindow(target);
  seed({{1, "Mail", "leo", "Tab", "Enter", "pw"}});
  open();
  pass().userClick("cmdNavi", 0);
  EXPECT_TRUE(sim.keyboard.log().empty());
  ASSERT_EQ(sim.loop.boxes().size(), 1u);
  EXPECT_EQ(boxText(0), kNoTargetMessage);
}

TEST_F(PassTest, PausesWaitOnTheLoopInsteadOfSpinning) {
  seed({{1, "Mail", "mia", "Tab", "Enter", "pw"}});
  open();
  const int before = sim.loop.waitCalls();
  pass().userClick("cmdNavi", 0);
  // One wait per pause and one for each look of the user-window tracker
  // (every 100 ms), each counted with the processing that follows it: no
  // polling of the clock.
  EXPECT_LE(sim.loop.waitCalls() - before, 2 * (3 + 3 * 1000 / kUserWindowLookMs) + 4);
}

// ---------------------------------------------------------------- keys the user holds

// A key the user holds: from `from` to `to` seconds after the click, or,
// with `afterKey`, from the moment that injected key (1 = the first) went
// out, for `to - from` seconds.
struct HeldKey {
  int vk;
  double from, to;
  int afterKey = 0;
};

struct HeldCase {
  const char* name;
  std::vector<HeldKey> keys;
  Timeline typed;  // times from the click
  bool stopped;              // with the held-key message
};

TEST_P(SequenceTest, EachKeyWaitsUntilNoModifierIsHeld) {
  const HeldCase cases[] = {
      {"Ctrl held at the click, let go at 0.5 s", {{kVkControl, 0, 0.5}}, {{1, "vic\t"}, {2, "pw"}, {3, "\r"}}, false},
      {"Shift pressed before the password and let go 0.3 s after it was due",
       {{kVkShift, 1.5, 2.3}},
       {{1, "vic\t"}, {2.3, "pw"}, {3.3, "\r"}},
       false},
      {"Ctrl pressed after the first character for 0.4 s",
       {{kVkControl, 0, 0.4, 1}},
       {{1, "v"}, {1.4, "ic\t"}, {2.4, "pw"}, {3.4, "\r"}},
       false},
      {"Alt held from before the last Enter until past the wait", {{kVkMenu, 2.5, 9}}, {{1, "vic\t"}, {2, "pw"}}, true},
      {"the Windows key held from the click on", {{kVkLWin, 0, 9}}, {}, true},
      {"the right Windows key held through the password", {{kVkRWin, 1.9, 9}}, {{1, "vic\t"}}, true},
  };
  seed({{1, "Mail", "vic", "Tab", "Enter", "pw"}});
  open();
  for (const HeldCase& c : cases) {
    SCOPED_TRACE(c.name);
    startOver();
    const double t0 = sim.loop.now();
    for (const HeldKey& k : c.keys) {
      if (k.afterKey > 0) continue;
      sim.loop.at(t0 + k.to, [&, vk = k.vk] { sim.keyboard.release(vk); });
      if (k.from == 0)
        sim.keyboard.hold(k.vk);
      else
        sim.loop.at(t0 + k.from, [&, vk = k.vk] { sim.keyboard.hold(vk); });
    }
    sim.keyboard.afterInjection = [&] {
      for (const HeldKey& k : c.keys)
        if (k.afterKey == sim.keyboard.calls) {
          sim.keyboard.hold(k.vk);
          sim.loop.after(k.to - k.from, [&, vk = k.vk] { sim.keyboard.release(vk); });
        }
    };
    pass().userClick("cmdNavi", 0);
    sim.keyboard.afterInjection = nullptr;
    expectTimeline(sim.keyboard.timeline(), c.typed, t0);
    if (c.stopped) {
      ASSERT_EQ(sim.loop.boxes().size(), 1u);
      EXPECT_EQ(boxText(0), kKeyHeldMessage);
      // It gives up when the key has been held past the wait.
      const double due = c.typed.empty() ? 1 : c.typed.back().first + 1;
      EXPECT_NEAR(sim.loop.boxes()[0].shownAt - t0, due + kHeldKeyWaitSeconds, 0.011);
    } else {
      EXPECT_TRUE(sim.loop.boxes().empty());
    }
    sim.loop.runFor(10);  // every held key is up again
  }
  // Held from the click on: the window never left the screen for the target.
  EXPECT_EQ(sim.keyboard.received(), sim.keyboard.received(target));
}

struct PressCase {
  const char* name;
  int vk;
  double heldFor;
  Timeline typed;  // times from the press
};

// The entry pressed from the keyboard: while the key is held it repeats,
// and each repeated Enter presses the focused button again (the dialog
// manager's doing) or, in any other window with the activation, types an
// Enter there. The window stays up until the key is let go, so the repeats
// press nothing and the target receives only the sequence.
TEST_P(SequenceTest, TheKeyThatPressedTheEntryIsLetGoBeforeTheTargetGetsTheKeyboard) {
  const PressCase cases[] = {
      {"Enter held for a second",
       kVkReturn,
       1.0,
       {{1 + kLetGoSeconds, "wes\t"}, {2 + kLetGoSeconds, "pw"}, {3 + kLetGoSeconds, "\r"}}},
      {"Enter held for 1.6 s",
       kVkReturn,
       1.6,
       {{1.6 + kLetGoSeconds, "wes\t"}, {2.6 + kLetGoSeconds, "pw"}, {3.6 + kLetGoSeconds, "\r"}}},
      {"Space held for 0.3 s", kVkSpace, 0.3, {{1, "wes\t"}, {2, "pw"}, {3, "\r"}}},
  };
  seed({{1, "Mail", "wes", "Tab", "Enter", "pw"}});
  open();
  for (const PressCase& c : cases) {
    SCOPED_TRACE(c.name);
    startOver();
    const double t0 = sim.loop.now();
    sim.keyboard.hold(c.vk);
    // The system's key repeat: after half a second, every 40 ms.
    std::function<void()> repeat = [&] {
      if (!sim.keyboard.isKeyDown(c.vk)) return;
      if (sim.ui.active() == pass().handle() && pass().state() == WindowState::Normal) {
        if (c.vk == kVkReturn) pass().userClick("cmdNavi", 0);
      } else if (c.vk == kVkReturn) {
        sim.keyboard.userPress(KeyName::Enter);
      }
      sim.loop.after(0.04, repeat);
    };
    sim.loop.at(t0 + 0.5, repeat);
    WindowState whileHeld = WindowState::Minimized;
    sim.loop.at(t0 + c.heldFor - 0.05, [&] { whileHeld = pass().state(); });
    sim.loop.at(t0 + c.heldFor, [&] { sim.keyboard.release(c.vk); });
    pass().userClick("cmdNavi", 0);  // the press
    expectTimeline(sim.keyboard.timeline(), c.typed, t0);
    EXPECT_EQ(sim.keyboard.received(target), "wes\tpw\r");
    EXPECT_EQ(whileHeld, WindowState::Normal);
    EXPECT_EQ(pass().state(), WindowState::Minimized);
    EXPECT_TRUE(sim.loop.boxes().empty());
    EXPECT_FALSE(app.typist().running());
  }
}

struct RepeatPairs {
  const char* name;
  double upFor;     // how long the key looks up between two repeats
  double interval;  // the keyboard's repeat interval
  double letGo;     // from the last release to the first key, as the 10-ms looks see it
};

// A held key whose repeats come as release and press pairs (under Wine, and
// from some keyboards and remote sessions) looks up for a moment between two
// of them: it counts as held until it stayed up for longer than the
// keyboard's repeat interval, so no repeat reaches the target.
TEST_P(SequenceTest, AKeyUpForLessThanTheRepeatIntervalStillCountsAsHeld) {
  const RepeatPairs cases[] = {
      {"up 20 ms between repeats, 50-ms interval", 0.02, 0.05, 0.06},
      {"up 30 ms between repeats, 1/30-s interval", 0.03, 1.0 / 30, kLetGoSeconds},
  };
  seed({{1, "Mail", "wes", "Tab", "Enter", "pw"}});
  open();
  for (const RepeatPairs& c : cases) {
    SCOPED_TRACE(c.name);
    startOver();
    sim.keyboard.repeatInterval = c.interval;
    const double t0 = sim.loop.now();
    sim.keyboard.hold(kVkReturn);
    // From half a second on, every 45 ms: up for a moment, then down again
    // with the repeat, which presses the focused entry or, in the user's
    // window, types an Enter there; let go for good at 1.5 s.
    for (double t = 0.5; t < 1.45; t += 0.045) {
      sim.loop.at(t0 + t, [&] { sim.keyboard.release(kVkReturn); });
      sim.loop.at(t0 + t + c.upFor, [&] {
        sim.keyboard.hold(kVkReturn);
        if (sim.ui.active() == pass().handle() && pass().state() == WindowState::Normal)
          pass().userClick("cmdNavi", 0);
        else
          sim.keyboard.userPress(KeyName::Enter);
      });
    }
    sim.loop.at(t0 + 1.5, [&] { sim.keyboard.release(kVkReturn); });
    pass().userClick("cmdNavi", 0);  // the press
    expectTimeline(sim.keyboard.timeline(),
                   {{1.5 + c.letGo, "wes\t"}, {2.5 + c.letGo, "pw"}, {3.5 + c.letGo, "\r"}}, t0);
    EXPECT_EQ(sim.keyboard.received(target), "wes\tpw\r");
    EXPECT_TRUE(sim.loop.boxes().empty());
  }
  sim.keyboard.repeatInterval = 1.0 / 30;
}

// ---------------------------------------------------------------- the window the user came from

// A desktop with two windows of other programs (A and B, neither active at
// first) and the notification area's window, on which the user goes through
// a history of steps before clicking the entry.
struct UserDesktop {
  explicit UserDesktop(bool passActivationOnMinimize) {
    sim.ui.passActivationOnMinimize = passActivationOnMinimize;
    a = sim.ui.addForeign("A", kWsVisibleStyle | kWsCaptionStyle, false);
    b = sim.ui.addForeign("B", kWsVisibleStyle | kWsCaptionStyle, false);
    tray = sim.ui.addShell("Wine System Tray");
    app.start();
    quelby::testing::seedEntries(sim, {{1, "Mail", "uma", "Tab", "Enter", "Secret-1"}});
  }
  Handle byName(char name) const { return name == 'A' ? a : name == 'B' ? b : tray; }

  // One step of the user, who then stays half a second where it left them.
  void step(const std::string& what) {
    const std::string rest = what.size() > 1 ? what.substr(1) : "";
    if (what == "open") {
      sim.window("frmMain").userClick("cmdTool", 1);
    } else if (what == "main") {
      sim.window("frmMain").form().show();
      sim.window("frmMain").activate();
    } else if (what == "tray") {
      sim.ui.activate(tray);
    } else if (rest.empty()) {
      sim.ui.activate(byName(what[0]));
    } else if (rest == " raised") {
      sim.ui.raise(byName(what[0]));  // above the others, without the activation
    } else if (rest == " closes") {
      sim.ui.removeWindow(byName(what[0]));
    } else if (rest == " hides") {
      sim.ui.find(byName(what[0]))->style &= ~kWsVisibleStyle;
    } else if (rest == " is disabled") {
      sim.ui.find(byName(what[0]))->style |= kWsDisabledStyle;
    } else {
      throw std::logic_error("no step " + what);
    }
    sim.loop.runFor(0.5);
  }

  SimPlatform sim;
  App app{sim.services};
  Handle a = 0, b = 0, tray = 0;
};

struct History {
  const char* name;
  std::vector<std::string> steps;  // before the click on the entry
  char receiver;                   // 'A', 'B', or 0 for no window
};

class TargetHistoryTest : public ::testing::TestWithParam<bool> {};

INSTANTIATE_TEST_SUITE_P(Activation, TargetHistoryTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Windows" : "Wine"; });

TEST_P(TargetHistoryTest, TheKeysGoToTheWindowTheUserCameFrom) {
  const History histories[] = {
      {"came from A", {"A", "open"}, 'A'},
      {"A, then the tray and the program's own windows", {"A", "tray", "main", "tray", "open"}, 'A'},
      {"A, then B", {"A", "B", "tray", "open"}, 'B'},
      {"A active with B above it", {"A", "B raised", "open"}, 'A'},
      {"A closed meanwhile", {"A", "open", "A closes"}, 0},
      {"A hidden meanwhile", {"A", "open", "A hides"}, 0},
      {"A disabled meanwhile", {"A", "open", "A is disabled"}, 0},
      {"only shell windows were ever active", {"tray", "open", "tray"}, 0},
  };
  for (const History& h : histories) {
    SCOPED_TRACE(h.name);
    UserDesktop d(GetParam());
    for (const std::string& s : h.steps) d.step(s);
    SimFormPeer& pass = d.sim.window("PasswordWindow");
    if (pass.state() == WindowState::Minimized || d.sim.ui.active() != pass.handle()) pass.userRestore();
    pass.userClick("cmdNavi", 0);
    if (h.receiver) {
      const Handle receiver = d.byName(h.receiver);
      EXPECT_EQ(d.sim.keyboard.received(receiver), "uma\tSecret-1\r");
      EXPECT_EQ(d.sim.keyboard.received(), d.sim.keyboard.received(receiver));  // and nothing elsewhere
      EXPECT_TRUE(d.sim.loop.boxes().empty());
    } else {
      EXPECT_TRUE(d.sim.keyboard.log().empty());
      ASSERT_EQ(d.sim.loop.boxes().size(), 1u);
      EXPECT_EQ(d.sim.loop.boxes()[0].request.text, kNoTargetMessage);
      EXPECT_EQ(d.sim.loop.boxes()[0].request.caption, "Quelby");
      EXPECT_EQ(pass.state(), WindowState::Normal);  // it stays up, to be used again
    }
  }
}

}  // namespace
