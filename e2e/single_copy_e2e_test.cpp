// A second start of quelby.exe in the folder of a running copy: no second
// tray icon and no second main window; the running copy's main window comes
// up in front, from the tray or from behind another window, and the second
// start ends without a message. A start in another folder is a copy of its own.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "driver/config.h"
#include "driver/message_box.h"
#include "driver/pixels.h"
#include "driver/quelby_app.h"
#include "driver/target_window.h"
#include "driver/tray.h"
#include "driver/wait.h"
#include "driver/window_finder.h"

namespace quelby::e2e {
namespace {

class SingleCopyE2E : public QuelbyTest {
 protected:
  // Starts quelby.exe again in the same folder and waits for it to end.
  void startAgain() {
    AppProcess second(quelbyExe(), scratch().path());
    const auto exit = second.waitExit(20.0);
    ASSERT_TRUE(exit.has_value()) << "the second start did not end";
    EXPECT_EQ(0u, *exit);
    EXPECT_EQ(nullptr, findMessageBox(second.pid()).window);
  }
};

TEST_F(SingleCopyE2E, ASecondStartShowsTheRunningCopysWindowFromTheTray) {
  waitTrayShown(true);
  ASSERT_EQ(1, trayIconCount());
  main().click("cmdTool", 4);  // "Stores to taskicon"
  waitFor("the main window to hide", [&] { return !isVisible(main().window()); });

  startAgain();
  waitFor("the first copy's main window to show", [&] { return isVisible(main().window()); });
  waitFor("the first copy's main window in front", [&] { return ::GetForegroundWindow() == main().window(); });
  EXPECT_FALSE(::IsIconic(main().window()));
  EXPECT_EQ(1, trayIconCount()) << "no second tray icon";
  EXPECT_EQ(nullptr, findMessageBox(app().pid()).window) << "the first copy shows no message either";
  saveScreenshot("SecondStartShowsTheFirstCopy");
}

TEST_F(SingleCopyE2E, ASecondStartBringsTheWindowFromBehindAnother) {
  // The start shows the main window and then activates it: the other window
  // comes to the front only after that, or the start would take it back.
  waitFor("the main window in front after the start", [&] { return ::GetForegroundWindow() == main().window(); });
  TargetWindow other("Another program");
  other.activate();
  ASSERT_EQ(other.window(), ::GetForegroundWindow());
  startAgain();
  waitFor("the first copy's main window in front", [&] { return ::GetForegroundWindow() == main().window(); });
  EXPECT_TRUE(isVisible(main().window()));
}

TEST_F(SingleCopyE2E, AStartInAnotherFolderIsACopyOfItsOwn) {
  waitTrayShown(true);
  ASSERT_EQ(1, trayIconCount());
  ScratchDir otherFolder("single-copy-other-folder");
  AppProcess second(quelbyExe(), otherFolder.path());
  const FormMap secondMain = FormMap::wait("frmMain", second.pid(), 20.0);
  EXPECT_NE(secondMain.window(), main().window());
  // Its own tray icon, counted as the other tests count that a second start
  // adds none.
  waitFor("a second tray icon", [&] { return trayIconCount() == 2; });
  // The first copy holds the hotkey: the second says so once.
  const MsgBox notice = waitMessageBox(second.pid());
  EXPECT_NE(notice.text.find("Ctrl+Shift+F11"), std::string::npos) << notice.text;
  notice.press(IDOK);
  EXPECT_TRUE(second.stop());
}

}  // namespace
}  // namespace quelby::e2e
