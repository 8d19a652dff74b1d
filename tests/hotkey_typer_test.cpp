// The hotkey on the simulated desktop: its registration, the entry it finds
// for the active window, the choice menu, the messages, and the sequence it
// types into the window that was active at the key press.
#include <gtest/gtest.h>

#include <functional>

#include "password/hotkey_typer.h"
#include "password_fixture.h"
#include "shell/main_window.h"
#include "store/password_seal.h"

using namespace quelby;
using namespace quelby::sim;
using quelby::testing::kLetGoSeconds;
using quelby::testing::PassTest;
using quelby::testing::Timeline;

namespace {

// `actual` is `expected` with its times counted from `t0`, to 10 ms.
void expectTimeline(const Timeline& actual, const Timeline& expected, double t0, const std::string& what = "") {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].first - t0, expected[i].first, 0.011) << what << " " << i;
    EXPECT_EQ(actual[i].second, expected[i].second) << what << " " << i;
  }
}

// The program started with a browser window and then the mail program in
// front; the user works in the mail program.
class HotkeyTest : public PassTest {
 protected:
  void SetUp() override {
    PassTest::SetUp();
    mail = sim.ui.addForeign("Inbox - Mail");
    sim.loop.runFor(0.1);
    sim.ui.activate(mail);
  }

  // Damages the sealed password of `row` in palist.dat.
  void damagePassword(int row) {
    std::string data = sim.files.content("palist.dat");
    const std::size_t field = static_cast<std::size_t>(row + 8) * 512 + 186;
    ASSERT_TRUE(isSealed(data.substr(field, 300)));
    data[field + 20] = data[field + 20] == 'A' ? 'B' : 'A';
    sim.files.put("palist.dat", data);
  }

  // A key the user holds from `from` to `to` (virtual times), repeating into
  // the active window every 0.1 s from 0.5 s on, as a held key does.
  void holdKey(int vk, KeyName name, double from, double to) {
    sim.loop.at(from, [this, vk] { sim.keyboard.hold(vk); });
    for (double t = from + 0.5; t < to; t += 0.1) sim.loop.at(t, [this, name] { sim.keyboard.userPress(name); });
    sim.loop.at(to, [this, vk] { sim.keyboard.release(vk); });
  }
  // The times of the keys `window` received.
  Handle mail = 0;
};

// ---------------------------------------------------------------- registration

TEST_F(HotkeyTest, TheHotkeyIsCtrlShiftF11WhileTheProgramRuns) {
  EXPECT_TRUE(sim.hotkeys.registered(kModControl | kModShift, kVkF11));
  EXPECT_TRUE(app.hotkeyTyper().registered());
  EXPECT_TRUE(sim.loop.boxes().empty());
  // No Ctrl+Alt (AltGr on European layouts) and no Windows key.
  EXPECT_NE(HotkeyTyper::kModifiers & (kModControl | kModAlt), kModControl | kModAlt);
  EXPECT_EQ(HotkeyTyper::kModifiers & kModWin, 0u);
}

TEST(HotkeyRegistration, WhenAnotherProgramHoldsItTheUserIsToldOnceAndTheProgramGoesOn) {
  SimPlatform sim;
  sim.hotkeys.heldElsewhere.insert({HotkeyTyper::kModifiers, HotkeyTyper::kVirtualKey});
  App app{sim.services};
  app.start();
  EXPECT_TRUE(sim.loop.boxes().empty());  // not inside the start: from the loop, after the main window shows
  sim.loop.runFor(1);
  ASSERT_EQ(sim.loop.boxes().size(), 1u);
  EXPECT_EQ(sim.loop.boxes()[0].request.text,
            HotkeyTyper::notRegisteredMessage("RegisterHotKey: Hot key is already registered."));
  EXPECT_EQ(sim.loop.boxes()[0].request.caption, "Quelby");
  EXPECT_TRUE(sim.window("frmMain").visible());
  EXPECT_FALSE(app.hotkeyTyper().registered());
  EXPECT_FALSE(sim.hotkeys.press(HotkeyTyper::kModifiers, HotkeyTyper::kVirtualKey));
  sim.loop.runFor(5);
  EXPECT_EQ(sim.loop.boxes().size(), 1u);
  // The tools work as before.
  sim.window("frmMain").userClick("cmdTool", 1);
  EXPECT_TRUE(sim.loaded("PasswordWindow"));
}

