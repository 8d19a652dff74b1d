#include "notes/notes_window.h"

#include <string_view>

#include "notes/notes_layout.h"
#include "platform/desktop.h"
#include "platform/screen.h"
#include "ui/window_host.h"

namespace quelby {

namespace {

constexpr const char* kNoteCaptionPrefix = "Notes: ";

}  // namespace

NotesWindow::NotesWindow(WindowHost& host, Services& services)
    : Window(host, services, notesWindowLayout), mod_(*services.files, *services.codePage) {}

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
  f.setState(WindowState::Minimized, false);
  fillLists(f);
  f.timer("tmrFind").setEnabled(true);
}

void NotesWindow::onUnload() {
  // Every change was saved when it was made.
  form().timer("tmrFind").setEnabled(false);
}

// ---------------------------------------------------------------- finder

void NotesWindow::checkTopWindow(Form& f) {
  mod_.currentTitle = findTopTitle(*services_.desktop, *services_.codePage, f.handle());
  noteIndex_ = matchTitle(mod_.currentTitle, f("lstApp").items());
  removedSinceMatch_ = false;
}

void NotesWindow::tmrFind_Timer(Form& f) {
  // A tick that reached RemoveCheck without a click (another program's
  // BM_SETCHECK) is what the window shows: it removes the note as a click does.
  if (f("RemoveCheck").checked()) RemoveCheck_Click(f);
  checkTopWindow(f);
  if (noteIndex_ > 0)
    applyNoteView(f);
  else if (!mod_.currentTitle.empty())
    applyMinimizedView(f, "FrameNoTask");
  else
    applyMinimizedView(f, "FrameList");
}

// ---------------------------------------------------------------- views

void NotesWindow::showNoteView() { applyNoteView(form()); }
void NotesWindow::showAddNoteView() { applyMinimizedView(form(), "FrameNoTask"); }
void NotesWindow::showBrowseView() { applyMinimizedView(form(), "FrameList"); }

void NotesWindow::applyNoteView(Form& f) {
  // Restored without the activation: the user's window keeps the keyboard.
  // The resize rule runs before this returns.
  if (f.state() == WindowState::Minimized) f.setState(WindowState::Normal, false);
  moveBottomRight(f);
  setTopMost(f, true);
  f("FrameFind").setVisible(true);
  f("FrameNoTask").setVisible(false);
  f("FrameList").setVisible(false);
  f.setCaption(kNoteCaptionPrefix + mod_.currentTitle);
  f("lblCmnt").setText(f("lstCmnt").item(noteIndex_ - 1));
}

void NotesWindow::applyMinimizedView(Form& f, const char* shownFrame) {
  setTopMost(f, false);
  // The resize rule starts tmrFind.
  if (f.state() != WindowState::Minimized) f.setState(WindowState::Minimized, false);
  for (const char* frame : {"FrameFind", "FrameList", "FrameNoTask"})
    f(frame).setVisible(std::string_view(frame) == shownFrame);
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
    applyMinimizedView(f, "FrameNoTask");
  } else if (!f("txtCmnt").text().empty()) {
    // Any text counts, spaces only too. The note belongs to the title the
    // last tick found: the check is stopped while this view is open.
    f("lstApp").addItem(mod_.currentTitle);
    f("lstCmnt").addItem(f("txtCmnt").text());
    saveLists(f);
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
    f("lstApp").removeItem(noteIndex_ - 1);
    f("lstCmnt").removeItem(noteIndex_ - 1);
    removedSinceMatch_ = true;
    saveLists(f);
  }
  // Raises the click again, which then does nothing.
  box.setChecked(false);
}

void NotesWindow::lstApp_Click(Form& f) {
  Control& view = f("ViewCmnt");
  view.setText("");
  view.setText(f("lstCmnt").item(f("lstApp").listIndex()));
}

void NotesWindow::cmdRefresh_Click(Form& f) { f.timer("tmrFind").setEnabled(true); }

// ---------------------------------------------------------------- list file

void NotesWindow::fillLists(Form& f) {
  NotesStore& store = mod_.store();
  const StoreResult loaded = store.load();
  // A failed read keeps the notes of the file as last read or written; the
  // lists are built from them all the same.
  if (!loaded.ok && !loaded.message.empty()) host_.warn(loaded.message);
  showLists(f, store.notes());
}

void NotesWindow::showLists(Form& f, const NoteList& notes) {
  Control& titles = f("lstApp");
  Control& texts = f("lstCmnt");
  titles.clear();
  texts.clear();
  for (const Note& note : notes) {
    titles.addItem(note.title);
    texts.addItem(note.text);
  }
}

void NotesWindow::saveLists(Form& f) {
  NotesStore& store = mod_.store();
  const Control& titles = f("lstApp");
  const Control& texts = f("lstCmnt");
  NoteList lists;
  for (int i = 0; i < titles.listCount(); ++i) lists.push_back({titles.item(i), texts.item(i)});
  const StoreResult saved = store.save(lists);
  if (!saved.message.empty()) host_.warn(saved.message);
  // Another copy of the program may have saved notes meanwhile: the lists
  // then show the notes as they were written.
  if (saved.dataWritten && store.notes() != lists) showLists(f, store.notes());
}

}  // namespace quelby
