// NotesWindow: the window-notes tool ("Navigation Notes").
//
// Every 700 ms the window checks which window is on top. When that window's
// title has a note, the note view comes up at the bottom-right corner of the
// screen, always on top and without taking the activation; otherwise the
// window minimizes into the add-a-note view (a titled window on top) or the
// browse view (none). A view that the user restores from the taskbar stops
// the check until the user acts.
//
// The notes live in the notes store (NotesStore, "navilist.dat" with the
// backup "navilist.bak"); the window fills lstApp with their titles and
// lstCmnt with their texts, and matches, reads, adds and removes against the
// store. What the user types or chooses (the note box, the drop-down's
// choice) is read from the controls.
//
// Controls (the layout's names; each handler is named control_Event). The
// three frames lie on top of each other; one is shown at a time:
//   FrameFind       the note view:
//     Picture1        the notes icon
//     lblCmnt         the matching note's text (or the demo tour's comment)
//     RemoveCheck     "Don not show this Notes next time": ticking it removes
//                     the shown note and saves the lists
//   FrameList       the browse view, when no titled window is on top:
//     Label4          the heading "No Window Opened"
//     lstApp          a drop-down of every note's window title
//     ViewCmnt        the text of the note chosen in lstApp
//     cmdRefresh      "Refresh": starts the check again
//   FrameNoTask     the add-a-note view, for a titled window without a note:
//     Label1          the heading "Add comments on this window"
//     txtCmnt         the new note's text
//     cmdSave(0)      Save: adds the note for the title the last check
//                     found, saves the lists and shows the note view
//     cmdSave(1)      Cancel: minimizes the view again, clears the text and
//                     starts the check again
//   lstCmnt         the note texts, in the order of lstApp; a list box below
//                   the client area, never seen
//   tmrFind         the check of the top window, every 700 ms
#pragma once

#include <optional>
#include <string>

#include "notes/notes_state.h"
#include "ui/window.h"

namespace quelby {

// The three views, each a frame of its own.
enum class NotesView {
  Note,     // FrameFind: the matching note, at the corner, always on top
  AddNote,  // FrameNoTask, minimized: a titled window without a note is on top
  Browse,   // FrameList, minimized: no titled window is on top
};

class NotesWindow : public Window {
 public:
  NotesWindow(WindowHost& host, Services& services);

  // The number (0 to 24) of the note matching the title found by the last
  // check; kept while the window is closed.
  int noteIndex() const { return noteIndex_; }
  const std::string& currentTitle() const { return notesState_.currentTitle; }
  NotesState& notesState() { return notesState_; }

  // The note view: normal state, bottom-right, always on top, FrameFind
  // shown, caption "Notes: " and the title, the matching note's text.
  // Loads the window first when it is not loaded.
  void showNoteView();

  // What the demo tour does with the note view; each loads the window first
  // when it is not loaded (without showing it).
  void showComment(const std::string& text) { form()("lblCmnt").setText(text); }
  void setRemoveCheckVisible(bool visible) { form()("RemoveCheck").setVisible(visible); }

 protected:
  void wire(Form& form) override;
  void onLoad() override;
  void onUnload() override;

 private:
  NotesStore& store() { return notesState_.store(); }
  const NoteList& listedNotes();
  void checkTopWindow(Form& f);
  void applyView(Form& f, NotesView view);
  void applyNoteView(Form& f);
  void applyMinimizedView(Form& f, NotesView view);
  void setTopMost(Form& f, bool on);
  void moveBottomRight(Form& f);
  void loadNotes(Form& f);
  void showNotes(Form& f);
  void showSaved(Form& f, const StoreResult& saved);

  void tmrFind_Timer(Form& f);
  void Form_Resize(Form& f);
  void cmdSave_Click(Form& f, int index);
  void RemoveCheck_Click(Form& f);
  void lstApp_Click(Form& f);
  void cmdRefresh_Click(Form& f);

  NotesState notesState_;
  int noteIndex_ = 0;
  // The always-on-top state last given to the window, so an unchanged view
  // is not applied to the window again.
  bool topMost_ = false;
  bool topMostKnown_ = true;
  // False from the window's load until its notes are listed: a tick while
  // the load's failure message is open finds no note.
  bool notesListed_ = false;
  // Set by a removal until the next match: the shown note is gone, and a
  // second tick of RemoveCheck must not remove the note that moved into its
  // place.
  bool removedSinceMatch_ = false;
};

}  // namespace quelby