TEST(HotkeyRegistration, TheHotkeyIsFreedWhenTheProgramEnds) {
  SimPlatform sim;
  {
    App app{sim.services};
    app.start();
    EXPECT_TRUE(sim.hotkeys.registered(HotkeyTyper::kModifiers, HotkeyTyper::kVirtualKey));
  }
  EXPECT_FALSE(sim.hotkeys.registered(HotkeyTyper::kModifiers, HotkeyTyper::kVirtualKey));
}

// ---------------------------------------------------------------- which entry

TEST_F(HotkeyTest, OneMatchingEntryIsTypedIntoTheActiveWindow) {
  seed({{3, "Bank", "bob", "Tab", "Enter", "nope"}, {5, "mail", "alice", "Tab", "Enter", "Secret-1"}});
  const double t0 = sim.loop.now();
  ASSERT_TRUE(pressHotkey());
  EXPECT_EQ(sim.keyboard.received(mail), "alice\tSecret-1\r");
  EXPECT_EQ(sim.keyboard.received(), sim.keyboard.received(mail));
  EXPECT_TRUE(sim.loop.boxes().empty());
  EXPECT_TRUE(sim.popupMenus.shown().empty());
  expectTimeline(sim.keyboard.timeline(mail), {{1, "alice\t"}, {2, "Secret-1"}, {3, "\r"}}, t0);  // a click's pauses
  EXPECT_EQ(sim.keyboard.calls, 15);  // one injection per character and key
  EXPECT_EQ(sim.ui.active(), mail);
}

TEST_F(HotkeyTest, SeveralMatchesOfferAMenuAndTypeTheChosenOne) {
  seed({{2, "Mail", "alice", "Tab", "Enter", "A-pass"},
        {7, "Shop", "carol", "Tab", "Enter", "C-pass"},
        {12, "Inbox", "", "Tab", "Enter", "B-pass"}});
  sim.popupMenus.choose(1, 0.8);
  ASSERT_TRUE(pressHotkey());
  ASSERT_EQ(sim.popupMenus.shown().size(), 1u);
  EXPECT_EQ(sim.popupMenus.shown()[0].items, (std::vector<std::string>{"Mail (alice)", "Inbox (no log-in name)"}));
  EXPECT_EQ(sim.keyboard.received(mail), "\tB-pass\r");
  EXPECT_EQ(sim.keyboard.received(), sim.keyboard.received(mail));
  EXPECT_TRUE(sim.loop.boxes().empty());
}

TEST_F(HotkeyTest, AMenuClosedWithoutAChoiceTypesNothing) {
  seed({{1, "Mail", "alice", "Tab", "Enter", "A"}, {2, "Inbox", "bob", "Tab", "Enter", "B"}});
  sim.popupMenus.choose(-1, 0.5);
  ASSERT_TRUE(pressHotkey());
  sim.loop.runFor(5);
  EXPECT_EQ(sim.popupMenus.shown().size(), 1u);
  EXPECT_TRUE(sim.keyboard.log().empty());
  EXPECT_TRUE(sim.loop.boxes().empty());
  EXPECT_EQ(sim.ui.active(), mail);  // back from the menu's hidden owner
}

TEST_F(HotkeyTest, TheEnterThatChoseFromTheMenuNeverReachesTheWindow) {
  seed({{1, "Mail", "alice", "Tab", "Enter", "A"}, {2, "Inbox", "bob", "Tab", "Enter", "B"}});
  const double t0 = sim.loop.now();
  sim.popupMenus.choose(1, 0.6);
  holdKey(kVkReturn, KeyName::Enter, t0 + 0.59, t0 + 2.2);  // pressed to choose, held, repeating
  ASSERT_TRUE(pressHotkey());
  // The repeats went to the program's hidden window while the sequence
  // waited; the mail window got the activation back once Enter was up.
  EXPECT_EQ(sim.keyboard.received(mail), "bob\tB\r");
  expectTimeline(sim.keyboard.timeline(mail),
                 {{2.2 + kLetGoSeconds, "bob\t"}, {3.2 + kLetGoSeconds, "B"}, {4.2 + kLetGoSeconds, "\r"}}, t0);
  EXPECT_GT(sim.keyboard.received(sim.popupMenus.owner()).size(), 10u);
  EXPECT_TRUE(sim.loop.boxes().empty());
}

TEST_F(HotkeyTest, AWindowClosedWhileTheMenuIsOpenGetsNothingAndNoOtherWindowEither) {
  seed({{1, "Mail", "alice", "Tab", "Enter", "A"}, {2, "Inbox", "bob", "Tab", "Enter", "B"}});
  sim.popupMenus.choose(0, 0.5);
  sim.loop.after(0.3, [&] { sim.ui.removeWindow(mail); });
  ASSERT_TRUE(pressHotkey());
  EXPECT_TRUE(sim.keyboard.log().empty());
  ASSERT_EQ(sim.loop.boxes().size(), 1u);
  EXPECT_EQ(boxText(0), HotkeyTyper::kWindowGone);
}

