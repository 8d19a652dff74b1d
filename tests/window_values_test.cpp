// What the program reads of a control is what the control's window holds
// now: a value that another program changed without any notification counts
// as the window shows it, and a set that repeats the program's last value
// still reaches a window that holds something else.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "notes/notes_window.h"
#include "password/keystroke_plan.h"
#include "password/password_window.h"
#include "platform/form.h"
#include "platform/sim/sim_platform.h"
#include "shell/app.h"
#include "store/notes_store.h"
#include "store/password_store.h"

using namespace quelby;
using namespace quelby::sim;

namespace {

// Checks that reading a control gives what its window holds, even when the value was changed
// without a notification. The first fixture shows a small form with one control of each kind
// tested, changes values through the simulated window and reads them through the form. The second
// starts the whole program with a foreign window on the desktop and follows such values through
// the notes and password windows into the stored files. The quiet setters stand for another
// program's change, so nothing tells the form that its last known value is out of date.
FormLayout probeLayout() {
  FormLayout layout;
  layout.name = "Probe";
  layout.caption = "Probe";
  layout.clientWidth = 4000;
  layout.clientHeight = 3000;
  layout.controls.push_back(makeControl("txt", ControlKind::TextBox, 120, 120, 1500, 315, "first"));
  layout.controls.push_back(makeControl("pass", ControlKind::PasswordBox, 120, 600, 1500, 315));
  layout.controls.push_back(makeControl("memo", ControlKind::MultiLineText, 120, 1080, 1500, 615));
  ControlLayout comb = makeControl("comb", ControlKind::ComboBox, 2000, 120, 1500, 315);
  // Positions count from 0, so selecting 1 must read as "Enter" and 2 is "(None)".
  comb.items = {"Tab", "Enter", "(None)"};
  layout.controls.push_back(comb);
  ControlLayout list = makeControl("list", ControlKind::ListBox, 2000, 600, 1500, 915);
  list.items = {"one", "two", "three"};
  layout.controls.push_back(list);
  layout.controls.push_back(makeControl("check", ControlKind::CheckBox, 2000, 1680, 1500, 315, "Tick"));
  return layout;
}

class ControlValuesTest : public ::testing::Test {
 protected:
  void SetUp() override { form.show(); }
  SimFormPeer& window() { return sim.window("Probe"); }

  // Declared before the form because the form is built from its ui and loop, and members are
  // destroyed in reverse order, so the form goes first.
  SimPlatform sim;
  Form form{probeLayout(), sim.ui, sim.loop};
};

TEST_F(ControlValuesTest, TheProgramReadsWhatTheWindowHoldsNow) {
  struct Case {
    const char* what;
    std::function<void(SimFormPeer&)> change;
    std::function<std::string(Form&)> read;
    std::string expected;
  };
  const Case cases[] = {
      {"a text box's text", [](SimFormPeer& w) { w.setTextQuietly("txt", "set elsewhere"); },
       [](Form& f) { return f("txt").text(); }, "set elsewhere"},
      {"a password box's text", [](SimFormPeer& w) { w.setTextQuietly("pass", "s3cret"); },
       [](Form& f) { return f("pass").text(); }, "s3cret"},
      {"a multi-line box's text", [](SimFormPeer& w) { w.setTextQuietly("memo", "line 1\r\nline 2"); },
       [](Form& f) { return f("memo").text(); }, "line 1\r\nline 2"},
      {"a combo's selection, as text", [](SimFormPeer& w) { w.setListIndexQuietly("comb", 1); },
       [](Form& f) { return f("comb").text(); }, "Enter"},
      {"a combo's selection, as position", [](SimFormPeer& w) { w.setListIndexQuietly("comb", 2); },
       [](Form& f) { return std::to_string(f("comb").listIndex()); }, "2"},
      {"a combo's edit text", [](SimFormPeer& w) { w.setTextQuietly("comb", "(None)"); },
       [](Form& f) { return f("comb").text(); }, "(None)"},
      {"a list's selection", [](SimFormPeer& w) { w.setListIndexQuietly("list", 2); },
       [](Form& f) { return std::to_string(f("list").listIndex()); }, "2"},
      {"a check box's state", [](SimFormPeer& w) { w.setCheckedQuietly("check", true); },
       [](Form& f) { return f("check").checked() ? std::string("ticked") : std::string("clear"); }, "ticked"},
  };
  for (const Case& c : cases) {
    // The cases share one window that is not reset between them: the comb rows follow on from each
    // other, position 1, then 2, then the edit text.
    c.change(window());
    EXPECT_EQ(c.read(form), c.expected) << c.what;
  }
}

TEST_F(ControlValuesTest, ASetIsUnchangedOnlyWhenTheWindowHoldsTheSameValue) {
  int clicks = 0;
  // Counts handler runs, to tell a quiet tick, which must not run it, from a change made by the
  // program.
  form("check").onClick = [&] { ++clicks; };

  form("txt").setText("mine");
  window().setTextQuietly("txt", "theirs");
  const int before = window().changes();
  // Repeats the program's own last value while the window holds "theirs". Comparing with a
  // remembered value would drop this set, and the text would stay wrong.
  form("txt").setText("mine");
  EXPECT_EQ(window().changes(), before + 1);
  EXPECT_EQ(form("txt").text(), "mine");
  // Setting what the window already shows changes nothing.
  window().setTextQuietly("txt", "theirs");
  form("txt").setText("theirs");
  // Still one more than before: the quiet change is not counted, and the set of "theirs" found the
  // same text in the window.
  EXPECT_EQ(window().changes(), before + 1);

  form("list").setListIndex(0);
  window().setListIndexQuietly("list", 2);
  // The same rule for a selection: 0 was the program's last value, but the window stands at 2, so
  // the set must go through.
  form("list").setListIndex(0);
  EXPECT_EQ(form("list").listIndex(), 0);

  // A box ticked from outside is cleared by the program's untick, and the
  // untick runs the click handler as every change of the state does.
  window().setCheckedQuietly("check", true);
  form("check").setChecked(false);
  EXPECT_FALSE(form("check").checked());
  // One run, from the untick alone; the quiet tick before it ran no handler.
  EXPECT_EQ(clicks, 1);
  form("check").setChecked(false);
  // The box is already clear, so a second untick is no change and runs no handler.
  EXPECT_EQ(clicks, 1);
}

TEST_F(ControlValuesTest, WhatTheWindowShowedLastStaysReadableAfterItIsGone) {
  window().setTextQuietly("txt", "last words");
  window().setListIndexQuietly("comb", 1);
  window().setCheckedQuietly("check", true);
  // None of the three values has been read since it changed, so they have to be taken from the
  // window before it goes.
  form.destroy();
  EXPECT_EQ(form("txt").text(), "last words");
  EXPECT_EQ(form("comb").text(), "Enter");
  EXPECT_TRUE(form("check").checked());
}

// ---------------------------------------------------------------- the tools

class ToolValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This window's title is the one the notes are stored under in the tests below.
    browser = sim.ui.addForeign("Log in - Browser");
    app.start();
  }

  SimPlatform sim;
  // Built from the platform's services, so it must stay declared after sim.
  App app{sim.services};
  Handle browser = 0;
};

