// The notes window on the simulated desktop: the three views chosen by the
// 700-ms check, the resize rule, Save, Cancel, Remove, Pick and Refresh, the
// list files byte for byte, failures, and closing and reopening.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "notes/notes_window.h"
#include "platform/sim/sim_platform.h"
#include "shell/app.h"
#include "shell/main_window.h"
#include "store/notes_store.h"

using namespace quelby;
using namespace quelby::sim;

namespace {

// The interval of tmrFind in seconds, so running the loop this long takes in one check.
constexpr double kTick = 0.7;
const std::string kDat = "navilist.dat";
const std::string kBak = "navilist.bak";

using Note = std::pair<std::string, std::string>;

// Cuts first and pads afterwards, so the result has exactly `width` bytes for a text of any
// length, as a fixed-width column needs.
std::string field(const std::string& text, std::size_t width) {
  std::string f = text.substr(0, std::min(text.size(), width));
  f.resize(width, ' ');
  return f;
}

// One list record: the six columns at their widths.
std::string record(const std::vector<std::string>& cells) {
  // The widths add up to 512, the size of one record. Title is the first column and the note's
  // text the fifth.
  static const std::size_t widths[] = {100, 50, 18, 18, 300, 26};
  std::string r;
  // Missing cells become spaces, so record({}) is a blank row of 512 spaces.
  for (std::size_t c = 0; c < 6; ++c) r += field(c < cells.size() ? cells[c] : "", widths[c]);
  return r;
}

// The file a save writes from scratch: nine zero records, then the notes in
// rows 1, 2, ... and every other field of spaces.
std::string listFile(const std::vector<Note>& notes) {
  // The nine zero records take 4608 bytes, so row n starts at 4608 + (n - 1) * 512. With 24 rows
  // the file is 16,896 bytes long. Notes beyond the 24th are left out.
  std::string file(9 * 512, '\0');
  for (std::size_t row = 0; row < 24; ++row)
    file += row < notes.size() ? record({notes[row].first, "", "", "", notes[row].second}) : record({});
  return file;
}

// Compares file bytes and names the first difference instead of printing both files.
::testing::AssertionResult sameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  // Stops at the first difference or at the end of the shorter string, so `i` is never past the
  // end of either and the substr calls in `show` stay in range. Byte 5120 is reported as row 2:
  // (5120 - 4608) / 512 + 1.
  std::size_t i = 0;
  while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
  auto show = [i](const std::string& s) { return '"' + s.substr(i, std::min<std::size_t>(40, s.size() - std::min(i, s.size()))) + '"'; };
  return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                       << ", first difference at byte " << i << " (row "
                                       << (i >= 4608 ? std::to_string((i - 4608) / 512 + 1) : "-") << "): "
                                       << show(actual) << " vs " << show(expected);
}

// Runs the whole application on a simulated platform. Tests prepare files and foreign windows,
// open the notes window, let simulated time pass with tick(), and act as the user through win().
// What the window decided is read from navi(), what it shows from form(), and what it saved from
// sim.files.
class NotesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.start();
    // The finder passes over hidden windows. With the main window hidden, the title comes from the
    // windows a test adds.
    sim.window("frmMain").form().hide();
  }

  NotesWindow& navi() { return app.notesWindow(); }
  // Looked up at each call, because a closed and reopened notes window has a new peer and a new
  // handle. Don't keep this reference across a close.
  SimFormPeer& win() { return sim.window("NotesWindow"); }
  Form& form() { return win().form(); }
  // The new window lies on top and is active, as if the user had just switched to it.
  Handle target(const std::string& title) { return sim.ui.addForeign(title); }
  void open() {
    navi().show();
    EXPECT_EQ(win().state(), WindowState::Minimized);
  }
  void tick() { sim.loop.runFor(kTick); }
  bool timerOn() { return form().timer("tmrFind").enabled(); }
  // Joins the names of the visible frames in a fixed order. One name therefore proves that the
  // other two frames are hidden, and all three names together mean that no view has been chosen
  // yet.
  std::string shownFrame() {
    std::string shown;
    for (const char* f : {"FrameFind", "FrameList", "FrameNoTask"})
      if (form()(f).visible()) shown += f;
    return shown;
  }
  // The items of lstApp and lstCmnt run in parallel: the text at an index belongs to the title at
  // the same index.
  std::vector<std::string> titles() { return form()("lstApp").items(); }
  std::vector<std::string> texts() { return form()("lstCmnt").items(); }
  // The placement rule worked out from the window's current size: 700 twips to the right and
  // bottom edges. Width and height are copied from the window, so comparing with this checks the
  // position; a test about size checks the width itself.
  TwipRect cornerRect() {
    const TwipRect r = win().outerRect();
    return {sim.screen.widthTwips() - r.width - 700, sim.screen.heightTwips() - r.height - 700, r.width, r.height};
  }
  // Leaves the timer out, since the note view can stand with the check on or off. Callers that
  // care test timerOn() themselves.
  void expectNoteView(const std::string& title, const std::string& text) {
    EXPECT_EQ(win().state(), WindowState::Normal);
    EXPECT_TRUE(win().topMost());
    EXPECT_EQ(win().outerRect(), cornerRect());
    EXPECT_EQ(shownFrame(), "FrameFind");
    EXPECT_EQ(form().caption(), "Notes: " + title);
    EXPECT_EQ(form()("lblCmnt").text(), text);
  }
  // In both minimized views the check has to keep running; otherwise the window would not notice
  // the next window the user turns to.
  void expectMinimizedView(const std::string& frame) {
    EXPECT_EQ(win().state(), WindowState::Minimized);
    EXPECT_FALSE(win().topMost());
    EXPECT_EQ(shownFrame(), frame);
    EXPECT_EQ(form().caption(), "Navigation Notes");
    EXPECT_TRUE(timerOn());
  }
  // Restores the minimized add-a-note view, types `text` and clicks Save.
  void addNote(const std::string& text) {
    // Restoring comes first because it stops the check, so the title the note is for cannot change
    // while the text is typed. It needs an earlier tick that chose the add-a-note view.
    win().userRestore();
    win().userType("txtCmnt", text);
    // cmdSave is an array of two buttons: index 0 saves, index 1 cancels.
    win().userClick("cmdSave", 0);
  }

  // Declared before `app`, which is built from its services: members are constructed in this order
  // and destroyed in reverse, so the platform outlives the application.
  SimPlatform sim;
  App app{sim.services};
};

