// The notes tool's state that outlives the notes window: the title found on
// top by the last check, and the notes with their list files.
#pragma once

#include <string>

#include "platform/codepage.h"
#include "platform/files.h"
#include "store/notes_store.h"

namespace quelby {

class NotesState {
 public:
  NotesState(Files& files, const CodePage& codePage) : store_(files, codePage) {}

  // Empty at program start; set by every run of the finder.
  std::string currentTitle;

  NotesStore& store() { return store_; }
  const NotesStore& store() const { return store_; }

 private:
  NotesStore store_;
};

}  // namespace quelby