TEST_F(HotkeyTest, NoMatchSaysSoWithTheTitleAndTypesNothing) {
  seed({{1, "Bank", "bob", "Tab", "Enter", "B"}, {2, "  ", "ghost", "Tab", "Enter", "G"}});
  ASSERT_TRUE(pressHotkey());
  EXPECT_TRUE(sim.keyboard.log().empty());
  EXPECT_TRUE(sim.popupMenus.shown().empty());
  ASSERT_EQ(sim.loop.boxes().size(), 1u);
  EXPECT_EQ(boxText(0), HotkeyTyper::noMatchMessage("Inbox - Mail"));
  EXPECT_NE(boxText(0).find("\"Inbox - Mail\""), std::string::npos);
  EXPECT_EQ(sim.ui.active(), mail);  // the user's window has the activation again
}

TEST_F(HotkeyTest, TheListIsReadAtEachPressAlsoWithThePasswordWindowClosed) {
  ASSERT_TRUE(pressHotkey());  // no palist.dat yet: nothing matches
  ASSERT_EQ(sim.loop.boxes().size(), 1u);
  EXPECT_EQ(boxText(0), HotkeyTyper::noMatchMessage("Inbox - Mail"));
  seed({{4, "Mail", "dora", "Tab", "Enter", "pw"}});  // another copy of the program saved an entry
  ASSERT_TRUE(pressHotkey());
  EXPECT_EQ(sim.keyboard.received(mail), "dora\tpw\r");
  EXPECT_FALSE(sim.loaded("PasswordWindow"));
}

TEST_F(HotkeyTest, AFileThatCannotBeReadGivesTheLoadsMessageAndTypesNothing) {
  seed({{1, "Mail", "alice", "Tab", "Enter", "A"}});
  sim.files.holdOpen("palist.dat");
  ASSERT_TRUE(pressHotkey());
  EXPECT_TRUE(sim.keyboard.log().empty());
  ASSERT_EQ(sim.loop.boxes().size(), 1u);
  PasswordStore same(sim.files, sim.codePage, sim.protection);
  EXPECT_EQ(boxText(0), same.load().message);
  EXPECT_TRUE(sim.loop.boxes()[0].request.warning);
}

TEST_F(HotkeyTest, AnUnreadablePasswordIsRefusedWithItsMessage) {
  seed({{1, "Mail", "alice", "Tab", "Enter", "lost"}, {2, "Bank", "bob", "Tab", "Enter", "B"}});
  damagePassword(1);
  ASSERT_TRUE(pressHotkey());
  EXPECT_TRUE(sim.keyboard.log().empty());
  ASSERT_EQ(sim.loop.boxes().size(), 1u);
  EXPECT_NE(boxText(0).find("The password of Mail cannot be read, so nothing was typed."), std::string::npos);
  EXPECT_EQ(sim.ui.active(), mail);
}

TEST_F(HotkeyTest, AnUnreadableEntryStaysInTheMenuAndOnlyItIsRefused) {
  seed({{1, "Mail", "alice", "Tab", "Enter", "lost"}, {2, "Inbox", "bob", "Tab", "Enter", "B"}});
  damagePassword(1);
  sim.popupMenus.choose(1);
  ASSERT_TRUE(pressHotkey());
  EXPECT_EQ(sim.popupMenus.shown().at(0).items, (std::vector<std::string>{"Mail (alice)", "Inbox (bob)"}));
  EXPECT_EQ(sim.keyboard.received(mail), "bob\tB\r");
  EXPECT_TRUE(sim.loop.boxes().empty());  // no notice about the other entry's password
  sim.popupMenus.choose(0);
  ASSERT_TRUE(pressHotkey());
  EXPECT_EQ(sim.keyboard.received(mail), "bob\tB\r");
  ASSERT_EQ(sim.loop.boxes().size(), 1u);
  EXPECT_NE(boxText(0).find("The password of Mail cannot be read"), std::string::npos);
}

// ---------------------------------------------------------------- targets