TEST_F(NotesTest, WindowAndControlsAsCreated) {
  const Form& f = navi().form();
  const FormLayout& layout = f.layout();
  EXPECT_EQ(layout.caption, "Navigation Notes");
  EXPECT_EQ(layout.clientWidth, 3240);
  EXPECT_EQ(layout.clientHeight, 1815);
  EXPECT_EQ(layout.frame, FrameStyle::Sizable);
  EXPECT_TRUE(layout.minButton);
  EXPECT_FALSE(layout.maxButton);
  EXPECT_TRUE(layout.showInTaskbar);
  struct Row {
    const char* name;
    int index;
    ControlKind kind;
    const char* parent;
    int left, top, width, height;
    const char* text;
    const char* tip;
    double points;
  } rows[] = {
      {"FrameFind", -1, ControlKind::Frame, "", 0, 0, 3255, 1815, "", "", 8.25},
      {"FrameList", -1, ControlKind::Frame, "", 0, 0, 3255, 1815, "", "", 8.25},
      {"FrameNoTask", -1, ControlKind::Frame, "", 0, 0, 3255, 1815, "", "", 8.25},
      {"Picture1", -1, ControlKind::Picture, "FrameFind", 120, 360, 615, 615, "", "", 8.25},
      {"lblCmnt", -1, ControlKind::Label, "FrameFind", 840, 240, 2295, 1095, "Comment", "", 9.75},
      {"RemoveCheck", -1, ControlKind::CheckBox, "FrameFind", 120, 1440, 3015, 375,
       "Don not show this Notes next time", "", 8.25},
      {"Label4", -1, ControlKind::Label, "FrameList", 0, 120, 3135, 375, "No Window Opened", "", 9.75},
      {"lstApp", -1, ControlKind::ComboBox, "FrameList", 0, 600, 3135, 315, "", "Show comments", 8.25},
      {"ViewCmnt", -1, ControlKind::TextBox, "FrameList", 0, 960, 3135, 735, "", "", 8.25},
      {"cmdRefresh", -1, ControlKind::Button, "FrameList", 2160, 120, 975, 375, "Refresh", "Click here to refresh",
       8.25},
      {"Label1", -1, ControlKind::Label, "FrameNoTask", 0, 120, 2895, 375, "Add comments on this window", "", 9.75},
      {"txtCmnt", -1, ControlKind::MultiLineText, "FrameNoTask", 0, 600, 2295, 1095, "", "", 9.75},
      {"cmdSave", 0, ControlKind::Button, "FrameNoTask", 2400, 840, 735, 375, "Save", "Save Comment", 8.25},
      {"cmdSave", 1, ControlKind::Button, "FrameNoTask", 2400, 1320, 735, 375, "Cancel", "Cancel comment", 8.25},
      {"lstCmnt", -1, ControlKind::ListBox, "", 120, 2040, 1575, 255, "", "", 8.25},
  };
  // Index -1 stands for a control that is not in an array; the two cmdSave buttons share a name
  // and differ by index.
  for (const auto& r : rows) {
    const ControlLayout& c = f(r.name, r.index).layout();
    EXPECT_EQ(c.kind, r.kind) << r.name;
    EXPECT_EQ(c.parent, r.parent) << r.name;
    EXPECT_EQ(TwipRect(c.left, c.top, c.width, c.height), TwipRect(r.left, r.top, r.width, r.height)) << r.name;
    EXPECT_EQ(c.text, r.text) << r.name;
    EXPECT_EQ(c.tooltip, r.tip) << r.name;
    EXPECT_EQ(c.font.points, r.points) << r.name;
    EXPECT_TRUE(c.visible) << r.name;
  }
  EXPECT_TRUE(f("lblCmnt").layout().wordWrap);
  EXPECT_TRUE(f("Label1").layout().wordWrap);
  // Its top of 2040 twips lies below the client height of 1815.
  EXPECT_GT(f("lstCmnt").layout().top, layout.clientHeight);  // never seen
  // The timer is the last control of the layout. Its interval in milliseconds must agree with
  // kTick.
  EXPECT_EQ(f.layout().controls.back().interval, 700);
}

