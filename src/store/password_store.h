// The password typer's store: "palist.dat" and its backup "palist.bak".
//
// The window (PasswordWindow) owns one PasswordStore for the process. Its tables start
// empty; load() fills them again at every load of the window. Column 5 holds
// the password in plain text in both tables; in the files it is sealed
// (store/password_seal.h). Usage:
//
//   StoreResult r = store.load();            // in the window's load event
//   if (!r.message.empty()) app.warn(r.message);
//   ... edit store.working() ...
//   r = store.save();                    // after every change
//   if (!r.message.empty()) app.warn(r.message);
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/protect.h"
#include "store/entry_table.h"
#include "store/list_file.h"
#include "store/password_seal.h"

namespace quelby {

inline constexpr int kPasswordColumn = 5;

class PasswordStore {
 public:
  static constexpr const char* kDataFile = "palist.dat";
  static constexpr const char* kBackupFile = "palist.bak";

  PasswordStore(Files& files, const CodePage& codePage, Protection& protection);

  EntryTable& working() { return working_; }
  const EntryTable& working() const { return working_; }
  const EntryTable& stored() const { return stored_; }

  // readStoredTable "palist.dat" then storedToWorking. A missing file is created
  // empty. A sealed password that cannot be opened leaves its working cell
  // empty and marks the row unreadable(); its stored bytes are kept exactly.
  // When the file cannot be read, both tables are empty, ok is false, the
  // message says why, and save() writes nothing until a later load succeeds.
  StoreResult load();

  // The save with backup: the stored table (the state before the change) to
  // "palist.bak", then workingToStored with every cell (a cleared cell is
  // cleared), then the stored table to "palist.dat". Each file is replaced
  // in one step; a failure leaves each file wholly old or wholly new, restores
  // the stored table, keeps the working table and returns a message naming
  // the file. When only the backup cannot be written, the data file is still
  // written (the change is kept) and ok is false with a message naming the
  // backup. After a failed load it writes nothing and returns ok false with
  // an empty message (the load's message already told the user).
  StoreResult save();

  // True when row `row` (1 to 24) holds a sealed password this program cannot
  // read (or a plain one too long to be sealed). Its bytes are written back unchanged at every save until the user
  // enters a password for the row (a non-empty working cell in column 5).
  bool unreadable(int row) const { return unreadable_.at(row - 1); }
  // Why that password cannot be read, for a message ("" when readable).
  const std::string& unreadableReason(int row) const { return reasons_.at(row - 1); }

  // True when the set-up editor may store this password (it can be sealed).
  static bool passwordFits(std::string_view utf8Password) { return quelby::passwordFits(utf8Password); }

  bool loadFailed() const { return loadFailed_; }

 private:
  bool encode(const EntryTable& stored, RawRows& raw, std::string& error);

  Files& files_;
  const CodePage& codePage_;
  PasswordSealer sealer_;
  EntryTable working_;
  EntryTable stored_;
  std::array<bool, kRows> unreadable_{};
  std::array<std::string, kRows> reasons_;
  std::array<std::string, kRows> sealedBytes_;  // raw column-5 bytes of unreadable rows
  bool loadFailed_ = false;
};

}  // namespace quelby