TEST_F(ToolValuesTest, SaveStoresTheNoteTheTextBoxShows) {
  sim.window("frmMain").form().hide();
  app.notesWindow().show();
  sim.loop.runFor(0.7);
  SimFormPeer& notes = sim.window("NotesWindow");
  notes.userRestore();
  notes.setTextQuietly("txtCmnt", "written by a reader");
  notes.userClick("cmdSave", 0);
  EXPECT_TRUE(sim.loop.boxes().empty()) << "the program asked for a text the box showed";
  // A fresh store loads from the simulated files, so the check covers what was written and not
  // what the program keeps in memory.
  NotesStore stored(sim.files, sim.codePage);
  ASSERT_TRUE(stored.load().ok);
  EXPECT_EQ(stored.notes(), (NoteList{{"Log in - Browser", "written by a reader"}}));
}

TEST_F(ToolValuesTest, ABoxTickedWithoutAClickRemovesTheNoteAtTheNextTick) {
  NotesStore seed(sim.files, sim.codePage);
  seed.load();
  // Saved before the notes window is shown, under exactly the foreign window's title, so that the
  // window comes up with this note.
  ASSERT_TRUE(seed.save({{"Log in - Browser", "use the second account"}}).ok);
  sim.window("frmMain").form().hide();
  app.notesWindow().show();
  sim.loop.runFor(0.7);
  SimFormPeer& notes = sim.window("NotesWindow");
  // Stops here if the note is not on show, as ticking the box would then have no note to remove.
  ASSERT_EQ(notes.form().caption(), "Notes: Log in - Browser");
  notes.setCheckedQuietly("RemoveCheck", true);
  // No click handler ran for the tick, so the removal can only come from the window looking at the
  // box as time passes.
  sim.loop.runFor(0.7);
  NotesStore stored(sim.files, sim.codePage);
  ASSERT_TRUE(stored.load().ok);
  EXPECT_TRUE(stored.notes().empty());
  // The box is cleared along with the removal, so it does not stay ticked for the next note.
  EXPECT_FALSE(notes.form()("RemoveCheck").checked());
  EXPECT_EQ(notes.form().caption(), "Navigation Notes");
}

TEST_F(ToolValuesTest, TheEditorSavesTheTerminatorsTheListsShow) {
  app.passwordWindow().show();
  SimFormPeer& pass = sim.window("PasswordWindow");
  pass.userClick("cmdSetup");
  pass.userType("AppName", "Mail");
  pass.setListIndexQuietly("CombLog", 1);     // "Enter", chosen without a notification
  pass.setTextQuietly("CombPass", "(None)");  // written into the edit part
  // Queued before the click, because a question raised while saving has to find its answer
  // waiting.
  sim.loop.answer(kIdYes);
  pass.userClick("cmdSave");
  PasswordStore stored(sim.files, sim.codePage, sim.protection);
  ASSERT_TRUE(stored.load().ok);
  EXPECT_EQ(stored.working().cell(1, kColAppName), "Mail");
  // Stored as the text shown, not as the position 1 that was selected.
  EXPECT_EQ(stored.working().cell(1, kColLogInTerminator), "Enter");
  EXPECT_EQ(stored.working().cell(1, kColPasswordTerminator), "(None)");
}

}  // namespace