TEST_F(NotesTest, OpeningLeavesItMinimizedAndTheFirstTickChoosesTheView) {
  const Handle editor = target("Editor");
  open();
  EXPECT_EQ(form().caption(), "Navigation Notes");
  EXPECT_TRUE(timerOn());
  EXPECT_TRUE(sim.files.exists(kDat));  // a missing file is created, no message
  // Opening creates the file empty; the header and the rows are first written by a save.
  EXPECT_TRUE(sameBytes(sim.files.content(kDat), ""));
  EXPECT_TRUE(sim.loop.boxes().empty());
  EXPECT_EQ(sim.ui.active(), editor);
  // Split into 0.69 and 0.01 seconds to pin the first check to 0.7 seconds after opening: nothing
  // is chosen just before, and the view is there right at that time.
  sim.loop.runFor(0.69);
  EXPECT_EQ(shownFrame(), "FrameFindFrameListFrameNoTask");  // all three until the first view
  sim.loop.runFor(0.01);
  expectMinimizedView("FrameNoTask");
  EXPECT_EQ(navi().currentTitle(), "Editor");
  // Positions count from 1, so 0 says that the title has no note.
  EXPECT_EQ(navi().noteIndex(), 0);
}

TEST_F(NotesTest, NoTitledWindowGivesTheBrowseView) {
  open();
  tick();
  expectMinimizedView("FrameList");
  // An empty title is what separates this view from add-a-note, which needs a title to attach the
  // note to.
  EXPECT_EQ(navi().currentTitle(), "");
}

TEST_F(NotesTest, ANotedTitleBringsUpTheNoteViewWithoutTakingTheFocus) {
  sim.files.put(kDat, listFile({{"Mail", "check the inbox"}, {"Editor", "save often"}}));
  const Handle editor = target("Editor");
  open();
  tick();
  expectNoteView("Editor", "save often");
  EXPECT_EQ(navi().noteIndex(), 2);
  EXPECT_TRUE(timerOn());
  // The user's window keeps the activation and the keyboard.
  EXPECT_EQ(sim.ui.active(), editor);
  EXPECT_TRUE(sim.desktop.hasKeyboardFocus(editor));
  // On top without being active: the note covers other windows while typing still goes to the
  // editor.
  EXPECT_EQ(sim.ui.topWindow(), win().handle());
}

TEST_F(NotesTest, ReapplyingAnUnchangedViewTouchesNothing) {
  sim.files.put(kDat, listFile({{"Editor", "save often"}}));
  target("Editor");
  open();
  tick();
  // Taken once the view is in place. The later comparison catches a check that sets the same
  // values again, which the look of the window would not reveal.
  const int changes = win().changes(), moves = win().moves(), pos = sim.desktop.setWindowPosCalls;
  sim.loop.runFor(10 * kTick);
  EXPECT_EQ(win().changes(), changes);
  EXPECT_EQ(win().moves(), moves);
  EXPECT_EQ(sim.desktop.setWindowPosCalls, pos);
  expectNoteView("Editor", "save often");

  // The same count for the minimized view, which goes through different steps.
  target("Other");
  tick();
  const int minimizedChanges = win().changes(), minimizedPos = sim.desktop.setWindowPosCalls;
  sim.loop.runFor(10 * kTick);
  EXPECT_EQ(win().changes(), minimizedChanges);
  EXPECT_EQ(sim.desktop.setWindowPosCalls, minimizedPos);
}

TEST_F(NotesTest, SwitchingToAWindowWithoutANoteMinimizesIntoTheAddANoteView) {
  sim.files.put(kDat, listFile({{"Editor", "save often"}}));
  const Handle editor = target("Editor");
  open();
  tick();
  expectNoteView("Editor", "save often");
  const Handle other = target("Other");
  tick();
  expectMinimizedView("FrameNoTask");
  EXPECT_EQ(sim.ui.active(), other);
  // Activating brings the editor back to the top, where the finder meets it first.
  sim.ui.activate(editor);
  tick();
  expectNoteView("Editor", "save often");
  EXPECT_EQ(sim.ui.active(), editor);
}

TEST_F(NotesTest, TheNoteViewComesBackWhenMovedResizedOrMinimized) {
  sim.files.put(kDat, listFile({{"Editor", "save often"}}));
  target("Editor");
  open();
  tick();
  // In the note view a move is left alone until the next check, which puts the window back.
  win().userMove(100, 200);
  EXPECT_EQ(win().outerRect().left, 100);
  tick();
  EXPECT_EQ(win().outerRect(), cornerRect());

  win().userResize(5000, 3000);  // keeps the new size; the next tick places its corner
  EXPECT_EQ(win().outerRect().width, 5000);
  tick();
  EXPECT_EQ(win().outerRect().width, 5000);
  EXPECT_EQ(win().outerRect(), cornerRect());

  // Minimizing does not dismiss a note: the check keeps running, the title still matches, and the
  // window comes up again.
  win().userMinimize();
  EXPECT_TRUE(timerOn());
  tick();
  expectNoteView("Editor", "save often");
}