TEST_F(HotkeyTest, TheProgramsAndTheShellsWindowsAreNeverTargets) {
  seed({{1, "MoPassword", "x", "Tab", "Enter", "y"}, {2, "Tray", "x", "Tab", "Enter", "y"},
        {3, "Quelby", "x", "Tab", "Enter", "y"}, {4, "Mail", "x", "Tab", "Enter", "y"}});
  struct Case {
    const char* what;
    std::function<void()> arrange;
  } cases[] = {
      {"the password window", [&] { sim.window("frmMain").userClick("cmdTool", 1); }},
      {"the main window", [&] { app.mainWindow().form().show(); }},
      {"the notification area's window", [&] { sim.ui.activate(sim.ui.addShell("Wine System Tray")); }},
      {"the program's, once every other window has closed", [&] {
         sim.ui.removeWindow(mail);
         sim.ui.removeWindow(target);
       }},
  };
  for (const Case& c : cases) {
    sim.loop.clearBoxes();
    c.arrange();
    ASSERT_TRUE(pressHotkey()) << c.what;
    EXPECT_TRUE(sim.keyboard.log().empty()) << c.what;
    ASSERT_EQ(sim.loop.boxes().size(), 1u) << c.what;
    EXPECT_EQ(boxText(0), HotkeyTyper::kNoWindow) << c.what;
    sim.loop.runFor(1);
  }
}

// ---------------------------------------------------------------- the sequence and its guard

TEST_F(HotkeyTest, AWindowThatTakesTheForegroundMidWayReceivesNothing) {
  seed({{1, "Mail", "alice", "Tab", "Enter", "Secret"}});
  Handle intruder = 0;
  sim.keyboard.afterInjection = [&] {
    if (sim.keyboard.calls == 9) intruder = sim.ui.addForeign("Update available");  // after "alice\tSec"
  };
  ASSERT_TRUE(pressHotkey());
  EXPECT_EQ(sim.keyboard.received(mail), "alice\tSec");
  EXPECT_EQ(sim.keyboard.received(intruder), "");
  ASSERT_EQ(sim.loop.boxes().size(), 1u);
  EXPECT_EQ(boxText(0), kActiveWindowChangedMessage);
}

TEST_F(HotkeyTest, ASecondPressWhileASequenceRunsDoesNothing) {
  seed({{1, "Mail", "alice", "Tab", "Enter", "A"}});
  const double t0 = sim.loop.now();
  bool handled = false;
  sim.loop.at(t0 + 1.5, [&] { handled = pressHotkey(); });
  sim.loop.at(t0 + 2.5, [&] { pressHotkey(); });
  ASSERT_TRUE(pressHotkey());
  EXPECT_TRUE(handled);  // the press reached the program and was let go
  EXPECT_EQ(sim.keyboard.received(), "alice\tA\r");
  EXPECT_TRUE(sim.loop.boxes().empty());
  EXPECT_TRUE(app.typist().mayStart(GuardedTyping::Way::Hotkey));
  sim.keyboard.clear();
  ASSERT_TRUE(pressHotkey());  // once it has ended, the hotkey works again
  EXPECT_EQ(sim.keyboard.received(mail), "alice\tA\r");
}

TEST_F(HotkeyTest, APressWhileTheMenuIsOpenDoesNothing) {
  seed({{1, "Mail", "alice", "Tab", "Enter", "A"}, {2, "Inbox", "bob", "Tab", "Enter", "B"}});
  sim.popupMenus.choose(0, 1.0);
  sim.loop.after(0.5, [&] { pressHotkey(); });
  ASSERT_TRUE(pressHotkey());
  EXPECT_EQ(sim.popupMenus.shown().size(), 1u);
  EXPECT_EQ(sim.keyboard.received(mail), "alice\tA\r");
}

TEST_F(HotkeyTest, TheFirstKeyWaitsUntilEveryKeyOfTheHotkeyIsUp) {
  seed({{1, "Mail", "alice", "Tab", "Enter", "A"}});
  struct Case {
    const char* what;
    double heldFor;
    Timeline typed;
    const char* message;
  } cases[] = {
      {"let go at once", 0.05, {{1, "alice\t"}, {2, "A"}, {3, "\r"}}, nullptr},
      {"let go after 1.5 s",
       1.5,
       {{1.5 + kLetGoSeconds, "alice\t"}, {2.5 + kLetGoSeconds, "A"}, {3.5 + kLetGoSeconds, "\r"}},
       nullptr},
      {"held past the pause and the wait", 3.5, {}, HotkeyTyper::kKeyHeld},
  };
  for (const Case& c : cases) {
    sim.keyboard.clear();
    sim.loop.clearBoxes();
    sim.ui.activate(mail);
    const double t0 = sim.loop.now();
    ASSERT_TRUE(pressHotkey(c.heldFor));
    expectTimeline(sim.keyboard.timeline(mail), c.typed, t0, c.what);
    ASSERT_EQ(sim.loop.boxes().size(), c.message ? 1u : 0u) << c.what;
    if (c.message) {
      EXPECT_EQ(boxText(0), c.message) << c.what;
    }
    sim.loop.runFor(2);  // the keys are up again
  }
}

