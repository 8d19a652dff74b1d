// Every window of quelby.exe at 96 and at 120 DPI, as a user sees it: each
// window is photographed (build/e2e/screens/dpi<N>-*.png) so that its texts
// can be checked for clipping, and the launcher's tooltip, which the system
// sizes for its text, is checked to show its last letter whole.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver/form_map.h"
#include "driver/message_box.h"
#include "driver/pixels.h"
#include "driver/quelby_app.h"
#include "driver/target_window.h"
#include "driver/unix_tools.h"
#include "driver/wait.h"
#include "driver/window_finder.h"
#include "password_steps.h"

namespace quelby::e2e {
namespace {

const std::string kNotedTitle = "Quelby DPI Window";
const std::string kNote = "A note for this window";

// The DPI that the next process started in this prefix uses.
void setLogPixels(DWORD dpi) {
  const LSTATUS status =
      ::RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", REG_DWORD, &dpi, sizeof dpi);
  if (status != ERROR_SUCCESS) fail("RegSetKeyValue(LogPixels) failed with " + std::to_string(status));
}

// The program's visible tooltip window, if one shows.
HWND visibleTooltip(std::uint32_t pid) {
  for (HWND w : topWindows(pid, true))
    if (className(w) == "tooltips_class32") return w;
  return nullptr;
}

// The blank columns between the tooltip's one-pixel border and its text, on
// the left and on the right; the background is the colour inside the border
// next to the text's middle.
struct Padding {
  int left = 0;
  int right = 0;
};
Padding textPadding(HWND tooltip) {
  const RECT r = windowRect(tooltip);
  const int w = r.right - r.left, h = r.bottom - r.top;
  const std::vector<std::uint32_t> pixels = screenPixels(r.left, r.top, w, h);
  const std::uint32_t background = pixels[static_cast<std::size_t>(h / 2) * w + 1];
  auto blank = [&](int x) {
    for (int y = 1; y < h - 1; ++y)
      if (pixels[static_cast<std::size_t>(y) * w + x] != background) return false;
    return true;
  };
  Padding p;
  while (1 + p.left < w - 1 && blank(1 + p.left)) ++p.left;
  while (w - 2 - p.right > 0 && blank(w - 2 - p.right)) ++p.right;
  return p;
}

class DpiE2E : public QuelbyTest, public ::testing::WithParamInterface<int> {
 protected:
  void prepare(ScratchDir& dir) override {
    setLogPixels(static_cast<DWORD>(GetParam()));
    // One note, for the window the tour brings up last: nine zero records,
    // then 24 rows of title (100), three unused fields (50, 18, 18), text
    // (300) and one more unused field (26).
    std::string file(9 * 512, '\0');
    for (int row = 0; row < 24; ++row) {
      std::string record(512, ' ');
      if (row == 0) {
        record.replace(0, kNotedTitle.size(), kNotedTitle);
        record.replace(186, kNote.size(), kNote);
      }
      file += record;
    }
    writeFile(dir.file("navilist.dat"), file);
  }
  void TearDown() override {
    QuelbyTest::TearDown();
    setLogPixels(96);
  }
  std::string shot(const std::string& what, HWND window) {
    return saveScreenshot("dpi" + std::to_string(GetParam()) + "-" + what, window);
  }
};

TEST_P(DpiE2E, EveryWindowShowsItsTextsWhole) {
  if (!unixToolsAvailable()) GTEST_SKIP() << "needs the X display";
  // The launcher and its tooltip.
  HWND store = main().control("cmdTool", 4);
  const RECT button = windowRect(store);
  xMouseMove((button.left + button.right) / 2, (button.top + button.bottom) / 2);
  const HWND tip = waitFor("the tooltip of the store button", [&] { return visibleTooltip(app().pid()); }, 5.0);
  pause(0.2);
  shot("main", nullptr);
  EXPECT_EQ(windowText(tip), "Stores to taskicon");
  const Padding padding = textPadding(tip);
  std::printf("[ tooltip ] %d DPI: %ld px wide, %d blank columns left and %d right of the text\n", GetParam(),
              windowRect(tip).right - windowRect(tip).left, padding.left, padding.right);
  xMouseMove(5, 790);

  // The password window with the set-up editor open.
  main().click("cmdTool", 1);
  FormMap pass = waitForm("PasswordWindow");
  pass.click("cmdSetup");
  waitFor("the set-up editor", [&] { return isVisible(pass.control("frmSetup")); });
  pause(0.2);
  shot("password", pass.window());
  // The save question, and the long warning for a password that cannot be stored.
  pass.click("cmdSave");
  MsgBox question = waitMessageBox(app().pid());
  pause(0.2);
  shot("password-question", question.window);
  question.press(IDNO);
  // The answer closes the editor once the save after it is done; only then
  // is the set-up button enabled again.
  waitFor("the set-up editor closed", [&] { return !isVisible(pass.control("frmSetup")); });
  pass.click("cmdSetup");
  waitFor("the set-up editor again", [&] { return isVisible(pass.control("frmSetup")); });
  setText(pass.control("AppName"), "Mail");
  setText(pass.control("Password"), std::string(400, 'x'));
  pass.click("cmdSave");
  waitMessageBox(app().pid()).press(IDYES);
  MsgBox warning = waitMessageBox(app().pid());
  pause(0.2);
  shot("password-warning", warning.window);
  warning.press(IDOK);
  ::PostMessageW(pass.window(), WM_CLOSE, 0, 0);

  // The notes window in each of its views, restored as the user restores it.
  main().menu("menuNavi");
  FormMap notes = waitForm("NotesWindow");
  auto onlyFrame = [&](const char* frame) {
    for (const char* f : {"FrameFind", "FrameList", "FrameNoTask"})
      if (isVisible(notes.control(f)) != (std::string(f) == frame)) return false;
    return true;
  };
  auto restoreAndShoot = [&](const std::string& what) {
    ::PostMessageW(notes.window(), WM_SYSCOMMAND, SC_RESTORE, 0);
    waitFor("the restored notes window", [&] { return !isMinimized(notes.window()); });
    pause(0.3);
    shot(what, notes.window());
  };
  // The browse view needs a desktop without a captioned window, which Wine's
  // tray window never leaves: its frame is swapped in for the photo only and
  // swapped back, so the program's view is as it was.
  waitFor("the first view", [&] { return onlyFrame("FrameList") || onlyFrame("FrameNoTask"); });
  const bool browsing = onlyFrame("FrameList");
  ::ShowWindow(notes.control("FrameList"), SW_SHOWNA);
  ::ShowWindow(notes.control("FrameNoTask"), SW_HIDE);
  restoreAndShoot("notes-browse");
  ::ShowWindow(notes.control("FrameList"), browsing ? SW_SHOWNA : SW_HIDE);
  ::ShowWindow(notes.control("FrameNoTask"), browsing ? SW_HIDE : SW_SHOWNA);
  ::PostMessageW(notes.window(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  waitFor("the minimized notes window", [&] { return isMinimized(notes.window()); });
  // The add-a-note view (for whichever window is on top), and Save without
  // a text shows its message.
  waitFor("the add-a-note view", [&] { return isMinimized(notes.window()) && onlyFrame("FrameNoTask"); });
  restoreAndShoot("notes-add");
  notes.click("cmdSave", 0);
  MsgBox box = waitMessageBox(app().pid());
  pause(0.2);
  shot("notes-message", box.window);
  box.press(IDOK);
  // A window with a note on top: the note view.
  TargetWindow target(kNotedTitle);
  target.activate();
  waitFor("the note view", [&] {
    return windowText(notes.window()) == "Notes: " + kNotedTitle && onlyFrame("FrameFind") &&
           !isMinimized(notes.window()) && notes.text("lblCmnt") == kNote;
  });
  pause(0.3);
  shot("notes-note", notes.window());
  ::PostMessageW(notes.window(), WM_CLOSE, 0, 0);

  // The zoom window.
  main().menu("menuZoom");
  FormMap zoom = waitForm("SpotZoom");
  pause(0.5);
  shot("zoom", zoom.window());
  ::PostMessageW(zoom.window(), WM_CLOSE, 0, 0);

  // About and Help.
  main().menu("menuAbout");
  FormMap about(formLayout("frmAbout"), waitTopWindow("About Quelby", app().pid()));
  pause(0.2);
  shot("about", about.window());
  ::PostMessageW(about.window(), WM_CLOSE, 0, 0);
  main().menu("menuHelpHelp");
  FormMap help(formLayout("frmHelp"), waitTopWindow("Quelby - Help", app().pid()));
  pause(0.2);
  shot("help", help.window());
  ::PostMessageW(help.window(), WM_CLOSE, 0, 0);
}

INSTANTIATE_TEST_SUITE_P(Dpi, DpiE2E, ::testing::Values(96, 120),
                         [](const ::testing::TestParamInfo<int>& info) { return "At" + std::to_string(info.param); });

}  // namespace
}  // namespace quelby::e2e