TEST_F(NotesTest, RestoredAddANoteViewStopsTheCheckUntilTheUserActs) {
  target("Editor");
  open();
  tick();
  // From here the user may be typing, so the check is off and neither the view nor the title may
  // change.
  win().userRestore();
  EXPECT_FALSE(timerOn());
  EXPECT_TRUE(win().topMost());
  EXPECT_EQ(win().outerRect(), cornerRect());
  EXPECT_EQ(shownFrame(), "FrameNoTask");
  EXPECT_EQ(form().caption(), "Navigation Notes");
  target("Something else");
  // Ten seconds would hold 14 checks. The title must stay "Editor", so that a note saved now goes
  // to the window it was begun for.
  sim.loop.runFor(10);
  EXPECT_EQ(win().state(), WindowState::Normal);
  EXPECT_EQ(navi().currentTitle(), "Editor");

  // Unlike in the note view, no check is running that could correct the corner later, so the
  // resize itself has to do it. The new size is kept.
  win().userResize(4000, 2500);  // the resize rule puts it back at once
  EXPECT_EQ(win().outerRect(), cornerRect());

  win().userMinimize();  // the check runs again
  EXPECT_TRUE(timerOn());
  tick();
  expectMinimizedView("FrameNoTask");
  EXPECT_EQ(navi().currentTitle(), "Something else");
}

TEST_F(NotesTest, SaveAddsTheNoteWritesBothFilesAndShowsIt) {
  target("Editor");
  open();
  tick();
  addNote("save often");
  EXPECT_EQ(titles(), std::vector<std::string>{"Editor"});
  EXPECT_EQ(texts(), std::vector<std::string>{"save often"});
  // The backup gets the table as it was before this change: 24 blank rows, although the data file
  // itself was still empty.
  EXPECT_TRUE(sameBytes(sim.files.content(kBak), listFile({})));
  EXPECT_TRUE(sameBytes(sim.files.content(kDat), listFile({{"Editor", "save often"}})));
  EXPECT_EQ(navi().noteIndex(), 1);
  expectNoteView("Editor", "save often");
  EXPECT_TRUE(timerOn());
  // Emptied after saving, so the next note does not start with this text.
  EXPECT_EQ(form()("txtCmnt").text(), "");
  EXPECT_TRUE(sim.loop.boxes().empty());

  // A second change: the backup holds the state between the two.
  target("Mail");
  // This check is needed before addNote: it makes "Mail" the current title and brings the
  // add-a-note view.
  tick();
  addNote("check the inbox");
  EXPECT_TRUE(sameBytes(sim.files.content(kBak), listFile({{"Editor", "save often"}})));
  EXPECT_TRUE(sameBytes(sim.files.content(kDat), listFile({{"Editor", "save often"}, {"Mail", "check the inbox"}})));
  expectNoteView("Mail", "check the inbox");
}

TEST_F(NotesTest, SaveWithoutTextAsksForIt) {
  target("Editor");
  open();
  tick();
  win().userRestore();
  // The answer is set before the click because the box opens and closes within userClick. Three
  // seconds would hold four checks, and one of them would minimize the window.
  sim.loop.answer(kIdOk, 3);  // the user reads the message for 3 s
  win().userClick("cmdSave", 0);
  ASSERT_EQ(sim.loop.boxes().size(), 1u);
  EXPECT_EQ(sim.loop.boxes()[0].request.text, "Enter Comment First");
  EXPECT_EQ(sim.loop.boxes()[0].request.caption, "Quelby");
  EXPECT_EQ(sim.loop.boxes()[0].request.buttons, MsgButtons::Ok);
  EXPECT_EQ(win().state(), WindowState::Normal);  // no tick while the box was open
  EXPECT_TRUE(titles().empty());
  // A backup is written with a save, so its absence shows that the refused save touched no file.
  EXPECT_FALSE(sim.files.exists(kBak));
  EXPECT_TRUE(sameBytes(sim.files.content(kDat), ""));
  // Save turns the check on again even when it refuses the note, which is why the next tick
  // minimizes the window.
  EXPECT_TRUE(timerOn());
  tick();
  expectMinimizedView("FrameNoTask");
}

TEST_F(NotesTest, CancelDropsTheTextAndMinimizes) {
  target("Editor");
  open();
  tick();
  win().userRestore();
  win().userType("txtCmnt", "never mind");
  // Index 1 is Cancel. It shares its control name with Save, so the index alone separates dropping
  // the text from storing it.
  win().userClick("cmdSave", 1);
  expectMinimizedView("FrameNoTask");
  EXPECT_EQ(form()("txtCmnt").text(), "");
  EXPECT_TRUE(titles().empty());
  EXPECT_FALSE(sim.files.exists(kBak));
}

TEST_F(NotesTest, RefreshRestartsTheCheck) {
  open();
  tick();
  // Restoring the browse view stops the check too, so without Refresh the window would not notice
  // "Editor" below.
  win().userRestore();
  EXPECT_EQ(shownFrame(), "FrameList");
  EXPECT_FALSE(timerOn());
  win().userClick("cmdRefresh");
  EXPECT_TRUE(timerOn());
  target("Editor");
  tick();
  expectMinimizedView("FrameNoTask");
}

TEST_F(NotesTest, PickShowsTheChosenNotesText) {
  sim.files.put(kDat, listFile({{"Mail", "check the inbox"}, {"Editor", "save often"}}));
  open();
  tick();
  win().userRestore();
  EXPECT_EQ(titles(), (std::vector<std::string>{"Mail", "Editor"}));
  // List indexes count from 0, unlike noteIndex(): index 1 is the second note.
  win().userPick("lstApp", 1);
  EXPECT_EQ(form()("ViewCmnt").text(), "save often");
  win().userPick("lstApp", 0);
  EXPECT_EQ(form()("ViewCmnt").text(), "check the inbox");
}

