// The password typer's store: "palist.dat" and its backup "palist.bak".
//
// The window (PasswordWindow) owns one PasswordStore for the process. Its
// working table starts empty; load() fills it again at every load of the
// window. The password (store/password_entry.h) is held in the working
// table only sealed for this process (store/memory_seal.h), exactly as it was
// entered (spaces before and after included) once opened; in the files it is
// sealed with the user's key (store/password_seal.h) and no decrypted byte is
// ever written. Read it through entry(row), never from the cell.
// Usage:
//
//   StoreResult r = store.load();            // in the window's load event
//   if (!r.message.empty()) app.warn(r.message);
//   ... edit store.working() ...
//   r = store.save();                        // after every change
//   if (!r.message.empty()) app.warn(r.message);
//   ... show store.working() again: another copy's entries may have come in
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/protect.h"
#include "store/entry_table.h"
#include "store/list_file.h"
#include "store/memory_seal.h"
#include "store/password_entry.h"
#include "store/password_seal.h"

namespace quelby {

class PasswordStore {
 public:
  static constexpr const char* kDataFile = "palist.dat";
  static constexpr const char* kBackupFile = "palist.bak";

  PasswordStore(Files& files, const CodePage& codePage, Protection& protection);

  EntryTable& working() { return working_; }
  const EntryTable& working() const { return working_; }
  // Entry `row` (1 to 24) of the working table.
  PasswordEntry entry(int row) { return PasswordEntry(working_, row, &memory_); }
  // The seal of the passwords held in memory.
  MemorySeal& memorySeal() { return memory_; }

  // Reads "palist.dat" into the working table: every cell trimmed of its
  // spaces, a sealed password as it was sealed. A missing file is created
  // empty. A sealed password that cannot be opened leaves its working cell
  // empty and marks the row unreadable(); its bytes are kept exactly. When
  // the file cannot be read, the table is empty, ok is false, the message
  // says why, and save() writes nothing until a later load succeeds.
  StoreResult load();

  // The save with backup. The data file is read again first; when another
  // copy of the program changed it since this store last read or wrote it,
  // the save starts from it as it is now. The backup receives the data
  // file's rows as they are just before this write (plain passwords of an
  // old file sealed); the data file receives those rows with the cells this
  // process's user changed since the last load or save (a cleared cell
  // cleared, a cell changed here and there taking this value); every other
  // field keeps its bytes. Afterwards the working table shows what was
  // written. Each file is replaced in one step, tried again for about a
  // second while another process holds it; a failure leaves each file wholly
  // old or wholly new, keeps the working table and returns a message naming
  // the file. When only the backup cannot be written, the data file is still
  // written (the change is kept) and ok is false with a message naming the
  // backup. After a failed load it writes nothing and says so every time.
  StoreResult save();

  // True when row `row` (1 to 24) holds a sealed password this program cannot
  // read (or a plain one too long to be sealed). Its bytes are written back
  // unchanged at every save until the user enters a password for the row.
  bool unreadable(int row) const { return unreadable_.at(row - 1); }
  // Why that password cannot be read, for a message ("" when readable).
  const std::string& unreadableReason(int row) const { return reasons_.at(row - 1); }

  // True when the set-up editor may store this password (it can be sealed).
  static bool passwordFits(std::string_view utf8Password) { return quelby::passwordFits(utf8Password); }

  bool loadFailed() const { return loadFailed_; }

  // Where load() and save() ask about a damaged data file (ListFile).
  void setAskUser(AskUser ask) { file_.setAskUser(std::move(ask)); }
  // The data file read at the last load is damaged and still in place.
  bool damaged() const { return file_.damaged(); }

 private:
  // What a file's rows read as: the working text of every cell, and the
  // rows whose password cannot be read.
  struct ReadRows {
    EntryTable cells;
    std::array<bool, kRows> unreadable{};
    std::array<std::string, kRows> reasons;
  };
  ReadRows readRows(const RawRows& rows);
  // Seals `plain` (just read) for memory in its place; false, with the cell
  // empty, when it cannot be sealed.
  bool sealInMemory(std::string& cell);
  // Opens the password sealed here for memory and seals it with the user's
  // key into `field` (padded) for entry `row` of a file; false with why not.
  bool sealForFile(int row, const std::string& sealedHere, std::string& field, std::string& error);
  // Seals every plain password of `rows` that reads as a password.
  bool sealPlainPasswords(RawRows& rows, const ReadRows& read, std::string& error);

  const CodePage& codePage_;
  ListFile file_;
  PasswordSealer sealer_;
  MemorySeal memory_;
  EntryTable synced_;   // the working table as the last load or save left it
  EntryTable working_;
  std::array<bool, kRows> unreadable_{};
  std::array<std::string, kRows> reasons_;
  bool loadFailed_ = false;
  std::string loadError_;
};

}  // namespace quelby
