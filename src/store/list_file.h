// The list file steps that both stores share.
//
// Each storing tool keeps a working table (the texts it shows and edits) and
// the raw fields of its data file as this process last read or wrote them.
// A save writes only the cells the user changed since the last load or save;
// every other field keeps its bytes. Before a save writes the data file it
// reads the file again: when another copy of the program wrote it meanwhile
// (its bytes are not those this process last read or wrote), the save starts
// from the file as it is now, so nothing the other copy saved is lost.
//
// Cells hold UTF-8; the file holds the ANSI code page, and a character the
// code page cannot hold becomes "?".
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/codepage.h"
#include "platform/files.h"
#include "store/entry_table.h"
#include "store/file_transaction.h"
#include "store/list_record.h"

namespace quelby {

// What a load or save tells its window. `message`, when not empty, is one
// clear text for the user (the window shows it with warn(), caption
// "Quelby"); it names the file and the system's reason.
struct StoreResult {
  bool ok = true;
  std::string message;
  // A save: the data file now holds the change (also when only the backup
  // failed, so ok is false).
  bool dataWritten = false;
};

// What a raw field reads as in the working table (cellToWorkingText of its
// text), and the raw field that holds `text` in `column` (1 to 6).
std::string fieldText(std::string_view field, const CodePage& codePage);
std::string textField(std::string_view text, int column, const CodePage& codePage);
// What every cell of the rows reads as.
EntryTable rowsToTable(const RawRows& rows, const CodePage& codePage);

// The rows of a file that has none yet: every field of spaces.
RawRows emptyRows();

// The rows one save writes: to the backup and to the data file.
struct SaveRows {
  RawRows backup;
  RawRows data;
};

// What went wrong, and with which file.
struct SaveFailure {
  std::string file;
  std::string error;  // the system's text ("<call>(<file>): <reason>") or why the program did not write
  FileErrorKind kind = FileErrorKind::Other;
};

// Builds the rows of a save from the data file's rows as they are now
// (`disk`). `changedOnDisk` is true when another copy of the program wrote
// the file since this process last read or wrote it; otherwise `disk` are
// the rows this process last read or wrote. False (with a failure) writes
// nothing.
using BuildSave = std::function<bool(bool changedOnDisk, const RawRows& disk, SaveRows& rows, SaveFailure& failure)>;

struct SaveOutcome {
  bool dataWritten = false;
  SaveFailure failure;        // why the data file was not written
  SaveFailure backupFailure;  // why the backup was not written (no file: it was, or was not tried)
  std::string folder;         // after a failure: the full path of the lists' folder
  std::string dataFile;       // after a failure: the data file's name
};

// A store's result: the data file's failure, else the backup's, each in one
// message (`what`: "passwords", "notes") that names the folder and the
// cause in words, with the system's text after.
StoreResult saveResult(const SaveOutcome& outcome, const std::string& what);

// Saves started again from the data file as it is now, when another copy
// wrote it between this save's read and its rename, before giving up.
inline constexpr int kSaveRounds = 5;

// The lock every copy of the program holds while it saves a list, beside
// the data file ("palist.dat" is locked through "palist.lock"), and how long
// a save waits for another copy's save to end.
inline constexpr double kSaveLockWait = 10.0;
inline constexpr double kSaveLockPoll = 0.05;
std::string lockFileName(const std::string& dataPath);

// Holds the lock, waiting up to kSaveLockWait while another holder has it.
// Null with `timedOut` when the wait ran out, or with the cause in `error`
// when the lock file cannot be opened at all.
std::unique_ptr<HeldFile> holdSaveLock(Files& files, const std::string& lockPath, bool& timedOut, FileError& error);

// A question for the user: true when the answer is Yes.
using AskUser = std::function<bool(const std::string& question)>;

// The name a damaged data file is kept under: "palist.dat" becomes
// "palist (damaged).dat", then "palist (damaged 2).dat" when that is taken.
std::string damagedFileName(const std::string& path, int number);

// One tool's data file and backup, and the bytes of the data file as this
// process last read or wrote them.
class ListFile {
 public:
  // `what` names the list for the user ("password list"); `check` is the
  // tool's own test of its fields (listImageDamage).
  ListFile(Files& files, std::string dataPath, std::string backupPath, std::string what, FieldCheck check = {})
      : files_(files),
        dataPath_(std::move(dataPath)),
        backupPath_(std::move(backupPath)),
        what_(std::move(what)),
        check_(std::move(check)) {}

  // Where the questions about a damaged data file go. Without it, nothing is
  // asked: a damaged file reads as no rows and no save replaces it.
  void setAskUser(AskUser ask) { ask_ = std::move(ask); }

  // Reads records 10 to 33 of the data file (a missing file is created
  // empty and yields 24 empty rows) and remembers its bytes. A field that
  // lies wholly beyond the end of the file reads as spaces (it has no bytes
  // to keep); a field whose first byte is 0 holds nothing.
  //
  // A damaged data file (listImageDamage) gives no rows. When its backup is
  // sound and holds entries, the user is asked whether to use it; Yes keeps
  // the damaged file under damagedFileName and puts the backup in its place,
  // whose rows are then read. Otherwise the load yields 24 empty rows,
  // damageReport() tells the user once (unless they were just asked), and
  // the next save asks before the damaged file is replaced.
  bool load(RawRows& rows, std::string& error);

  // After a load: what to tell the user about a damaged data file, or "".
  const std::string& damageReport() const { return damageReport_; }
  // The data file read at the last load is damaged and still in place.
  bool damaged() const { return damaged_; }

  // One save, under the save lock (holdSaveLock; when it cannot be had, in
  // time or at all, nothing is written and the failure says why): reads the
  // data file, has `build` make the rows, writes the
  // backup (its own bytes outside the rows kept) and then the data file
  // (the file's bytes outside the rows kept; a missing file is written
  // afresh from this process's rows). The data file is replaced only while
  // it still holds what this save read; when another copy wrote it in
  // between, the save starts again from the file as it is then (the backup
  // too), up to kSaveRounds times. The data file is written even when the
  // backup failed. While the data file read at the last load is damaged, or
  // when the save finds it damaged by another program since, the user is
  // asked first; Yes keeps it under damagedFileName and saves in its place
  // (the backup is left as it is), No saves nothing.
  SaveOutcome save(const BuildSave& build);

 private:
  SaveOutcome saveLocked(const BuildSave& build);
  // Names the folder of a failed save and, where the system's code is
  // vaguer than the folder shows, the cause.
  void describeFailure(SaveOutcome& outcome);
  bool useBackup(const std::string& damage, RawRows& rows);
  bool setAside(std::string& keptAs, FileError& error);
  // "The <what> <data file> is damaged (<damage>)", and the name the damaged
  // file is kept under, for the messages about it.
  std::string damagedText(const std::string& damage) const;
  std::string keptAsText() const;
  SaveOutcome saveRounds(const BuildSave& build, bool writeBackup);

  Files& files_;
  std::string dataPath_;
  std::string backupPath_;
  std::string what_;
  FieldCheck check_;
  AskUser ask_;
  std::string image_;
  bool damaged_ = false;
  std::string damage_;
  std::string damageReport_;
};

}  // namespace quelby
