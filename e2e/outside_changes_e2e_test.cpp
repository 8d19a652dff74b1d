// Values that another process changes in quelby.exe's windows without any
// notification, as automation and assistive tools change them (WM_SETTEXT on
// a multi-line edit sends no EN_CHANGE, CB_SETCURSEL no CBN_SELCHANGE,
// BM_SETCHECK no BN_CLICKED): the program's next action, a Save or the next
// tick, acts on what the window showed.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "driver/quelby_app.h"
#include "driver/target_window.h"
#include "password_steps.h"

namespace quelby::e2e {
namespace {

// A record of a list file: nine 512-byte header records, then one a row.
std::string cellOf(const std::string& file, int row, std::size_t offset, std::size_t width) {
  const std::size_t at = 9 * 512 + static_cast<std::size_t>(row - 1) * 512 + offset;
  if (file.size() < at + width) return "<none>";
  std::string cell = file.substr(at, width);
  while (!cell.empty() && cell.back() == ' ') cell.pop_back();
  return cell;
}

void setTextFromHere(HWND window, const wchar_t* text) {
  sendFromHere(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

class OutsideChangesE2E : public QuelbyTest {
 protected:
  void TearDown() override {
    closeAfterFailure();
    QuelbyTest::TearDown();
  }
  std::string fileNow(const std::string& name) { return readFile(scratch().file(name)).value_or(""); }
  static void row(const std::string& change, const std::string& shown, const std::string& saved) {
    std::printf("[ table ] %-44s | window showed %-32s | saved %s\n", change.c_str(), shown.c_str(), saved.c_str());
    std::fflush(stdout);
  }
};

TEST_F(OutsideChangesE2E, TheEditorSavesTheTerminatorsTheDropDownListsShow) {
  main().click("cmdTool", 1);
  FormMap pass = waitForm("PasswordWindow");
  struct Case {
    const char* change;
    const char* list;
    std::function<void(HWND)> apply;
    std::size_t offset;  // of the terminator's column in the record
    std::string expected;
  };
  const Case cases[] = {
      {"CombLog by CB_SETCURSEL 1", "CombLog", [](HWND c) { sendFromHere(c, CB_SETCURSEL, 1, 0); }, 150, "Enter"},
      {"CombLog by WM_SETTEXT \"(None)\"", "CombLog", [](HWND c) { setTextFromHere(c, L"(None)"); }, 150, "(None)"},
      {"CombPass by CB_SETCURSEL 1", "CombPass", [](HWND c) { sendFromHere(c, CB_SETCURSEL, 1, 0); }, 168, "Tab"},
      {"CombPass by WM_SETTEXT \"(None)\"", "CombPass", [](HWND c) { setTextFromHere(c, L"(None)"); }, 168, "(None)"},
      {"CombLog by CB_SELECTSTRING \"Tab\"", "CombLog",
       [](HWND c) { sendFromHere(c, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"Tab")); },
       150, "Tab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    std::string shown;
    addEntry(pass, app().pid(), 0, "Mail", "sam", "pw", [&] {
      c.apply(pass.control(c.list));
      shown = windowText(pass.control(c.list));
    });
    const std::string saved = cellOf(fileNow("palist.dat"), 1, c.offset, 18);
    row(c.change, "\"" + shown + "\"", "\"" + saved + "\" in palist.dat");
    EXPECT_EQ(shown, c.expected) << "what the list showed before the save";
    EXPECT_EQ(saved, c.expected);
  }
}

TEST_F(OutsideChangesE2E, ANoteWrittenIntoTheBoxIsSavedAndATickedBoxRemovesItAtTheNextTick) {
  const std::string title = "Quelby E2E Outside Window";
  // The user's window in front before the notes window opens: its first
  // tick finds this title, and no other.
  TargetWindow target(title);
  target.activate();
  main().menu("menuNavi");
  FormMap notes = waitForm("NotesWindow");
  // The window opens with all three frames shown: a tick has chosen the view
  // once only the add-a-note frame is left.
  waitFor("the add-a-note view for the window on top", [&] {
    return isMinimized(notes.window()) && isVisible(notes.control("FrameNoTask")) &&
           !isVisible(notes.control("FrameList")) && !isVisible(notes.control("FrameFind"));
  });
  ::PostMessageW(notes.window(), WM_SYSCOMMAND, SC_RESTORE, 0);
  waitFor("the restored add-a-note view", [&] { return !isMinimized(notes.window()); });

  // The multi-line box by WM_SETTEXT: no EN_CHANGE.
  setTextFromHere(notes.control("txtCmnt"), L"Written by a reader");
  notes.click("cmdSave", 0);
  waitFor("the note view", [&] { return windowText(notes.window()) == "Notes: " + title; });
  const std::string file = fileNow("navilist.dat");
  row("txtCmnt by WM_SETTEXT, then Save", "\"Written by a reader\"",
      "\"" + cellOf(file, 1, 0, 100) + "\" / \"" + cellOf(file, 1, 186, 300) + "\" in navilist.dat");
  EXPECT_EQ(cellOf(file, 1, 0, 100), title);
  EXPECT_EQ(cellOf(file, 1, 186, 300), "Written by a reader");
  EXPECT_TRUE(findMessageBox(app().pid()).window == nullptr) << "the program asked for a text the box showed";

  // The check box by BM_SETCHECK: no BN_CLICKED; the next tick acts on it.
  sendFromHere(notes.control("RemoveCheck"), BM_SETCHECK, BST_CHECKED, 0);
  waitFor("the note gone from navilist.dat", [&] { return cellOf(fileNow("navilist.dat"), 1, 0, 100).empty(); }, 3.0);
  waitFor("the box unticked and the add-a-note view", [&] {
    return sendFromHere(notes.control("RemoveCheck"), BM_GETCHECK, 0, 0) == BST_UNCHECKED &&
           isMinimized(notes.window()) && isVisible(notes.control("FrameNoTask"));
  });
  row("RemoveCheck by BM_SETCHECK, then the next tick", "ticked",
      "row 1 \"" + cellOf(fileNow("navilist.dat"), 1, 0, 100) + "\" in navilist.dat, box unticked, add-a-note view");
}

}  // namespace
}  // namespace quelby::e2e
