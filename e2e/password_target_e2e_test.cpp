// Where the real quelby.exe types an entry clicked with the real mouse: into
// the window the user came from, whatever the Z order around it, and into no
// other window ("Wine System Tray" included); a low-level keyboard hook in
// this process sees where every key goes. When the foreground moves in the
// middle of a text, nothing more is typed; an entry pressed with a held
// Enter (or with Space) types its sequence and no extra key; a restored
// password window takes Tab and Space at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "driver/key_watch.h"
#include "driver/quelby_app.h"
#include "driver/target_window.h"
#include "driver/tray.h"
#include "driver/unix_tools.h"
#include "password_steps.h"

namespace quelby::e2e {
namespace {

constexpr const char* kLogIn = "alice";
constexpr const char* kPassword = "Pa55-w\xC3\xB6rd-\xF0\x9F\x98\x80!";  // ö and an emoji above U+FFFF

// The notification area's window, which is up while the program's icon is.
HWND trayWindow() {
  HWND tray = visibleTrayWindow();
  if (!tray) fail("the \"Wine System Tray\" window is not up");
  return tray;
}

std::string expectedSequence() { return std::string(kLogIn) + "\t" + kPassword + "\r"; }

// "a\tb\r" as `a\tb\r`, for tables.
std::string visible(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\t' ? std::string("\\t") : c == '\r' ? std::string("\\r") : std::string(1, c);
  return out.empty() ? "(nothing)" : out;
}

class PasswordTargetE2E : public QuelbyTest {
 protected:
  void SetUp() override {
    if (!unixToolsAvailable()) GTEST_SKIP() << "real mouse clicks need xdotool under Wine";
    ::SetCursorPos(900, 650);
    QuelbyTest::SetUp();
    target_ = std::make_unique<TargetWindow>("User's Window", 300, 200);
    target_->activate();
    main().click("cmdTool", 1);
    pass_.emplace(waitForm("PasswordWindow"));
    e2e::addEntry(*pass_, app().pid(), 0, "Mail", kLogIn, kPassword, [] {});
    watch_.emplace();
  }
  void TearDown() override {
    if (HasFailure()) saveScreenshot(::testing::UnitTest::GetInstance()->current_test_info()->name());
    answerLeftBoxes(app().pid());
    watch_.reset();
    QuelbyTest::TearDown();
  }

  FormMap& pass() { return *pass_; }
  TargetWindow& target() { return *target_; }
  KeyWatch& watch() { return *watch_; }

  // The user works in their window for a moment.
  void workInTarget() {
    target().activate();
    target().clear();
    watch().clear();
    pause(kUserDwellSeconds);
  }