TEST_F(NotesTest, RemoveClearsTheNoteAndTheNextTickMinimizes) {
  sim.files.put(kDat, listFile({{"Mail", "check the inbox"}, {"Editor", "save often"}, {"Notes", "x"}}));
  target("Editor");
  open();
  tick();
  win().userClick("RemoveCheck");
  // The box clears itself, ready for the next note that is shown.
  EXPECT_FALSE(form()("RemoveCheck").checked());
  // The later note moves up, and both lists lose the same position so that titles and texts stay
  // paired.
  EXPECT_EQ(titles(), (std::vector<std::string>{"Mail", "Notes"}));
  EXPECT_EQ(texts(), (std::vector<std::string>{"check the inbox", "x"}));
  EXPECT_EQ(sim.files.content(kBak),
            listFile({{"Mail", "check the inbox"}, {"Editor", "save often"}, {"Notes", "x"}}));
  EXPECT_TRUE(sameBytes(sim.files.content(kDat), listFile({{"Mail", "check the inbox"}, {"Notes", "x"}})));
  // The view still shows the removed note because removal changes the lists and files and leaves
  // the view to the check.
  expectNoteView("Editor", "save often");  // until the next tick
  // A second tick of the box before the next check removes nothing: the note
  // now at that position was never shown.
  win().userClick("RemoveCheck");
  EXPECT_EQ(titles(), (std::vector<std::string>{"Mail", "Notes"}));
  tick();
  expectMinimizedView("FrameNoTask");
}

TEST_F(NotesTest, TicksFromTheLoadedFileTheGapsClosed) {
  std::string file(9 * 512, '\0');
  // Rows 1 and 3 are blank. Row 4 has a text but no title, so it is no note. That leaves rows 2
  // and 5, which load as positions 1 and 2 with the spaces around their values trimmed.
  const std::vector<std::string> rows[] = {
      {},
      {"  Mail  ", "login", "Tab", "Enter", " check the inbox ", "extra"},
      {},
      {"", "kept", "", "", "orphan text"},
      {"Editor", "b", "", "", "save often", "six"},
  };
  for (const auto& r : rows) file += record(r);
  // Nineteen records fill rows 6 to 24, so "TAIL" begins at byte 16,896, right after the last row.
  file += std::string(19 * 512, 'Z');  // rows 6 to 24 and beyond: never read as notes
  file += "TAIL";
  // Puts a zero byte at the start of each of these rows: row 6 begins at 4608 + 5 * 512 = 7168 and
  // row 24 at 16,384. The length of the file does not change.
  for (std::size_t row = 6; row <= 24; ++row) file.replace(4608 + (row - 1) * 512, 1, 1, '\0');
  sim.files.put(kDat, file);
  target("Other");
  open();
  EXPECT_EQ(titles(), (std::vector<std::string>{"Mail", "Editor"}));
  EXPECT_EQ(texts(), (std::vector<std::string>{"check the inbox", "save often"}));
  tick();
  addNote("new");
  // Rows 1 to 3 now hold the notes; columns 2, 3, 4 and 6 stay with their rows.
  const std::string& dat = sim.files.content(kDat);
  ASSERT_EQ(dat.size(), file.size());
  EXPECT_TRUE(sameBytes(dat.substr(0, 4608), file.substr(0, 4608)));
  EXPECT_TRUE(sameBytes(dat.substr(4608, 512), record({"Mail", "", "", "", "check the inbox"})));
  // "Editor" moved from row 5 to row 2, but "login", "Tab", "Enter" and "extra" are the old values
  // of row 2. Saving replaces titles and texts and leaves the other columns where they were.
  EXPECT_TRUE(sameBytes(dat.substr(5120, 512), record({"Editor", "login", "Tab", "Enter", "save often", "extra"})));
  EXPECT_TRUE(sameBytes(dat.substr(5632, 512), record({"Other", "", "", "", "new"})));
  // Row 4 is beyond the three notes, so its text is blanked while "kept" stays.
  EXPECT_TRUE(sameBytes(dat.substr(6144, 512), record({"", "kept"})));
  EXPECT_TRUE(sameBytes(dat.substr(6656, 512), record({"", "b", "", "", "", "six"})));
  // Bytes after row 24 are carried over unchanged.
  EXPECT_TRUE(sameBytes(dat.substr(16896), "TAIL"));
  EXPECT_EQ(sim.files.content(kBak).size(), 16896u);  // a new backup holds the rows only
}

TEST_F(NotesTest, SpacesOnlyNoteIsAcceptedAndReadsEmptyAfterReopening) {
  target("Editor");
  open();
  tick();
  // Save refuses an empty text, and three spaces are not empty. In the file they look the same as
  // the padding of the column, so loading, which trims, gives back an empty text.
  addNote("   ");
  expectNoteView("Editor", "   ");
  EXPECT_TRUE(sameBytes(sim.files.content(kDat), listFile({{"Editor", "   "}})));
  win().userClose();
  open();
  EXPECT_EQ(titles(), std::vector<std::string>{"Editor"});
  EXPECT_EQ(texts(), std::vector<std::string>{""});
  tick();
  // The title is intact, so the note is still matched and shown, now without text.
  expectNoteView("Editor", "");
}

