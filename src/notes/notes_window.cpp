#include "notes/notes_window.h"

#include <vector>

#include "notes/bottom_right_placement.h"
#include "notes/notes_layout.h"
#include "notes/top_window_finder.h"
#include "platform/desktop.h"
#include "platform/screen.h"
#include "ui/window_host.h"

namespace quelby {

namespace {

constexpr const char* kNoteCaptionPrefix = "Notes: ";

const char* frameOf(NotesView view) {
  switch (view) {
    case NotesView::Note:
      return "FrameFind";
    case NotesView::AddNote:
      return "FrameNoTask";
    case NotesView::Browse:
      break;
  }
  return "FrameList";
}

// The text of the note at `position` (from 0); the empty text when there is
// none there.
std::string textAt(const NoteList& notes, int position) {
  if (position < 0 || static_cast<std::size_t>(position) >= notes.size()) return {};
  return notes[static_cast<std::size_t>(position)].text;
}

}  // namespace

NotesWindow::NotesWindow(WindowHost& host, Services& services)
    : Window(host, services, notesWindowLayout), notesState_(*services.files, *services.codePage) {
  store().setAskUser([this](const std::string& question) { return host_.ask(question); });
}

void NotesWindow::wire(Form& f) {
  f.setTimerHandler("tmrFind", [this, &f] { tmrFind_Timer(f); });
  f.onResize = [this, &f] { Form_Resize(f); };
  f("cmdSave", 0).onClick = [this, &f] { cmdSave_Click(f, 0); };
  f("cmdSave", 1).onClick = [this, &f] { cmdSave_Click(f, 1); };
  f("RemoveCheck").onClick = [this, &f] { RemoveCheck_Click(f); };
  f("lstApp").onClick = [this, &f] { lstApp_Click(f); };
  f("cmdRefresh").onClick = [this, &f] { cmdRefresh_Click(f); };
}

// ---------------------------------------------------------------- load and unload

void NotesWindow::onLoad() {
  Form& f = form();
  // A new window is not always on top.
  topMost_ = false;
  topMostKnown_ = true;
  notesListed_ = false;
  f.setState(WindowState::Minimized, false);
  loadNotes(f);
  f.timer("tmrFind").setEnabled(true);
}

void NotesWindow::onUnload() {
  // Every change was saved when it was made.
  form().timer("tmrFind").setEnabled(false);
}

// ---------------------------------------------------------------- finder

void NotesWindow::checkTopWindow(Form& f) {
  notesState_.currentTitle = findTopTitle(*services_.desktop, *services_.codePage, f.handle());
  noteIndex_ = matchTitle(notesState_.currentTitle, listedNotes());
  removedSinceMatch_ = false;
}

void NotesWindow::tmrFind_Timer(Form& f) {
  // A tick that reached RemoveCheck without a click (another program's
  // BM_SETCHECK) is what the window shows: it removes the note as a click does.
  if (f("RemoveCheck").checked()) RemoveCheck_Click(f);
  checkTopWindow(f);
  if (noteIndex_ > 0)
    applyView(f, NotesView::Note);
  else if (!notesState_.currentTitle.empty())
    applyView(f, NotesView::AddNote);
  else
    applyView(f, NotesView::Browse);
}

// ---------------------------------------------------------------- views

void NotesWindow::showNoteView() { applyNoteView(form()); }

void NotesWindow::applyView(Form& f, NotesView view) {
  if (view == NotesView::Note)
    applyNoteView(f);
  else
    applyMinimizedView(f, view);
}

void NotesWindow::applyNoteView(Form& f) {
  // Restored without the activation: the user's window keeps the keyboard.
  // The resize rule runs before this returns.
  if (f.state() == WindowState::Minimized) f.setState(WindowState::Normal, false);
  moveBottomRight(f);
  setTopMost(f, true);
  f("FrameFind").setVisible(true);
  f("FrameNoTask").setVisible(false);
  f("FrameList").setVisible(false);
  f.setCaption(kNoteCaptionPrefix + notesState_.currentTitle);
  f("lblCmnt").setText(textAt(listedNotes(), noteIndex_ - 1));
}

void NotesWindow::applyMinimizedView(Form& f, NotesView view) {
  setTopMost(f, false);
  // The resize rule starts tmrFind.
  if (f.state() != WindowState::Minimized) f.setState(WindowState::Minimized, false);
  // In the layout's order of the frames.
  for (NotesView each : {NotesView::Note, NotesView::Browse, NotesView::AddNote})
    f(frameOf(each)).setVisible(each == view);
  f.setCaption(kNotesWindowCaption);
}

void NotesWindow::setTopMost(Form& f, bool on) {
  if (topMostKnown_ && on == topMost_) return;
  topMost_ = on;
  topMostKnown_ = true;
  // SWP_NOACTIVATE: SetWindowPos would otherwise activate the window and pull
  // the keyboard focus out of the window the user is typing in.
  services_.desktop->setWindowPos(f.handle(), on ? kHwndTopMost : kHwndNoTopMost, 0, 0, 0, 0,
                                  kSwpNoMove | kSwpNoSize | kSwpNoActivate);
}

void NotesWindow::moveBottomRight(Form& f) {
  const TwipRect outer = f.outerRect();
  const Placement at =
      bottomRightPlacement(services_.screen->widthTwips(), services_.screen->heightTwips(), outer.width, outer.height);
  if (at.left != outer.left || at.top != outer.top) f.move(at.left, at.top);
}

// The window's resize event: a change between normal and minimized, the first
// show, or a resize by the user's border.
void NotesWindow::Form_Resize(Form& f) {
  if (noteIndex_ == 0 && f.state() == WindowState::Normal) {
    // A restored add-a-note or browse view: no check interrupts the user.
    f.timer("tmrFind").setEnabled(false);
    setTopMost(f, true);
    moveBottomRight(f);
  } else if (f.state() == WindowState::Minimized) {
    // Whether the system keeps a minimized window always on top is its own
    // affair: the next view that wants it on top sets it again.
    if (topMost_) topMostKnown_ = false;
    f.timer("tmrFind").setEnabled(true);
  }
}

// ---------------------------------------------------------------- handlers

void NotesWindow::cmdSave_Click(Form& f, int index) {
  if (index != 0) {
    applyView(f, NotesView::AddNote);
  } else if (std::string text = f("txtCmnt").text(); !text.empty()) {
    // Any text counts, spaces only too. The note belongs to the title the
    // last tick found: the check is stopped while this view is open.
    showSaved(f, store().add({notesState_.currentTitle, std::move(text)}));
    checkTopWindow(f);
    applyNoteView(f);
  } else {
    host_.message("Enter Comment First");
  }
  f.timer("tmrFind").setEnabled(true);
  f("txtCmnt").setText("");
}

void NotesWindow::RemoveCheck_Click(Form& f) {
  Control& box = f("RemoveCheck");
  if (!box.checked()) return;
  if (noteIndex_ > 0 && !removedSinceMatch_) {
    removedSinceMatch_ = true;
    // Before the load has listed the notes there is none to remove; the
    // save still runs (and says that nothing can be written).
    showSaved(f, store().remove(notesListed_ ? noteIndex_ - 1 : -1));
  }
  // Raises the click again, which then does nothing.
  box.setChecked(false);
}

void NotesWindow::lstApp_Click(Form& f) {
  Control& view = f("ViewCmnt");
  view.setText("");
  // The choice is the drop-down's; the text is the note's at that position.
  view.setText(textAt(listedNotes(), f("lstApp").listIndex()));
}

void NotesWindow::cmdRefresh_Click(Form& f) { f.timer("tmrFind").setEnabled(true); }

// ---------------------------------------------------------------- the notes

void NotesWindow::loadNotes(Form& f) {
  const StoreResult loaded = store().load();
  // A failed read keeps the notes of the file as last read or written; the
  // lists show them all the same.
  if (!loaded.message.empty()) host_.warn(loaded.message);
  showNotes(f);
}

const NoteList& NotesWindow::listedNotes() {
  static const NoteList kNone;
  return notesListed_ ? store().notes() : kNone;
}

void NotesWindow::showNotes(Form& f) {
  notesListed_ = true;
  std::vector<std::string> titles;
  std::vector<std::string> texts;
  for (const Note& note : store().notes()) {
    titles.push_back(note.title);
    texts.push_back(note.text);
  }
  Control& titleList = f("lstApp");
  Control& textList = f("lstCmnt");
  if (titleList.items() == titles && textList.items() == texts) return;
  titleList.clear();
  textList.clear();
  for (std::string& title : titles) titleList.addItem(std::move(title));
  for (std::string& text : texts) textList.addItem(std::move(text));
}

// After a change: the lists show the notes (the change, and any notes another
// copy of the program saved meanwhile), then the save's message, if any.
void NotesWindow::showSaved(Form& f, const StoreResult& saved) {
  if (notesListed_) showNotes(f);
  if (!saved.message.empty()) host_.warn(saved.message);
}

}  // namespace quelby
