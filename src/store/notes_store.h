// The window notes' store: "navilist.dat" and its backup "navilist.bak".
//
// The tables live as long as the store object (the notes window object, for
// the whole process); load() fills them again at every opening of the window.
// Column 5 is plain text. saveLists (the notes window) runs:
//
//   StoreResult b = store.saveBackup();   // working table still unchanged
//   ... set columns 1 and 5 of store.working() from the lists ...
//   StoreResult d = store.saveData();
//   // show one message: d.message if not empty, else b.message
//
// saveData is worth calling after a failed saveBackup: the user's change
// still reaches the data file.
#pragma once

#include <string>

#include "platform/codepage.h"
#include "platform/files.h"
#include "store/entry_table.h"
#include "store/list_file.h"

namespace quelby {

class NotesStore {
 public:
  static constexpr const char* kDataFile = "navilist.dat";
  static constexpr const char* kBackupFile = "navilist.bak";

  NotesStore(Files& files, const CodePage& codePage) : files_(files), codePage_(codePage) {}

  EntryTable& working() { return working_; }
  const EntryTable& working() const { return working_; }
  const EntryTable& stored() const { return stored_; }

  // readStoredTable "navilist.dat" then storedToWorking. A missing file is created
  // empty and is no failure. When the file cannot be read, both tables keep
  // what they held, ok is false, the message says why, and the saves write
  // nothing until a later load succeeds.
  StoreResult load();

  // workingToStored with every cell, then writeStoredTable to "navilist.bak".
  StoreResult saveBackup() { return save(kBackupFile); }
  // workingToStored with every cell, then writeStoredTable to "navilist.dat".
  StoreResult saveData() { return save(kDataFile); }

  // A failed save leaves the file wholly old, the working table as it is and
  // the stored table as before the save, and returns a message naming the
  // file. After a failed load: ok false, empty message, nothing written.
  StoreResult save(const std::string& path);

  bool loadFailed() const { return loadFailed_; }

 private:
  Files& files_;
  const CodePage& codePage_;
  EntryTable working_;
  EntryTable stored_;
  bool loadFailed_ = false;
};

}  // namespace quelby
