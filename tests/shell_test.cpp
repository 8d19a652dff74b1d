// The main window, the launcher and the tray icon on the simulated desktop.
#include <gtest/gtest.h>

#include <cstring>

#include "notes/notes_window.h"
#include "password/password_window.h"
#include "platform/sim/sim_platform.h"
#include "shell/app.h"
#include "shell/main_window.h"
#include "zoom/spot_zoom.h"

using namespace quelby;
using namespace quelby::sim;

namespace {

// Every test gets a fresh simulated platform and an App that has already started, so the main
// window is loaded and its icon is up before the body runs. main() looks the form up by name on
// each call, so tests that unload it check sim.loaded("frmMain") instead.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override { app.start(); }
  SimFormPeer& main() { return sim.window("frmMain"); }
  // The ASSERT sits in a void helper, so a failure leaves only tray(); the calling test is marked
  // failed but runs on.
  void tray(std::uint32_t msg) { ASSERT_TRUE(sim.shell.mouseEvent(msg)); }

  // sim must be declared before app: App is built from sim.services, and members are destroyed in
  // reverse order, so the platform outlives it.
  SimPlatform sim;
  App app{sim.services};
};

TEST_F(ShellTest, StartAddsTheTrayIconAndLeavesTheTaskList) {
  ASSERT_EQ(sim.shell.iconCount(), 1);
  const NotifyRec& rec = *sim.shell.icon();
  EXPECT_EQ(rec.cbSize, 88u);
  EXPECT_EQ(rec.hWnd, static_cast<std::uint32_t>(main().form().controlHandle("picNotifier")));
  EXPECT_EQ(rec.uID, 1u);
  EXPECT_EQ(rec.uFlags, 7u);
  EXPECT_EQ(rec.uCallbackMessage, 512u);
  EXPECT_EQ(rec.hIcon, main().iconHandle());
  EXPECT_STREQ(rec.szTip, "Quelby");
  // "Quelby" fills indexes 0 to 5 and its terminator is at 6, where EXPECT_STREQ stops reading.
  // From 7 to the end of the buffer the tip is padded with spaces, not zeros.
  for (std::size_t i = 7; i < sizeof rec.szTip; ++i) EXPECT_EQ(rec.szTip[i], ' ') << i;
  EXPECT_FALSE(sim.shell.taskVisible());
  EXPECT_TRUE(main().visible());
  EXPECT_EQ(main().state(), WindowState::Normal);
  EXPECT_EQ(main().form().caption(), "Quelby - Utility for Windows ");
  EXPECT_EQ(app.loadedWindows(), 1);
}

// This builds its own platform instead of using the fixture, because the hook has to be in place
// before app.start() runs.
TEST(ShellStart, TheTrayIconGoesUpBeforeTheLaunchersControlsAreMade) {
  SimPlatform sim;
  App app{sim.services};
  int adds = 0;
  // Runs inside app.start(), at the moment the icon is added, and so sees the half-built form: the
  // icon's sink control exists, while the tool buttons still have handle 0. Messages other than
  // the add are ignored.
  sim.shell.onNotifyIcon = [&](std::uint32_t message) {
    if (message != kNimAdd) return;
    ++adds;
    Form& f = sim.window("frmMain").form();
    EXPECT_NE(f.controlHandle("picNotifier"), 0u);
    EXPECT_NE(f.iconHandle(), 0u);
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(f.controlHandle("cmdTool", i), 0u) << i;
    EXPECT_FALSE(sim.window("frmMain").visible());
  };
  app.start();
  // Without this count the checks inside the hook could be skipped unnoticed if no icon were ever
  // added.
  EXPECT_EQ(adds, 1);
  Form& f = sim.window("frmMain").form();
  for (int i = 0; i <= 4; ++i) EXPECT_NE(f.controlHandle("cmdTool", i), 0u) << i;
  EXPECT_EQ(sim.shell.icon()->hWnd, static_cast<std::uint32_t>(f.controlHandle("picNotifier")));
}

TEST_F(ShellTest, MainWindowControls) {
  Form& f = main().form();
  struct Row {
    int index;
    const char* title;
    const char* label;
    bool visible;
  } rows[] = {{0, "Zoom", "Zoom the small area pointed by mouse", true},
              {1, "Password", "Shortcut password only by one click ", true},
              {2, "Navigation", "Navigate each step by showing comment", true},
              {3, "Shortcut", "Label3", false}};
  for (const auto& r : rows) {
    EXPECT_EQ(f("Title", r.index).text(), r.title);
    EXPECT_EQ(f("Label", r.index).text(), r.label);
    EXPECT_EQ(f("cmdGrp", r.index).visible(), r.visible);
    EXPECT_EQ(f("cmdTool", r.index).layout().parent, "cmdGrp");
  }
  EXPECT_EQ(f("cmdTool", 4).tooltip(), "Stores to taskicon");
  EXPECT_EQ(f.layout().backColor, 0x00E0E0E0u);
  EXPECT_EQ(f.layout().clientWidth, 6900);
  EXPECT_EQ(f.layout().clientHeight, 3660);
  EXPECT_FALSE(f.timer("Timer1").enabled());
  EXPECT_EQ(f.timer("Timer1").interval(), 5000);
}

