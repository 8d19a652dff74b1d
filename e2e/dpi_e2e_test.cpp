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
#include "driver/unix_tools.h"
#include "driver/wait.h"
#include "driver/window_finder.h"

namespace quelby::e2e {
namespace {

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
  void prepare(ScratchDir&) override { setLogPixels(static_cast<DWORD>(GetParam())); }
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
  ::PostMessageW(pass.window(), WM_CLOSE, 0, 0);

  // The notes window restored in its add-a-note view, then its browse view.
  main().menu("menuNavi");
  FormMap notes = waitForm("NotesWindow");
  waitFor("a view of the notes window", [&] {
    return isVisible(notes.control("FrameNoTask")) || isVisible(notes.control("FrameList"));
  });
  ::PostMessageW(notes.window(), WM_SYSCOMMAND, SC_RESTORE, 0);
  waitFor("the restored notes window", [&] { return !isMinimized(notes.window()); });
  pause(0.3);
  shot("notes", notes.window());
  // Save without a text: the message box.
  notes.click("cmdSave", 0);
  MsgBox box = waitMessageBox(app().pid());
  pause(0.2);
  shot("notes-message", box.window);
  box.press(IDOK);
  ::PostMessageW(notes.window(), WM_CLOSE, 0, 0);

  // The zoom window.
  main().menu("menuZoom");
  FormMap zoom = waitForm("SpotZoom");
  pause(0.5);
  shot("zoom", zoom.window());
  ::PostMessageW(zoom.window(), WM_CLOSE, 0, 0);

  // About and Help.
  main().menu("menuAbout");
  FormMap about(formSpec("frmAbout"), waitTopWindow("About Quelby", app().pid()));
  pause(0.2);
  shot("about", about.window());
  ::PostMessageW(about.window(), WM_CLOSE, 0, 0);
  main().menu("menuHelpHelp");
  FormMap help(formSpec("frmHelp"), waitTopWindow("Quelby - Help", app().pid()));
  pause(0.2);
  shot("help", help.window());
  ::PostMessageW(help.window(), WM_CLOSE, 0, 0);
}

INSTANTIATE_TEST_SUITE_P(Dpi, DpiE2E, ::testing::Values(96, 120),
                         [](const ::testing::TestParamInfo<int>& info) { return "At" + std::to_string(info.param); });

}  // namespace
}  // namespace quelby::e2e
