#include "store/notes_store.h"

#include <algorithm>
#include <utility>

#include "store/store_messages.h"

namespace quelby {

namespace {

constexpr const char* kWhat = "notes list";

// Takes the first unused element of `pool` for which `same` holds; false
// when there is none.
template <typename Same>
bool takeFirst(const NoteList& pool, std::vector<bool>& used, Same same) {
  for (std::size_t i = 0; i < pool.size(); ++i)
    if (!used[i] && same(pool[i])) {
      used[i] = true;
      return true;
    }
  return false;
}

}  // namespace

NoteList mergeNotes(const NoteList& onDisk, const NoteList& before, const NoteList& after,
                    const std::function<Note(const Note&)>& key) {
  // What this copy did: the notes of `before` no longer in `after` were
  // removed, those of `after` not in `before` were added, each counted as
  // often as it occurs.
  NoteList removed;
  NoteList kept;
  NoteList added;
  std::vector<bool> matched(after.size(), false);
  for (const Note& note : before)
    if (!takeFirst(after, matched, [&](const Note& n) { return n == note; })) removed.push_back(note);
  for (std::size_t i = 0; i < after.size(); ++i) (matched[i] ? kept : added).push_back(after[i]);

  NoteList merged;
  std::vector<bool> removedUsed(removed.size(), false);
  std::vector<bool> keptUsed(kept.size(), false);
  for (const Note& note : onDisk) {
    const Note stored = key(note);
    if (takeFirst(removed, removedUsed, [&](const Note& n) { return key(n) == stored; })) continue;
    // A note this copy kept stays as this copy lists it.
    bool found = false;
    for (std::size_t i = 0; i < kept.size() && !found; ++i)
      if (!keptUsed[i] && key(kept[i]) == stored) {
        keptUsed[i] = true;
        merged.push_back(kept[i]);
        found = true;
      }
    if (!found) merged.push_back(note);
  }
  merged.insert(merged.end(), added.begin(), added.end());
  return merged;
}

NotesStore::NotesStore(Files& files, const CodePage& codePage)
    : codePage_(codePage), file_(files, kDataFile, kBackupFile, kWhat), rows_(emptyRows()) {}

NoteList NotesStore::notesOf(const RawRows& rows) const {
  NoteList notes;
  for (int r = 1; r <= kRows; ++r) {
    std::string title = fieldText(rows[r - 1][kNoteTitleColumn - 1], codePage_);
    if (title.empty()) continue;
    notes.push_back({std::move(title), fieldText(rows[r - 1][kNoteTextColumn - 1], codePage_)});
  }
  return notes;
}

Note NotesStore::asStored(const Note& note) const {
  return {fieldText(textField(note.title, kNoteTitleColumn, codePage_), codePage_),
          fieldText(textField(note.text, kNoteTextColumn, codePage_), codePage_)};
}

StoreResult NotesStore::load() {
  RawRows rows;
  std::string error;
  if (!file_.load(rows, error)) {
    // The notes of the file as last read or written, as a load would have
    // given them; nothing is saved over the unread file.
    loadFailed_ = true;
    loadError_ = error;
    notes_ = written_ = notesOf(rows_);
    return {false, loadFailureMessage(kWhat, kDataFile, error)};
  }
  loadFailed_ = false;
  loadError_.clear();
  rows_ = rows;
  notes_ = written_ = notesOf(rows_);
  if (!file_.damageReport().empty()) return {true, file_.damageReport()};
  return {};
}

StoreResult NotesStore::add(Note note) {
  notes_.push_back(std::move(note));
  return save(notes_);
}

StoreResult NotesStore::remove(int position) {
  if (position >= 0 && static_cast<std::size_t>(position) < notes_.size()) notes_.erase(notes_.begin() + position);
  return save(notes_);
}

// `lists` may be notes_ itself: it is read until the files are written, and
// notes_ changes only after that.
StoreResult NotesStore::save(const NoteList& lists) {
  if (loadFailed_) return {false, notSavedAfterFailedLoadMessage(kWhat, kDataFile, loadError_)};
  NoteList notes;
  RawRows written;
  const SaveOutcome outcome = file_.save([&](bool changedOnDisk, const RawRows& disk, SaveRows& rows, SaveFailure&) {
    notes = changedOnDisk
                ? mergeNotes(notesOf(disk), written_, lists, [this](const Note& n) { return asStored(n); })
                : lists;
    rows.backup = disk;
    // Columns 1 and 5 rebuilt from the notes, rows beyond them empty; a
    // field that already reads as its new text keeps its bytes.
    rows.data = disk;
    for (int r = 1; r <= kRows; ++r) {
      const bool hasNote = static_cast<std::size_t>(r) <= notes.size();
      const std::pair<int, std::string> cells[] = {
          {kNoteTitleColumn, hasNote ? notes[r - 1].title : std::string()},
          {kNoteTextColumn, hasNote ? notes[r - 1].text : std::string()},
      };
      for (const auto& [column, text] : cells) {
        std::string& field = rows.data[r - 1][column - 1];
        if (fieldText(field, codePage_) != text) field = textField(text, column, codePage_);
      }
    }
    written = rows.data;
    return true;
  });
  if (outcome.dataWritten) {
    rows_ = written;
    notes_ = notes;
    written_.assign(notes.begin(), notes.begin() + std::min<std::size_t>(notes.size(), kRows));
  }
  return saveResult(outcome, "notes");
}

}  // namespace quelby