TEST_F(HotkeyTest, APressWhileAClickedEntryIsTypedDoesNothing) {
  seed({{1, "Mail", "alice", "Tab", "Enter", "A"}});
  sim.window("frmMain").userClick("cmdTool", 1);
  const double t0 = sim.loop.now();
  sim.loop.at(t0 + 1.5, [&] {
    sim.ui.activate(mail);
    pressHotkey();
  });
  sim.window("PasswordWindow").userClick("cmdNavi", 0);
  EXPECT_EQ(sim.keyboard.received(mail), "alice\tA\r");
  EXPECT_TRUE(sim.loop.boxes().empty());
}

// The password window open beside the mail program while the hotkey's press
// is handled: a click on one of its entries types nothing, in each part of
// the press.
TEST_F(HotkeyTest, AClickOnAnEntryWhileAPressIsHandledDoesNothing) {
  seed({{1, "Mail", "alice", "Tab", "Enter", "A"}, {2, "Bank", "bob", "Tab", "Enter", "B"}});
  const Handle calculator = sim.ui.addForeign("Calculator");
  sim.window("frmMain").userClick("cmdTool", 1);
  SimFormPeer& pass = sim.window("PasswordWindow");
  struct Case {
    const char* what;
    Handle window;     // active at the press
    double heldFor;    // how long the hotkey's keys are held
    double clickAt;    // from the press
    bool answerLater;  // the press's message stays open for a second
    Timeline typed;    // into the mail program
    const char* message;
  } cases[] = {
      // The click takes the activation: the press's sequence stops at its next key.
      {"in a pause of its sequence", mail, 0.1, 1.5, false, {{1, "alice\t"}}, kActiveWindowChangedMessage},
      {"while it waits for its keys to go up", mail, 1.5, 0.5, false,
       {{1.5 + kLetGoSeconds, "alice\t"}, {2.5 + kLetGoSeconds, "A"}, {3.5 + kLetGoSeconds, "\r"}}, nullptr},
      {"while its message is open", calculator, 0.1, 0.5, true, {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim.keyboard.clear();
    sim.loop.clearBoxes();
    pass.userRestore();
    sim.ui.activate(c.window);
    sim.loop.runFor(0.5);
    if (c.answerLater) sim.loop.answer(kIdOk, 1.0);
    const double t0 = sim.loop.now();
    sim.loop.at(t0 + c.clickAt, [&] { pass.userClick("cmdNavi", 1); });
    ASSERT_TRUE(pressHotkey(c.heldFor));
    sim.loop.runFor(4);
    EXPECT_EQ(sim.keyboard.received().find("bob"), std::string::npos);
    expectTimeline(sim.keyboard.timeline(mail), c.typed, t0, c.what);
    ASSERT_EQ(sim.loop.boxes().size(), c.message || c.answerLater ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(boxText(0), c.message);
    }
  }
  // Once the press has been handled, a click types its entry again.
  sim.keyboard.clear();
  pass.userRestore();
  sim.ui.activate(mail);
  sim.loop.runFor(0.5);
  pass.userClick("cmdNavi", 1);
  EXPECT_EQ(sim.keyboard.received(mail), "bob\tB\r");
}

TEST_F(HotkeyTest, ThePasswordWindowStaysAsItWas) {
  seed({{1, "Mail", "alice", "Tab", "Enter", "A"}, {9, "Bank", "bob", "Tab", "Enter", "B"}});
  sim.window("frmMain").userClick("cmdTool", 1);
  SimFormPeer& pass = sim.window("PasswordWindow");
  pass.userClick("cmdNext");
  pass.userMinimize();
  sim.ui.activate(mail);
  seed({{1, "Mail", "alice", "Tab", "Enter", "A"}, {9, "Changed", "bob", "Tab", "Enter", "B"}});
  const int changes = pass.changes();
  ASSERT_TRUE(pressHotkey());
  EXPECT_EQ(sim.keyboard.received(mail), "alice\tA\r");
  EXPECT_EQ(pass.state(), WindowState::Minimized);
  EXPECT_EQ(pass.changes(), changes);
  EXPECT_EQ(app.passwordWindow().currentGroup(), 1);
  EXPECT_EQ(pass.form()("cmdNavi", 0).text(), "Bank");
  EXPECT_EQ(app.passwordWindow().store().entry(9).appName(), "Bank");
}

}  // namespace