TEST_F(ShellTest, DoubleClickOnTheIconBringsBackAMinimizedWindow) {
  main().userMinimize();
  EXPECT_FALSE(main().visible());
  EXPECT_EQ(main().state(), WindowState::Minimized);
  EXPECT_EQ(sim.shell.iconCount(), 1);
  tray(kWmLButtonDblClk);
  EXPECT_TRUE(main().visible());
  EXPECT_EQ(main().state(), WindowState::Normal);
}

// The list steps around the two messages the icon answers: 0x0203 (515, left double-click) and
// 0x0205 (517, right button up). The window is hidden first so that a wrong reaction would show.
TEST_F(ShellTest, OtherMouseMessagesDoNothing) {
  main().form().hide();
  for (std::uint32_t msg : {0x0200u, 0x0201u, 0x0202u, 0x0204u, 0x0206u, 0x0207u})
    tray(msg);
  EXPECT_FALSE(main().visible());
  EXPECT_EQ(main().popupsShown(), 0);
}

TEST_F(ShellTest, TrayCallbacksWhileThePopupIsOpenDoNothing) {
  main().form().hide();
  main().choosePopup("", 2.0);  // the user keeps the menu open for two seconds
  // Both callbacks are scheduled before the popup opens, because the tray call below returns only
  // when the menu closes. At 0.5 s and 1.0 s they fall inside its two seconds.
  sim.loop.after(0.5, [&] { tray(kWmLButtonDblClk); });
  sim.loop.after(1.0, [&] { tray(kWmRButtonUp); });
  tray(kWmRButtonUp);
  EXPECT_EQ(main().popupsShown(), 1);
  EXPECT_FALSE(main().visible());
  EXPECT_EQ(app.mainWindow().notifierMsg(), 517);  // the last message was stored, not acted on
  // A busy flag left set would make the icon ignore every later message.
  EXPECT_FALSE(app.mainWindow().notifierBusy());
  // Once closed, the icon answers again.
  tray(kWmLButtonDblClk);
  EXPECT_TRUE(main().visible());
}

TEST_F(ShellTest, PopupShowAndExit) {
  main().form().hide();
  // The choice is queued first: the popup opens, takes it and closes within the tray call that
  // follows.
  main().choosePopup("mnuPopMenuShow");
  tray(kWmRButtonUp);
  EXPECT_TRUE(main().visible());
  EXPECT_EQ(main().state(), WindowState::Normal);
  // Show while visible leaves it visible.
  main().choosePopup("mnuPopMenuShow");
  tray(kWmRButtonUp);
  EXPECT_TRUE(main().visible());

  main().choosePopup("mnuPopMenuExit");
  tray(kWmRButtonUp);
  EXPECT_EQ(sim.shell.iconCount(), 0);
  EXPECT_FALSE(sim.loaded("frmMain"));
  ASSERT_FALSE(sim.shell.calls().empty());
  EXPECT_EQ(sim.shell.calls().back().message, kNimDelete);
  // The main window was the only one loaded, so unloading it ends the loop.
  EXPECT_TRUE(sim.loop.quitRequested());
}

TEST_F(ShellTest, TitleBarCloseRemovesTheIconLikeExit) {
  main().userClose();
  EXPECT_EQ(sim.shell.iconCount(), 0);
  EXPECT_FALSE(sim.loaded("frmMain"));
  EXPECT_TRUE(sim.loop.quitRequested());
}

TEST_F(ShellTest, MinimizeAndToolsCloseKeepTheIcon) {
  main().userMenu("menuClose");
  EXPECT_FALSE(main().visible());
  EXPECT_EQ(sim.shell.iconCount(), 1);
  tray(kWmLButtonDblClk);
  main().userMinimize();
  EXPECT_FALSE(main().visible());
  EXPECT_EQ(sim.shell.iconCount(), 1);
}

// One way to launch a tool and what must follow. index counts only for "button"; the menu cases
// leave it at 0.
struct LaunchCase {
  const char* how;  // "button" or the menu item
  int index;
  const char* opens;  // form name, or "" for none
  bool box;           // the zoom hint comes first
};

// GoogleTest finds this overload by argument type and uses it to describe a failing case in words.
void PrintTo(const LaunchCase& c, std::ostream* os) {
  *os << c.how << (std::string(c.how) == "button" ? " " + std::to_string(c.index) : "") << " opens "
      << (*c.opens ? c.opens : "nothing") << (c.box ? " after the zoom hint" : "");
}