TEST_F(NotesTest, TitlesThatTheFileCannotHoldMatchOnlyUntilTheWindowCloses) {
  struct Case {
    const char* what;
    std::string title;
    std::string stored;
  } cases[] = {
      {"longer than 100", std::string(120, 'T'), std::string(100, 'T')},
      {"spaces around", "  Editor  ", "Editor"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A platform and application of its own for each case, so that files and windows of the case
    // before cannot affect the match.
    SimPlatform platform;
    App local(platform.services);
    local.start();
    platform.window("frmMain").form().hide();
    platform.ui.addForeign(c.title);
    local.notesWindow().show();
    SimFormPeer& w = platform.window("NotesWindow");
    platform.loop.runFor(kTick);
    w.userRestore();
    w.userType("txtCmnt", "note");
    w.userClick("cmdSave", 0);
    EXPECT_EQ(local.notesWindow().noteIndex(), 1);
    // The title is written cut to 100 bytes but with its leading spaces; these are trimmed when
    // the file is loaded.
    EXPECT_TRUE(sameBytes(platform.files.content(kDat).substr(4608, 100), field(c.title, 100)));
    platform.loop.runFor(5 * kTick);
    // While the window is open, the match uses the title in memory, which is still whole, so five
    // more checks keep the note.
    EXPECT_EQ(local.notesWindow().noteIndex(), 1);
    EXPECT_EQ(w.state(), WindowState::Normal);
    w.userClose();
    local.notesWindow().show();
    // The peer is looked up again because `w` belongs to the window that was closed.
    EXPECT_EQ(platform.window("NotesWindow").form()("lstApp").items(), std::vector<std::string>{c.stored});
    platform.loop.runFor(kTick);
    // The loaded title has 100 letters against the window's 120, or "Editor" against "  Editor  ".
    // The comparison is exact, so neither matches any more.
    EXPECT_EQ(local.notesWindow().noteIndex(), 0);
    EXPECT_EQ(platform.window("NotesWindow").state(), WindowState::Minimized);
  }
}

TEST_F(NotesTest, ATextLongerThanThreeHundredIsWrittenCut) {
  const std::string text(350, 'x');
  target("Editor");
  open();
  tick();
  addNote(text);
  // The list and the view keep all 350 characters; just the written copy is cut to the 300 of its
  // column. The rest is lost when the file is next loaded.
  EXPECT_EQ(texts(), std::vector<std::string>{text});
  EXPECT_TRUE(sameBytes(sim.files.content(kDat), listFile({{"Editor", text.substr(0, 300)}})));
  expectNoteView("Editor", text);
}

TEST_F(NotesTest, ANoteBeyondTheTwentyFourthStaysInTheListsOnly) {
  std::vector<Note> notes;
  // Fills all 24 rows, so the next note has no row left.
  for (int i = 0; i < 24; ++i) notes.push_back({"Window " + std::to_string(i), "text " + std::to_string(i)});
  sim.files.put(kDat, listFile(notes));
  const Handle late = target("Late");
  open();
  tick();
  addNote("late text");
  EXPECT_EQ(titles().size(), 25u);
  EXPECT_TRUE(sameBytes(sim.files.content(kDat), listFile(notes)));
  // The new note is at position 25, and matching stops after 24. Saving still switches to the note
  // view, which then has no text to show.
  EXPECT_EQ(navi().noteIndex(), 0);
  expectNoteView("Late", "");
  EXPECT_TRUE(timerOn());  // Save starts the check again
  tick();
  expectMinimizedView("FrameNoTask");
  sim.ui.removeWindow(late);  // no titled window: the browse view
  tick();
  expectMinimizedView("FrameList");
  win().userRestore();
  // Index 24 is the 25th item. It can be picked by hand although its title is never matched.
  win().userPick("lstApp", 24);
  EXPECT_EQ(form()("ViewCmnt").text(), "late text");
  win().userClose();
  open();
  // Reopening loads the 24 rows of the file, and the note that lived in the lists alone is gone.
  EXPECT_EQ(titles().size(), 24u);
}

TEST_F(NotesTest, ANoteSavedByAnotherCopyStaysAndJoinsTheListsAtTheNextSave) {
  sim.files.put(kDat, listFile({{"Editor", "save often"}}));
  target("Mail");
  open();
  tick();
  // A second copy of the program in the same folder saves a note meanwhile.
  NotesStore other(sim.files, sim.codePage);
  ASSERT_TRUE(other.load().ok);
  ASSERT_TRUE(other.save({{"Editor", "save often"}, {"Calculator", "from the other copy"}}).ok);
  // The save has to take in the file as it is now: the window still knows "Editor" alone, and
  // writing just its own list would erase "Calculator".
  addNote("check the inbox");
  EXPECT_TRUE(sameBytes(sim.files.content(kDat), listFile({{"Editor", "save often"},
                                                            {"Calculator", "from the other copy"},
                                                            {"Mail", "check the inbox"}})));
  EXPECT_EQ(titles(), (std::vector<std::string>{"Editor", "Calculator", "Mail"}));
  EXPECT_EQ(texts(), (std::vector<std::string>{"save often", "from the other copy", "check the inbox"}));
  // The new note goes after the one taken in from the file, so it gets position 3 and not the 2 it
  // would have had in the window's old list.
  EXPECT_EQ(navi().noteIndex(), 3);
  expectNoteView("Mail", "check the inbox");
}

TEST_F(NotesTest, ANoteRemovedHereStaysRemovedWhenAnotherCopySavedMeanwhile) {
  sim.files.put(kDat, listFile({{"Editor", "save often"}, {"Mail", "check the inbox"}}));
  const Handle editor = target("Editor");
  open();
  tick();
  NotesStore other(sim.files, sim.codePage);
  ASSERT_TRUE(other.load().ok);
  ASSERT_TRUE(other.add({"Calculator", "from the other copy"}).ok);
  // Two changes meet here: "Editor" must go although the file still holds it, and "Calculator"
  // must stay although this window has not loaded it.
  win().userClick("RemoveCheck");
  const std::vector<Note> expected = {{"Mail", "check the inbox"}, {"Calculator", "from the other copy"}};
  EXPECT_TRUE(sameBytes(sim.files.content(kDat), listFile(expected)));
  EXPECT_EQ(titles(), (std::vector<std::string>{"Mail", "Calculator"}));
  EXPECT_EQ(texts(), (std::vector<std::string>{"check the inbox", "from the other copy"}));
  sim.ui.removeWindow(editor);  // no titled window: the browse view
  tick();
  expectMinimizedView("FrameList");
  win().userRestore();
  // Picking the note taken in from the file shows that its text joined the lists at the same index
  // as its title.
  win().userPick("lstApp", 1);
  EXPECT_EQ(form()("ViewCmnt").text(), "from the other copy");
}

TEST_F(NotesTest, WhatAnotherProgramWritesIntoTheListControlsChangesNothingMatchedShownOrSaved) {
  sim.files.put(kDat, listFile({{"Mail", "check the inbox"}, {"Editor", "save often"}}));
  target("Editor");
  open();
  // Without a notification: the drop-down's text part and both selections.
  win().setTextQuietly("lstApp", "Mail");
  win().setListIndexQuietly("lstApp", 0);
  win().setListIndexQuietly("lstCmnt", 0);
  tick();
  EXPECT_EQ(navi().noteIndex(), 2);
  expectNoteView("Editor", "save often");
  // The note removed is the one that was matched, not the one selected in the lists.
  win().userClick("RemoveCheck");
  EXPECT_TRUE(sameBytes(sim.files.content(kDat), listFile({{"Mail", "check the inbox"}})));
  target("Mail");
  win().setTextQuietly("lstApp", "Editor");
  tick();
  expectNoteView("Mail", "check the inbox");
}

TEST_F(NotesTest, CloseAndReopenKeepTheValuesAndLoadTheFileAgain) {
  sim.files.put(kDat, listFile({{"Editor", "save often"}}));
  target("Editor");
  open();
  tick();
  EXPECT_EQ(navi().noteIndex(), 1);
  const Handle first = win().handle();
  win().userClose();
  EXPECT_FALSE(sim.loaded("NotesWindow"));
  // The position and title outlive the form: they can be read after closing without loading the
  // window again.
  EXPECT_EQ(navi().noteIndex(), 1);
  EXPECT_EQ(navi().currentTitle(), "Editor");
  sim.loop.runFor(5);  // no tick of a closed window
  // The notes in memory stay as well, which is what a reopening falls back on when the file cannot
  // be read.
  EXPECT_EQ(navi().notesState().store().notes(), (NoteList{{"Editor", "save often"}}));

  // Another program changed the file meanwhile: the reopened window reads it.
  sim.files.put(kDat, listFile({{"Editor", "changed"}}));
  target("Mail");
  open();
  EXPECT_NE(win().handle(), first);
  EXPECT_EQ(texts(), std::vector<std::string>{"changed"});
  // Still the value from before closing, since no check has run in the new window. showNoteView()
  // below therefore shows the first note, though the active window is now "Mail".
  EXPECT_EQ(navi().noteIndex(), 1);
  // The demo tour's case: the old noteIndex is above 0, so the check keeps running.
  navi().showNoteView();
  expectNoteView("Editor", "changed");
  EXPECT_TRUE(timerOn());
  tick();
  expectMinimizedView("FrameNoTask");
  EXPECT_EQ(navi().currentTitle(), "Mail");
}

TEST_F(NotesTest, TheTourOnAFirstOpeningStopsTheCheck) {
  target("Editor");
  app.mainWindow().menuDemo_Click();
  // The note position is 0 on a first opening, and showing the note view with 0 stops the check.
  // With an old position above 0 it goes on, as in the test before.
  EXPECT_FALSE(timerOn());
  EXPECT_EQ(win().state(), WindowState::Normal);
  EXPECT_EQ(win().outerRect(), cornerRect());
  EXPECT_TRUE(win().topMost());
  // No check has run yet, so there is no title to follow the prefix.
  EXPECT_EQ(form().caption(), "Notes: ");
  // No note is shown that could be removed.
  EXPECT_FALSE(form()("RemoveCheck").visible());
  // Until the tour's next step, nothing writes over its text: the check is off.
  sim.loop.runFor(4.9);
  EXPECT_EQ(form()("lblCmnt").text(), "This is Demo how to use Quelby.");
  navi().unload();
  EXPECT_FALSE(sim.loaded("NotesWindow"));
  // Writing into the closed window loads it again.
  navi().showComment("again");
  EXPECT_TRUE(sim.loaded("NotesWindow"));
}

TEST_F(NotesTest, OnWineTheUsersWindowStillKeepsTheFocus) {
  sim.ui.passActivationOnMinimize = false;
  sim.files.put(kDat, listFile({{"Editor", "save often"}}));
  const Handle editor = target("Editor");
  open();
  for (int i = 0; i < 5; ++i) {
    // Compared after each tick, not just at the end, because a focus lost at one check could be
    // back by the next.
    tick();
    EXPECT_EQ(sim.ui.active(), editor);
  }
  const Handle other = target("Other");
  tick();
  EXPECT_EQ(sim.ui.active(), other);
  expectMinimizedView("FrameNoTask");
}

// Adds nothing to the fixture; it reports the failure tests under a name of their own.
class NotesFailureTest : public NotesTest {};

TEST_F(NotesFailureTest, AFailedLoadIsToldAndEverySaveSaysThatNothingWasWritten) {
  sim.files.put(kDat, listFile({{"Editor", "save often"}}));
  target("Editor");
  open();
  tick();
  win().userClose();
  // The first opening loaded the file normally, so the tables already hold "Editor" when this
  // second load fails.
  sim.files.holdOpen(kDat);
  target("Other");
  open();
  ASSERT_EQ(sim.loop.boxes().size(), 1u);
  const MessageBoxRequest& box = sim.loop.boxes()[0].request;
  EXPECT_EQ(box.caption, "Quelby");
  EXPECT_NE(box.text.find("navilist.dat"), std::string::npos) << box.text;
  EXPECT_TRUE(box.warning);
  // The lists come from the tables as they were.
  EXPECT_EQ(titles(), std::vector<std::string>{"Editor"});
  tick();
  expectMinimizedView("FrameNoTask");
  // The file can be read and written again, yet the save must still be refused: this window has
  // not seen the file's present content and would write over it from old tables.
  sim.files.holdOpen(kDat, false);
  addNote("unsaved");
  // The new note joins the lists all the same, so what the user typed can still be seen and copied
  // while the window is open.
  EXPECT_EQ(titles(), (std::vector<std::string>{"Editor", "Other"}));
  EXPECT_TRUE(sameBytes(sim.files.content(kDat), listFile({{"Editor", "save often"}})));
  ASSERT_EQ(sim.loop.boxes().size(), 2u);
  const MessageBoxRequest& notSaved = sim.loop.boxes()[1].request;
  EXPECT_NE(notSaved.text.find("Your change was not saved"), std::string::npos) << notSaved.text;
  EXPECT_NE(notSaved.text.find("navilist.dat could not be read when this window opened"), std::string::npos)
      << notSaved.text;
  EXPECT_TRUE(notSaved.warning);
}

TEST_F(NotesFailureTest, AFailedLoadOnAReopeningListsTheStoredTextsTrimmed) {
  target("Editor");
  open();
  tick();
  // While the window stays open, memory holds this text with its spaces. The failed load below
  // returns no new text, so the trimming has to be done on the stored one.
  addNote("  padded  ");
  win().userClose();
  sim.files.holdOpen(kDat);
  open();
  ASSERT_EQ(sim.loop.boxes().size(), 1u);
  // The stored texts, trimmed, as a successful load would have given them.
  EXPECT_EQ(titles(), std::vector<std::string>{"Editor"});
  EXPECT_EQ(texts(), std::vector<std::string>{"padded"});
}

TEST_F(NotesFailureTest, AFailedSaveIsToldOnceAndTheNextChangeWritesBoth) {
  target("Editor");
  open();
  tick();
  // Set after opening, so that loading succeeds and writing the data file is the step that fails.
  sim.files.setReadOnly(kDat);
  sim.loop.answer(kIdOk, 1);
  addNote("save often");
  ASSERT_EQ(sim.loop.boxes().size(), 1u);
  EXPECT_EQ(sim.loop.boxes()[0].request.caption, "Quelby");
  EXPECT_NE(sim.loop.boxes()[0].request.text.find("navilist.dat"), std::string::npos);
  EXPECT_TRUE(sameBytes(sim.files.content(kDat), ""));
  // The backup is written before the data file, so it exists although the data file remained
  // empty.
  EXPECT_TRUE(sameBytes(sim.files.content(kBak), listFile({})));
  // The lists and the view stay.
  EXPECT_EQ(titles(), std::vector<std::string>{"Editor"});
  expectNoteView("Editor", "save often");

  sim.files.setReadOnly(kDat, false);
  target("Mail");
  tick();
  addNote("check the inbox");
  // Still the one box from before: the second save succeeds without a message. It writes the whole
  // list, so the first note reaches the file now.
  EXPECT_EQ(sim.loop.boxes().size(), 1u);
  // The backup holds the data file as it was before this write: the first
  // note never reached it.
  EXPECT_TRUE(sameBytes(sim.files.content(kBak), listFile({})));
  EXPECT_TRUE(sameBytes(sim.files.content(kDat), listFile({{"Editor", "save often"}, {"Mail", "check the inbox"}})));
}

TEST_F(NotesFailureTest, ABackupThatCannotBeWrittenStillLetsTheDataFileBeWritten) {
  target("Editor");
  open();
  tick();
  sim.files.put(kBak, "old");
  // The mirror case: now the backup fails. The user is told, but the data file is written all the
  // same, since losing the note would be worse than an old backup.
  sim.files.setReadOnly(kBak);
  addNote("save often");
  ASSERT_EQ(sim.loop.boxes().size(), 1u);
  EXPECT_NE(sim.loop.boxes()[0].request.text.find("navilist.bak"), std::string::npos);
  EXPECT_TRUE(sameBytes(sim.files.content(kBak), "old"));
  EXPECT_TRUE(sameBytes(sim.files.content(kDat), listFile({{"Editor", "save often"}})));
}

}  // namespace