  std::unique_ptr<TargetWindow> target_;
  std::optional<FormMap> pass_;
  std::optional<KeyWatch> watch_;
};

// Puts `window` on top of the Z order, above the user's window, which keeps
// the activation.
void raiseWithoutActivation(HWND window, const TargetWindow& target) {
  ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (::GetForegroundWindow() != target.window()) fail("the user's window lost the activation");
  for (HWND w = ::GetWindow(target.window(), GW_HWNDPREV); w; w = ::GetWindow(w, GW_HWNDPREV))
    if (w == window) return;
  fail("the window is not above the user's window");
}

// One arrangement of windows around the user's window and the password window.
struct Arrangement {
  const char* name;
  // Runs while the user's window is active, before the password window is
  // brought up: makes other windows, or brings the program up another way.
  std::function<void(std::vector<std::unique_ptr<TargetWindow>>& others, TargetWindow& target)> beforeTurning;
  // Runs once the password window is in front.
  std::function<void(std::vector<std::unique_ptr<TargetWindow>>& others, const FormMap& pass)> afterTurning;
};

TEST_F(PasswordTargetE2E, AClickedEntryGoesToTheUsersWindowAndNowhereElse) {
  const Arrangement arrangements[] = {
      {"a second window created after the user's, above it",
       [](auto& others, TargetWindow& target) {
         others.push_back(std::make_unique<TargetWindow>("Later Window", 340, 240, false));
         raiseWithoutActivation(others.back()->window(), target);
       },
       nullptr},
      {"a window directly below the password window", nullptr,
       [](auto& others, const FormMap& pass) {
         others.push_back(std::make_unique<TargetWindow>("Below Window", 360, 300, false));
         ::SetWindowPos(others.back()->window(), pass.window(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
         if (::GetWindow(pass.window(), GW_HWNDNEXT) != others.back()->window())
           fail("the window is not directly below the password window");
       }},
      {"no other program's window, the tray's window below",
       [this](auto&, TargetWindow&) {
         // A double-click on the icon activates the tray's window (the user
         // leaves their window for it) and shows the launcher, whose button
         // brings the password window up.
         trayDoubleClick();
         waitFor("the launcher", [&] { return isVisible(main().window()); });
         main().click("cmdTool", 1);
         waitFor("the launcher to hide", [&] { return !isVisible(main().window()); });
       },
       [](auto&, const FormMap& pass) {
         // The tray's window directly below (a click does not raise it under
         // Wine; a desktop that raises the clicked window puts it there).
         ::SetWindowPos(trayWindow(), pass.window(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
         if (::GetWindow(pass.window(), GW_HWNDNEXT) != trayWindow())
           fail("the tray's window is not directly below the password window");
       }},
      {"the user's window behind another window but active",
       [](auto& others, TargetWindow& target) {
         others.push_back(std::make_unique<TargetWindow>("Cover Window", 300, 200, false));
         raiseWithoutActivation(others.back()->window(), target);
       },
       nullptr},
  };
  std::printf("[ received   ] %-54s | %-40s | %-26s | %s\n", "arrangement", "directly below the password window",
              "user's window", "every other window");
  for (const Arrangement& a : arrangements) {
    SCOPED_TRACE(a.name);
    std::vector<std::unique_ptr<TargetWindow>> others;
    workInTarget();
    if (a.beforeTurning) a.beforeTurning(others, target());
    bringUp(pass());
    if (a.afterTurning) a.afterTurning(others, pass());
    // The Z order at the click, top first (a rule by the Z order chose the
    // window directly below the password window).
    std::string zOrder;
    for (HWND w : topWindows(0, true)) zOrder += (zOrder.empty() ? "" : " > ") + windowText(w);
    std::printf("[ z order    ] %s\n", zOrder.c_str());
    HWND below = ::GetWindow(pass().window(), GW_HWNDNEXT);
    while (below && !::IsWindowVisible(below)) below = ::GetWindow(below, GW_HWNDNEXT);
    const std::string belowName = describeWindow(below);
    clickEntry(pass(), 0);
    waitForTyped(target(), app().pid(), expectedSequence());
    pause(0.3);  // anything more would come now
    EXPECT_EQ(expectedSequence(), target().typed());
    EXPECT_FALSE(findMessageBox(app().pid()).window);
    // What each window received, as the hook saw it and as it saw it itself.
    std::string elsewhere;
    for (const auto& [window, keys] : watch().byWindow())
      if (window != target().window()) elsewhere += describeWindow(window) + ": " + visible(keys) + "; ";
    for (const auto& other : others)
      if (!other->typed().empty()) elsewhere += describeWindow(other->window()) + " typed: " + visible(other->typed());
    EXPECT_EQ(expectedSequence(), watch().receivedBy(target().window()));
    EXPECT_EQ("", elsewhere);
    EXPECT_EQ("", watch().receivedBy(trayWindow(), true));
    std::printf("[ received   ] %-54s | %-40s | %-26s | %s\n", a.name, belowName.c_str(),
                visible(target().typed()).c_str(), elsewhere.empty() ? "nothing" : elsewhere.c_str());
  }
}

struct MidText {
  const char* name;
  std::size_t afterCharacters;  // characters the user's window has received when the foreground moves
};

TEST_F(PasswordTargetE2E, WhenTheForegroundMovesMidTextTheOtherWindowReceivesNothing) {
  const std::size_t logIn = std::string(kLogIn).size();
  const MidText cases[] = {
      {"at the 2nd character of the log-in name", 2},
      {"at the 5th character of the password", logIn + 1 + 5},
  };
  for (const MidText& c : cases) {
    SCOPED_TRACE(c.name);
    workInTarget();
    TargetWindow other("Other Window", 360, 300, false);
    bringUp(pass());
    std::size_t characters = 0;
    target().onEvent = [&](const KeyEvent& e) {
      // The user's window hands the foreground on while it handles the key.
      if (e.kind == KeyEvent::Char && ++characters == c.afterCharacters) ::SetForegroundWindow(other.window());
    };
    clickEntry(pass(), 0);
    MsgBox box = waitMessageBox(app().pid(), "Quelby", 8.0);
    target().onEvent = nullptr;
    EXPECT_EQ(kActiveWindowChangedMessage, box.text);
    box.press(IDOK);
    pause(1.5);  // the rest of the sequence's time: nothing more comes
    // The characters up to there are plain ASCII: one byte, one WM_CHAR each.
    const std::string expected = expectedSequence().substr(0, c.afterCharacters);
    EXPECT_EQ(expected, target().typed());
    EXPECT_EQ("", other.typed());
    EXPECT_EQ("", watch().receivedBy(other.window()));
    EXPECT_EQ("", watch().receivedBy(trayWindow(), true));
    std::printf("[ mid-text   ] %-40s user's window: %-14s other window: %s\n", c.name, visible(target().typed()).c_str(),
                visible(other.typed()).c_str());
  }
}

struct KeyPress {
  const char* name;
  std::vector<std::string> xdotool;  // the keys, as xdotool's arguments
  bool repeats;                      // held long enough for the system's key repeat
};

TEST_F(PasswordTargetE2E, AnEntryPressedFromTheKeyboardTypesItsSequenceAndNoExtraKey) {
  // A key held for a second repeats through Xvfb's default auto-repeat (on,
  // after 660 ms, 25 a second); the tests set no repeat of their own.
  const KeyPress presses[] = {
      {"Enter held for a second", {"keydown", "Return", "sleep", "1", "keyup", "Return"}, true},
      {"Space held for a second", {"keydown", "space", "sleep", "1", "keyup", "space"}, true},
      {"Space", {"key", "space"}, false},
  };
  for (const KeyPress& p : presses) {
    SCOPED_TRACE(p.name);
    workInTarget();
    bringUp(pass());
    // The user looks at the window before pressing a key; a restored window
    // can lose the foreground again while Wine handles the restore.
    pause(kUserDwellSeconds);
    bringUp(pass());
    // The keyboard focus on the first entry button, as after a click on it or Tab.
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    const DWORD thread = ::GetWindowThreadProcessId(pass().window(), nullptr);
    ASSERT_TRUE(::GetGUIThreadInfo(thread, &info));
    ASSERT_EQ(pass().control("cmdNavi", 0), info.hwndFocus) << describeWindow(info.hwndFocus);
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), p.xdotool.begin(), p.xdotool.end());
    runUnix(command);
    try {
      waitForTyped(target(), app().pid(), expectedSequence());
    } catch (const Failure&) {
      for (const SeenKey& k : watch().keys())
        std::printf("[ seen key   ] vk %lu %s%s at %s\n", k.vk, k.up ? "up" : "down", k.injected ? " injected" : "",
                    describeWindow(k.foreground).c_str());
      throw;
    }
    pause(0.5);
    EXPECT_EQ(expectedSequence(), target().typed());
    int enters = 0;
    for (const KeyEvent& e : target().events()) enters += e.kind == KeyEvent::KeyDown && e.code == VK_RETURN;
    EXPECT_EQ(1, enters);
    // The user's own key presses, and those of them that reached the user's window.
    int usersKeys = 0, usersKeysInTarget = 0;
    for (const SeenKey& k : watch().keys())
      if (!k.injected && !k.up) {
        ++usersKeys;
        usersKeysInTarget += k.foreground == target().window();
      }
    if (p.repeats) {
      EXPECT_GT(usersKeys, 1);  // the key repeated while it was held
    }
    EXPECT_EQ(0, usersKeysInTarget);
    EXPECT_FALSE(findMessageBox(app().pid()).window);
    std::printf("[ key press  ] %-24s user's window: %s, Enter key-downs there %d; the user's key went down %d "
                "times, %d of them in the user's window; every window: %s\n",
                p.name, visible(target().typed()).c_str(), enters, usersKeys, usersKeysInTarget,
                watch().everyWindow().c_str());
  }
}

struct Restore {
  const char* name;
  std::function<void(const FormMap& pass)> restore;
};

TEST_F(PasswordTargetE2E, ARestoredWindowTakesTabAndSpaceAtOnce) {
  const Restore ways[] = {
      {"a restore command", [](const FormMap& pass) { ::PostMessageW(pass.window(), WM_SYSCOMMAND, SC_RESTORE, 0); }},
      {"a restore from another program",
       [](const FormMap& pass) {
         ::ShowWindow(pass.window(), SW_RESTORE);
         ::SetForegroundWindow(pass.window());
       }},
      {"a double-click on its caption",
       [](const FormMap& pass) {
         const RECT r = windowRect(pass.window());
         xMouseClick(r.left + 40, (r.top + r.bottom) / 2, 1, 2);
       }},
  };
  for (const Restore& way : ways) {
    SCOPED_TRACE(way.name);
    // An entry typed with a click: the password window minimizes.
    workInTarget();
    bringUp(pass());
    clickEntry(pass(), 0);
    waitForTyped(target(), app().pid(), expectedSequence());
    waitFor("the password window minimized", [&] { return isMinimized(pass().window()); });
    workInTarget();
    way.restore(pass());
    waitFor("the restored password window in front", [&] {
      return ::GetForegroundWindow() == pass().window() && !isMinimized(pass().window());
    }, 5.0);
    pause(0.3);
    const HWND entry = pass().control("cmdNavi", 0);
    const HWND restored = keyboardFocusOf(pass().window());
    xKeys({"Tab"});
    pause(0.2);
    const HWND next = keyboardFocusOf(pass().window());
    xKeys({"shift+Tab"});
    pause(0.2);
    const HWND back = keyboardFocusOf(pass().window());
    const double pressed = now();
    xKeys({"space"});
    const bool typed = becomesTrue([&] { return target().typed().size() >= expectedSequence().size(); }, 6.0);
    pause(0.3);
    std::printf("[ restored   ] %-30s focus %s, after Tab %s, after Shift+Tab %s; Space typed %s; every window: "
                "%s\n",
                way.name, restored == entry ? "on the entry" : describeWindow(restored).c_str(),
                describeWindow(next).c_str(), back == entry ? "the entry" : describeWindow(back).c_str(),
                visible(target().typed()).c_str(), watch().everyWindow(pressed).c_str());
    EXPECT_EQ(entry, restored) << describeWindow(restored);
    EXPECT_TRUE(next && next != entry && ::IsChild(pass().window(), next)) << describeWindow(next);
    EXPECT_EQ(entry, back) << describeWindow(back);
    EXPECT_TRUE(typed);
    EXPECT_EQ(expectedSequence(), target().typed());
    EXPECT_EQ(expectedSequence(), watch().receivedBy(target().window()));
    answerLeftBoxes(app().pid());
  }
}

}  // namespace
}  // namespace quelby::e2e