class LauncherTest : public ShellTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(LauncherTest, ShowsTheToolThenHidesTheMainWindow) {
  const LaunchCase& c = GetParam();
  bool toolOpenWhenBoxShown = false;
  if (c.box) {
    sim.loop.answer(kIdOk, 1.0);
    // Looks halfway through the one second the hint stays open. The flag turns true if the tool is
    // already loaded or the main window already hidden, so it must still be false afterwards. It
    // is scheduled before the click, which does not return until the box is answered.
    sim.loop.after(0.5, [&] { toolOpenWhenBoxShown = sim.loaded("SpotZoom") || !main().visible(); });
  }
  if (std::string(c.how) == "button")
    main().userClick("cmdTool", c.index);
  else
    main().userMenu(c.how);
  EXPECT_FALSE(main().visible());
  EXPECT_EQ(sim.shell.iconCount(), 1);
  if (*c.opens) {
    EXPECT_TRUE(sim.loaded(c.opens));
    EXPECT_TRUE(sim.window(c.opens).visible());
  }
  // The main window is hidden, not unloaded, so it still counts: 2 with a tool open, 1 when
  // nothing was opened.
  EXPECT_EQ(app.loadedWindows(), *c.opens ? 2 : 1);
  if (c.box) {
    ASSERT_EQ(sim.loop.boxes().size(), 1u);
    EXPECT_EQ(sim.loop.boxes()[0].request.text, "To quit Zoom, place the cursor to\rthe left edge of the window");
    EXPECT_EQ(sim.loop.boxes()[0].request.caption, "Quelby");
    EXPECT_EQ(sim.loop.boxes()[0].request.buttons, MsgButtons::Ok);
    EXPECT_FALSE(toolOpenWhenBoxShown);
  } else {
    EXPECT_TRUE(sim.loop.boxes().empty());
  }
}

// Button 3 has no case because its group is hidden. Only the Zoom button gives the hint; menuZoom
// opens the same window without it.
INSTANTIATE_TEST_SUITE_P(Launcher, LauncherTest,
                         ::testing::Values(LaunchCase{"button", 0, "SpotZoom", true},
                                           LaunchCase{"button", 1, "PasswordWindow", false},
                                           LaunchCase{"button", 2, "NotesWindow", false},
                                           LaunchCase{"button", 4, "", false},
                                           LaunchCase{"menuZoom", 0, "SpotZoom", false},
                                           LaunchCase{"menuPass", 0, "PasswordWindow", false},
                                           LaunchCase{"menuNavi", 0, "NotesWindow", false}),
                         // "Button0OpensSpotZoom", "Button4OpensNothing", "MenuZoomOpensSpotZoom", ...
                         [](const ::testing::TestParamInfo<LaunchCase>& info) {
                           const LaunchCase& c = info.param;
                           // substr(4) drops the leading "menu", so "menuPass" gives "MenuPass".
                           // GoogleTest needs these names to be unique and not empty.
                           std::string name = std::string(c.how) == "button"
                                                  ? "Button" + std::to_string(c.index)
                                                  : "Menu" + std::string(c.how).substr(4);
                           return name + "Opens" + (*c.opens ? c.opens : "Nothing");
                         });

// The first launch hid the main window, so the icon brings it back before the button is clicked.
// An unchanged handle shows that the same window was reused.
TEST_F(ShellTest, LaunchingAnOpenToolDoesNotLoadItAgain) {
  main().userMenu("menuPass");
  Handle first = sim.window("PasswordWindow").handle();
  tray(kWmLButtonDblClk);
  main().userClick("cmdTool", 1);
  EXPECT_EQ(sim.window("PasswordWindow").handle(), first);
  EXPECT_FALSE(main().visible());
}

TEST_F(ShellTest, ExitWithAToolOpenEndsTheProcessOnlyWithTheLastWindow) {
  main().userMenu("menuNavi");
  tray(kWmLButtonDblClk);
  main().choosePopup("mnuPopMenuExit");
  tray(kWmRButtonUp);
  EXPECT_EQ(sim.shell.iconCount(), 0);
  EXPECT_FALSE(sim.loaded("frmMain"));
  EXPECT_TRUE(sim.loaded("NotesWindow"));
  EXPECT_FALSE(sim.loop.quitRequested());
  // Called directly rather than through tray(), which would fail here: with the icon gone the
  // event is expected to return false.
  EXPECT_FALSE(sim.shell.mouseEvent(kWmLButtonDblClk));  // no icon leads back
  sim.window("NotesWindow").userClose();
  EXPECT_TRUE(sim.loop.quitRequested());
}

TEST_F(ShellTest, TheIconComesBackWhenTheShellRestarts) {
  sim.shell.restart();
  // Exactly one icon: neither lost nor doubled. The double-click then checks that it still reaches
  // the main window.
  EXPECT_EQ(sim.shell.iconCount(), 1);
  tray(kWmLButtonDblClk);
  EXPECT_TRUE(main().visible());
}

TEST_F(ShellTest, TrayPositionRoundsAtOtherDpi) {
  // At 120 DPI the control reports 12 twips a pixel.
  sim.screen.tppX = 12;
  main().form().hide();
  tray(kWmLButtonDblClk);
  // The message number travels as a position in twips: 515 pixels are 515 * 12 = 6180 twips, which
  // must come back as exactly 515. One off would be 514 or 516, messages the icon ignores, and the
  // window would stay hidden.
  EXPECT_EQ(app.mainWindow().notifierMsg(), 515);
  EXPECT_TRUE(main().visible());
}

}  // namespace
