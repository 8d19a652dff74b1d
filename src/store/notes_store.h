// The window notes' store: "navilist.dat" and its backup "navilist.bak".
//
// The notes are a list of (title, text) pairs; the file holds the first 24
// in rows 1, 2, 3 and on (column 1 the title, column 5 the text), the gaps
// closed. Columns 2, 3, 4 and 6 are not the notes' and keep their bytes. The
// store lives as long as the notes window object (the whole process); load()
// reads the file again at every opening of the window. The store holds the
// notes the window lists; the window's list controls only show them. Usage:
//
//   StoreResult r = store.load();    // the window lists store.notes()
//   r = store.add({title, text});    // or store.remove(position): saved at
//                                    // once; show r.message when not empty
//   // the window lists store.notes() again: another copy's notes may have
//   // come in
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/files.h"
#include "store/entry_table.h"
#include "store/list_file.h"

namespace quelby {

struct Note {
  std::string title;
  std::string text;
  friend bool operator==(const Note&, const Note&) = default;
};
using NoteList = std::vector<Note>;

inline constexpr int kNoteTitleColumn = 1;
inline constexpr int kNoteTextColumn = 5;

// The notes after a save that found the file changed by another copy: the
// notes of the file now (`onDisk`), without those this copy removed since
// its last load or save (`before`: the notes then, `after`: its lists now),
// followed by the notes it added. `key` tells when two texts are one note
// as the file holds them. A note kept here and in the file keeps this
// copy's text (the whole text of a note longer than its column).
NoteList mergeNotes(const NoteList& onDisk, const NoteList& before, const NoteList& after,
                    const std::function<Note(const Note&)>& key);

class NotesStore {
 public:
  static constexpr const char* kDataFile = "navilist.dat";
  static constexpr const char* kBackupFile = "navilist.bak";

  NotesStore(Files& files, const CodePage& codePage);

  // Reads "navilist.dat": the rows with a title, trimmed, in row order. A
  // missing file is created empty and is no failure. When the file cannot be
  // read, ok is false, the message says why, notes() are those of the file
  // as this store last read or wrote it, and save() writes nothing until a
  // later load succeeds.
  StoreResult load();

  // The notes the window lists: as the last load or save left them, with
  // the changes that a failed save could not write.
  const NoteList& notes() const { return notes_; }

  // Appends a note, or removes the one at `position` (nothing when there is
  // none there), and saves the notes as save() does. When the save writes
  // nothing, the change stays in notes(): the window goes on listing it and
  // the next save writes it.
  StoreResult add(Note note);
  StoreResult remove(int position);

  // Saves `lists` as the notes: the data file is read again first, and when
  // another copy of the program changed it since this store last read or
  // wrote it, the notes added or removed since then are applied to the
  // notes in it now (mergeNotes). The backup receives the data file's rows
  // as they are just before this write; the data file receives those rows
  // with columns 1 and 5 rebuilt from the first 24 notes (only fields whose
  // text changes are written; the others keep their bytes). On success
  // notes() holds every note to list, those beyond the 24th included. Each
  // file is replaced in one step, tried again for about a second while
  // another process holds it. A failure leaves each file wholly old or
  // wholly new and notes() as it was, and returns one message naming the
  // file; when only the backup fails the data file is still written. After
  // a failed load it writes nothing and says so every time.
  StoreResult save(const NoteList& lists);

  bool loadFailed() const { return loadFailed_; }

  // Where load() and save() ask about a damaged data file (ListFile).
  void setAskUser(AskUser ask) { file_.setAskUser(std::move(ask)); }

 private:
  NoteList notesOf(const RawRows& rows) const;
  Note asStored(const Note& note) const;

  const CodePage& codePage_;
  ListFile file_;
  RawRows rows_;     // the data file's rows as last read or written
  NoteList notes_;   // the notes the window lists
  NoteList written_; // the first 24 of them: the notes in the file then
  bool loadFailed_ = false;
  std::string loadError_;
};

}  // namespace quelby
