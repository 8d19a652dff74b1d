// The application shell as a user meets it: quelby.exe started in an empty
// folder shows its tray icon and main window; minimizing hides it, the tray
// icon brings it back, the pop-up's Show and Exit work, Exit and the close
// button remove the icon and end the process, and launcher button 0 shows its
// hint before the zoom window. The pop-up and the hint take the real keys.
#include <gtest/gtest.h>

#include <cstdio>

#include "driver/config.h"
#include "driver/key_watch.h"
#include "driver/quelby_app.h"
#include "driver/target_window.h"
#include "driver/tray.h"
#include "driver/unix_tools.h"
#include "shell/main_window.h"

namespace quelby::e2e {
namespace {

constexpr std::uint32_t kLeftDoubleClick = 0x0203;
constexpr std::uint32_t kRightButtonUp = 0x0205;
constexpr std::uint32_t kMouseMove = 0x0200;
constexpr std::uint32_t kLeftButtonUp = 0x0202;

// The tray pop-up: Show, a separator, Exit.
const std::vector<bool> kPopupLayout = {false, true, false};
constexpr int kPopupShow = 0;
constexpr int kPopupExit = 2;

class ShellE2E : public QuelbyTest {
 protected:
  HWND mainWindow() { return main().window(); }
  void waitMainShown(bool shown) {
    waitFor(shown ? "the main window to show in normal state" : "the main window to hide", [&] {
      return shown ? isVisible(mainWindow()) && !isMinimized(mainWindow()) : !isVisible(mainWindow());
    });
  }
  void requireRealInput() {
    if (!unixToolsAvailable()) GTEST_SKIP() << "real mouse input needs xdotool under Wine";
  }
  // The pop-up's item chosen with the real mouse after a real right-click on the icon.
  void choosePopupItem(int position) {
    trayRightClick();
    HWND menu = waitPopupMenu(app().pid());
    clickPopupItem(menu, position, kPopupLayout);
    waitFor("the pop-up menu to close", [&] { return openPopupMenu(app().pid()) == nullptr; });
  }
};

TEST_F(ShellE2E, StartsWithTrayIconAndMainWindowShowingItsLauncher) {
  waitTrayShown(true);
  EXPECT_EQ("Quelby - Utility for Windows ", windowText(mainWindow()));
  EXPECT_TRUE(isVisible(mainWindow()));
  EXPECT_FALSE(isMinimized(mainWindow()));

  struct Group {
    int index;
    const char* title;
    const char* label;
  };
  const Group groups[] = {
      {0, "Zoom", "Zoom the small area pointed by mouse"},
      {1, "Password", "Shortcut password only by one click "},
      {2, "Navigation", "Navigate each step by showing comment"},
  };
  for (const Group& g : groups) {
    EXPECT_EQ(g.title, main().text("Title", g.index)) << "Title(" << g.index << ")";
    EXPECT_EQ(g.label, main().text("Label", g.index)) << "Label(" << g.index << ")";
    EXPECT_TRUE(isVisible(main().control("cmdTool", g.index))) << "cmdTool(" << g.index << ")";
  }
  // Group 3 exists but is never seen.
  EXPECT_FALSE(isVisible(main().control("cmdGrp", 3)));
  EXPECT_TRUE(isVisible(main().control("cmdTool", 4)));
  // The tray callbacks' window lies below the visible client area.
  RECT client{};
  ::GetClientRect(mainWindow(), &client);
  POINT notifier{0, 0};
  ::MapWindowPoints(main().control("picNotifier"), mainWindow(), &notifier, 1);
  EXPECT_GE(notifier.y, client.bottom);

  pause(0.3);  // let the pictures paint
  const std::string shot = saveScreenshot("main-window", mainWindow());
  if (unixToolsAvailable()) {
    EXPECT_TRUE(fileExists(windowsPath(shot))) << shot;
  }
}

TEST_F(ShellE2E, MinimizeHidesAndARealDoubleClickOnTheIconBringsItBack) {
  requireRealInput();
  waitTrayShown(true);
  ::PostMessageW(mainWindow(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  waitMainShown(false);
  EXPECT_NE(nullptr, visibleTrayWindow()) << "minimizing keeps the tray icon";

  trayDoubleClick();
  waitMainShown(true);
  EXPECT_NE(nullptr, visibleTrayWindow());
}

TEST_F(ShellE2E, TrayCallbacksOtherThanDoubleClickAndRightButtonDoNothing) {
  waitTrayShown(true);
  main().menu("menuClose");
  waitMainShown(false);
  for (std::uint32_t message : {kMouseMove, kLeftButtonUp}) postTrayCallback(main().control("picNotifier"), message);
  pause(0.3);
  EXPECT_FALSE(isVisible(mainWindow()));
  EXPECT_EQ(nullptr, openPopupMenu(app().pid()));

  postTrayCallback(main().control("picNotifier"), kLeftDoubleClick);
  waitMainShown(true);
}

TEST_F(ShellE2E, PopupShowBringsTheHiddenWindowBack) {
  requireRealInput();
  waitTrayShown(true);
  main().click("cmdTool", 4);  // "Stores to taskicon"
  waitMainShown(false);
  choosePopupItem(kPopupShow);
  waitMainShown(true);
  EXPECT_TRUE(app().running());
}

TEST_F(ShellE2E, PopupExitRemovesTheIconAndEndsTheProcess) {
  requireRealInput();
  waitTrayShown(true);
  choosePopupItem(kPopupExit);
  waitTrayShown(false);
  const auto code = app().waitExit(5.0);
  ASSERT_TRUE(code.has_value()) << "quelby.exe still runs after Exit";
  EXPECT_EQ(0u, *code);
}

TEST_F(ShellE2E, PostedRightButtonOpensThePopupAndClosingTheWindowEndsTheProcess) {
  waitTrayShown(true);
  postTrayCallback(main().control("picNotifier"), kRightButtonUp);
  HWND menu = waitPopupMenu(app().pid());
  // Escape closes the menu without a choice.
  ::PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
  if (unixToolsAvailable() && openPopupMenu(app().pid())) xKeys({"Escape"});
  waitFor("the pop-up menu to close", [&] { return openPopupMenu(app().pid()) == nullptr; });
  EXPECT_TRUE(isVisible(mainWindow()));

  // The title-bar close button removes the icon as Exit does.
  ::PostMessageW(mainWindow(), WM_SYSCOMMAND, SC_CLOSE, 0);
  waitTrayShown(false);
  EXPECT_TRUE(app().waitExit(5.0).has_value()) << "quelby.exe still runs after its last window closed";
}

TEST_F(ShellE2E, LauncherZoomShowsTheHintFirstAndTheZoomWindowOnlyAfterOk) {
  waitTrayShown(true);
  main().click("cmdTool", 0);
  const MsgBox box = waitMessageBox(app().pid(), "Quelby");
  EXPECT_EQ(MainWindow::kZoomHint, box.text);
  EXPECT_EQ("To quit Zoom, place the cursor to\rthe left edge of the window", box.text);
  EXPECT_TRUE(box.hasButton(IDOK));
  EXPECT_FALSE(box.hasButton(IDCANCEL));
  // Nothing else happens while the box is open.
  pause(0.3);
  EXPECT_EQ(nullptr, findTopWindow("SpotZoom", app().pid()));
  EXPECT_TRUE(isVisible(mainWindow()));

  box.press(IDOK);
  const FormMap zoom = waitForm("SpotZoom");
  EXPECT_TRUE(isVisible(zoom.window()));
  waitMainShown(false);
  EXPECT_NE(nullptr, visibleTrayWindow());
}

struct TrayMenuKeys {
  const char* name;
  std::vector<std::string> keys;  // xdotool key names
  bool shows;                     // the keys choose Show
};

TEST_F(ShellE2E, TheTrayMenuTakesTheKeysWhicheverWindowWasActive) {
  requireRealInput();
  waitTrayShown(true);
  const TrayMenuKeys cases[] = {
      {"Down, Return", {"Down", "Return"}, true},
      {"Esc", {"Escape"}, false},
  };
  TargetWindow user("User's Window", 300, 200);
  KeyWatch watch;
  for (const TrayMenuKeys& c : cases) {
    SCOPED_TRACE(c.name);
    main().click("cmdTool", 4);  // "Stores to taskicon"
    waitMainShown(false);
    user.activate();
    user.clear();
    pause(0.3);
    trayRightClick();
    waitPopupMenu(app().pid());
    pause(0.2);
    const double opened = now();
    xKeys(c.keys);
    const bool closed = becomesTrue([&] { return openPopupMenu(app().pid()) == nullptr; }, 3.0);
    const bool shown = c.shows && becomesTrue([&] { return isVisible(mainWindow()); }, 3.0);
    pause(0.5);
    HWND after = ::GetForegroundWindow();
    std::printf("[ tray menu  ] %-13s closed %-3s Show chosen %-3s then active: %s; the keys went to: %s\n", c.name,
                closed ? "yes" : "no", shown ? "yes" : "no", describeWindow(after).c_str(),
                watch.everyWindow(opened).c_str());
    if (!closed) xMouseClick(640, 780);  // a click elsewhere closes it
    EXPECT_TRUE(closed);
    EXPECT_EQ(c.shows, isVisible(mainWindow()));
    if (c.shows) {
      EXPECT_EQ(mainWindow(), after) << describeWindow(after);
    }
    // The activation is with a window the user sees, never a hidden one of the program.
    EXPECT_TRUE(isVisible(after)) << describeWindow(after);
    EXPECT_FALSE(watch.anyKeyReached(user.window(), opened));
    EXPECT_EQ("", user.typed());
    if (c.shows) main().click("cmdTool", 4);
  }
}

TEST_F(ShellE2E, TheZoomHintAnsweredWithReturnOpensTheZoomWindow) {
  requireRealInput();
  waitTrayShown(true);
  KeyWatch watch;
  main().click("cmdTool", 0);
  const MsgBox box = waitMessageBox(app().pid(), "Quelby");
  const bool active = becomesTrue([&] { return ::GetForegroundWindow() == box.window; }, 2.0);
  const double opened = now();
  xKeys({"Return"});
  const bool answered = becomesTrue([&] { return !::IsWindow(box.window); }, 3.0);
  std::printf("[ zoom hint  ] the box active %s, answered by Return %s; the keys went to: %s\n", active ? "yes" : "no",
              answered ? "yes" : "no", watch.everyWindow(opened).c_str());
  if (!answered) box.press(IDOK);
  EXPECT_TRUE(active);
  EXPECT_TRUE(answered);
  const FormMap zoom = waitForm("SpotZoom");
  EXPECT_TRUE(isVisible(zoom.window()));
}

}  // namespace
}  // namespace quelby::e2e
