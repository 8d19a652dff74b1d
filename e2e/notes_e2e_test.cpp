// The window notes as a user meets them under Wine: a window of this test
// process with a noted title brings the note view up at the bottom-right
// corner, always on top, while that window keeps the activation; another
// window on top turns it into the minimized add-a-note view; a note added
// through the restored view lands in navilist.dat, and ticking RemoveCheck
// clears it again.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "driver/files.h"
#include "driver/form_map.h"
#include "driver/quelby_app.h"
#include "driver/target_window.h"
#include "driver/wait.h"
#include "driver/window_finder.h"

namespace quelby::e2e {
namespace {

const std::string kNotedTitle = "Quelby E2E Noted Window";
const std::string kNoteText = "Remember to save before closing";

using Note = std::pair<std::string, std::string>;

// navilist.dat as the notes window writes it from scratch: nine zero
// records, then one 512-byte record a row, every unused field of spaces.
std::string noteFile(const std::vector<Note>& notes) {
  std::string file(9 * 512, '\0');
  for (std::size_t row = 0; row < 24; ++row) {
    const Note note = row < notes.size() ? notes[row] : Note{};
    file += listField(note.first, 100) + listField("", 50) + listField("", 18) + listField("", 18) +
            listField(note.second, 300) + listField("", 26);
  }
  return file;
}

bool topMost(HWND window) { return (::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

class NotesE2E : public QuelbyTest {
 protected:
  // Opens the notes window from the main window's menu; it opens minimized.
  FormMap openNotes() {
    main().menu("menuNavi");
    FormMap navi = waitForm("NotesWindow");
    waitFor("the notes window to open minimized", [&] { return isMinimized(navi.window()); });
    waitLauncherGone(navi.window());
    return navi;
  }
  // The window's outer bottom-right corner lies 700 twips (at 15 twips a
  // pixel, 46.7 pixels) from the screen's right and bottom edges.
  // The gaps between the window's outer edges and the screen's right and
  // bottom edges, less the 700 twips they should be, in pixels.
  static std::pair<double, double> bottomRightError(HWND window) {
    const RECT r = windowRect(window);
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN), screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    const HDC dc = ::GetDC(nullptr);
    const double pixelsX = 700.0 * ::GetDeviceCaps(dc, LOGPIXELSX) / 1440.0;
    const double pixelsY = 700.0 * ::GetDeviceCaps(dc, LOGPIXELSY) / 1440.0;
    ::ReleaseDC(nullptr, dc);
    return {screenWidth - r.right - pixelsX, screenHeight - r.bottom - pixelsY};
  }
  static bool atBottomRight(HWND window) {
    const auto [x, y] = bottomRightError(window);
    return std::abs(x) <= 2.0 && std::abs(y) <= 2.0;
  }
  void expectAtBottomRight(HWND window) {
    const RECT r = windowRect(window);
    const auto [x, y] = bottomRightError(window);
    EXPECT_NEAR(x, 0.0, 2.0) << "right edge at " << r.right << " of " << ::GetSystemMetrics(SM_CXSCREEN);
    EXPECT_NEAR(y, 0.0, 2.0) << "bottom edge at " << r.bottom << " of " << ::GetSystemMetrics(SM_CYSCREEN);
  }
  std::string fileNow(const std::string& name) { return readFile(scratch().file(name)).value_or("<none>"); }
};

class NotesWithANoteE2E : public NotesE2E {
 protected:
  void prepare(ScratchDir& dir) override {
    writeFile(dir.file("navilist.dat"), noteFile({{"Some other window", "not this one"}, {kNotedTitle, kNoteText}}));
  }
};

TEST_F(NotesWithANoteE2E, ANotedWindowBringsUpTheNoteViewWhileItKeepsTheFocus) {
  TargetWindow target(kNotedTitle);
  FormMap navi = openNotes();
  target.activate();
  // The program applies the view one property after the other: the test
  // waits for all of them before it looks closer.
  waitFor("the note view", [&] {
    return windowText(navi.window()) == "Notes: " + kNotedTitle && !isMinimized(navi.window()) &&
           navi.text("lblCmnt") == kNoteText && topMost(navi.window()) && atBottomRight(navi.window());
  });
  EXPECT_EQ(kNoteText, navi.text("lblCmnt"));
  EXPECT_TRUE(isVisible(navi.control("FrameFind")));
  EXPECT_FALSE(isVisible(navi.control("FrameNoTask")));
  EXPECT_FALSE(isVisible(navi.control("FrameList")));
  EXPECT_TRUE(topMost(navi.window()));
  expectAtBottomRight(navi.window());
  saveScreenshot("notes-note-view");

  // Over the next ticks the user's window keeps the activation and the
  // keyboard focus, and the note view stays where it is.
  const RECT placed = windowRect(navi.window());
  const double until = now() + 3.0;
  while (now() < until) {
    ASSERT_EQ(target.window(), ::GetForegroundWindow())
        << "the notes window took the activation; in front: \"" << windowText(::GetForegroundWindow()) << "\" class "
        << className(::GetForegroundWindow()) << " pid " << processOf(::GetForegroundWindow())
        << ", " << (now() - (until - 3.0)) << " s into the check";
    pause(0.05);
  }
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(::GetGUIThreadInfo(::GetWindowThreadProcessId(target.window(), nullptr), &info));
  EXPECT_EQ(target.edit(), info.hwndFocus);
  const RECT still = windowRect(navi.window());
  EXPECT_TRUE(::EqualRect(&placed, &still));

  // Another window on top: within a tick the notes window minimizes into
  // the add-a-note view and is no longer always on top.
  TargetWindow other("Quelby E2E Unnoted Window");
  other.activate();
  waitFor("the minimized add-a-note view", [&] {
    return isMinimized(navi.window()) && windowText(navi.window()) == "Navigation Notes";
  });
  EXPECT_TRUE(isVisible(navi.control("FrameNoTask")));
  EXPECT_FALSE(isVisible(navi.control("FrameFind")));
  EXPECT_FALSE(topMost(navi.window()));
  EXPECT_EQ(other.window(), ::GetForegroundWindow());

  // Back to the noted window: the note comes back.
  target.activate();
  waitFor("the note view again", [&] {
    return !isMinimized(navi.window()) && topMost(navi.window()) && windowText(navi.window()) == "Notes: " + kNotedTitle;
  });
  // Under Wine the restore hands the foreground to the desktop for a moment;
  // the notes window gives it back to the user's window at once.
  waitFor("the user's window to have the activation again",
          [&] { return ::GetForegroundWindow() == target.window(); }, 0.5);
}

TEST_F(NotesE2E, ANoteAddedThroughTheRestoredViewLandsInTheFileAndRemovingItClearsIt) {
  TargetWindow target(kNotedTitle);
  FormMap navi = openNotes();
  target.activate();
  waitFor("the add-a-note view for the window on top", [&] {
    return isVisible(navi.control("FrameNoTask")) && !isVisible(navi.control("FrameList"));
  });
  EXPECT_EQ(std::string(), fileNow("navilist.dat"));  // created empty at the opening

  // The user restores the window from the taskbar and types a note.
  ::PostMessageW(navi.window(), WM_SYSCOMMAND, SC_RESTORE, 0);
  // The resize rule puts it at the bottom-right corner, always on top.
  // The window turns always-on-top a moment before it moves.
  waitFor("the restored add-a-note view at the bottom-right corner",
          [&] { return !isMinimized(navi.window()) && topMost(navi.window()) && atBottomRight(navi.window()); });
  // Typed characters, as the keyboard delivers them to the edit control.
  for (char c : kNoteText) ::PostMessageW(navi.control("txtCmnt"), WM_CHAR, static_cast<WPARAM>(c), 1);
  waitFor("the typed note", [&] { return navi.text("txtCmnt") == kNoteText; });
  navi.click("cmdSave", 0);

  const std::string expected = noteFile({{kNotedTitle, kNoteText}});
  waitFor("the note in navilist.dat", [&] { return fileNow("navilist.dat") == expected; });
  EXPECT_EQ(noteFile({}), fileNow("navilist.bak"));
  waitFor("the note view", [&] { return windowText(navi.window()) == "Notes: " + kNotedTitle; });
  EXPECT_EQ(kNoteText, navi.text("lblCmnt"));
  EXPECT_EQ(std::string(), navi.text("txtCmnt"));

  // Ticking RemoveCheck removes the note from the file at once and unticks the box.
  navi.click("RemoveCheck");
  waitFor("the note gone from navilist.dat", [&] { return fileNow("navilist.dat") == noteFile({}); });
  EXPECT_EQ(expected, fileNow("navilist.bak"));
  waitFor("the box unticked", [&] {
    return ::SendMessageW(navi.control("RemoveCheck"), BM_GETCHECK, 0, 0) == BST_UNCHECKED;
  });
  // The next tick finds no note any more: the minimized add-a-note view.
  target.activate();
  waitFor("the minimized add-a-note view", [&] {
    return isMinimized(navi.window()) && windowText(navi.window()) == "Navigation Notes";
  });
}

}  // namespace
}  // namespace quelby::e2e
