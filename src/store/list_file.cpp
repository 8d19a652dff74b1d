#include "store/list_file.h"

#include <memory>

#include "store/store_messages.h"

namespace quelby {

std::string fieldText(std::string_view field, const CodePage& codePage) {
  // Trimmed before it is converted: the space and the zero byte are single
  // bytes in every ANSI code page (no trail byte of a double-byte character
  // is either), so only the text itself goes through the code page.
  return codePage.fromAnsi(cellToWorkingText(field));
}

std::string textField(std::string_view text, int column, const CodePage& codePage) {
  return padField(codePage.toAnsi(text), static_cast<std::size_t>(kColumnWidth[column - 1]));
}

EntryTable rowsToTable(const RawRows& rows, const CodePage& codePage) {
  EntryTable table;
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kColumns; ++c) table.cell(r, c) = fieldText(rows[r - 1][c - 1], codePage);
  return table;
}

namespace {

// The rows of a file image. A field that lies wholly beyond the end of the
// file has no bytes to keep: it is taken as a field of spaces, so a save
// that leaves it alone writes it as every empty field is written.
RawRows rowsOfImage(std::string_view image) {
  RawRows rows = readRecords(image);
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kColumns; ++c)
      if (rowOffset(r) + static_cast<std::size_t>(kColumnOffset[c - 1]) >= image.size())
        rows[r - 1][c - 1].assign(static_cast<std::size_t>(kColumnWidth[c - 1]), ' ');
  return rows;
}

// Reads the whole file, trying again while another process holds it. A
// missing file reads as no bytes and is created empty (when even that fails
// nothing was there to lose; the first save reports what keeps the folder
// from being written).
bool readListFile(Files& files, const std::string& path, std::string& image, std::string& error) {
  FileError failure;
  const ReadStatus status = readFile(files, path, image, failure);
  if (status == ReadStatus::Missing) {
    FileError ignored;
    createFileIfMissing(files, path, ignored);
    error.clear();
    return true;
  }
  if (status != ReadStatus::Ok) error = failure.text;
  return status == ReadStatus::Ok;
}

}  // namespace

RawRows emptyRows() { return rowsOfImage({}); }

StoreResult saveResult(const SaveOutcome& outcome, const std::string& what) {
  const SaveFailure& data = outcome.failure;
  const SaveFailure& backup = outcome.backupFailure;
  if (!outcome.dataWritten) {
    const std::string cause = saveCauseInWords(data.kind, data.file);
    if (backup.file.empty()) return {false, saveFailureMessage(what, data.file, outcome.folder, cause, data.error)};
    return {false, saveFailureMessage(what, backup.file + " and " + data.file, outcome.folder, cause,
                                      backup.error + "\n" + data.error)};
  }
  if (!backup.file.empty())
    return {false,
            backupFailureMessage(what, outcome.dataFile, backup.file, outcome.folder,
                                 saveCauseInWords(backup.kind, backup.file), backup.error),
            true};
  return {true, {}, true};
}

namespace {

// Where the extension of the file name in `path` begins (its end when none).
std::size_t extensionAt(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  const std::size_t dot = path.rfind('.');
  return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path.size() : dot;
}

}  // namespace

std::string damagedFileName(const std::string& path, int number) {
  const std::size_t dot = extensionAt(path);
  const std::string tag = number <= 1 ? " (damaged)" : " (damaged " + std::to_string(number) + ")";
  return path.substr(0, dot) + tag + path.substr(dot);
}

std::string lockFileName(const std::string& path) { return path.substr(0, extensionAt(path)) + ".lock"; }

std::unique_ptr<HeldFile> holdSaveLock(Files& files, const std::string& lockPath, bool& timedOut, FileError& error) {
  timedOut = false;
  double waited = 0;
  for (;;) {
    std::unique_ptr<HeldFile> lock = files.holdExclusive(lockPath, error);
    if (lock || error.kind != FileErrorKind::InUse) return lock;
    if (waited >= kSaveLockWait) {
      timedOut = true;
      return nullptr;
    }
    files.waitBeforeRetry(kSaveLockPoll);
    waited += kSaveLockPoll;
  }
}

namespace {

int entriesIn(const RawRows& rows) {
  int count = 0;
  for (const auto& row : rows)
    for (const std::string& field : row)
      if (!cellToWorkingText(field).empty()) {
        ++count;
        break;
      }
  return count;
}

}  // namespace

bool ListFile::load(RawRows& rows, std::string& error) {
  std::string image;
  if (!readListFile(files_, dataPath_, image, error)) return false;
  damaged_ = false;
  damage_.clear();
  damageReport_.clear();
  const std::string damage = listImageDamage(image, check_);
  if (damage.empty()) {
    rows = rowsOfImage(image);
    image_ = std::move(image);
    return true;
  }
  if (useBackup(damage, rows)) return true;
  // Nothing of the damaged file is used: the rows are empty, and a save
  // starts from no bytes once the user lets it replace the file.
  rows = emptyRows();
  image_.clear();
  damaged_ = true;
  damage_ = damage;
  return true;
}

bool ListFile::useBackup(const std::string& damage, RawRows& rows) {
  const std::string opening = damagedText(damage) + ", so nothing in it is shown or used.";
  std::string backup;
  FileError ignored;
  const bool backupRead = readFile(files_, backupPath_, backup, ignored) == ReadStatus::Ok;
  const bool backupSound = backupRead && listImageDamage(backup, check_).empty();
  const int entries = backupSound ? entriesIn(rowsOfImage(backup)) : 0;
  if (entries == 0 || !ask_) {
    const std::string why = !backupRead     ? "There is no backup to use instead."
                            : !backupSound ? "Its backup " + backupPath_ + " is damaged too."
                            : entries == 0 ? "Its backup " + backupPath_ + " holds no entries."
                                           : "";
    damageReport_ = opening + (why.empty() ? "" : " " + why) + "\n\nThe window starts empty. " + dataPath_ +
                    " stays as it is: the first save asks before it is replaced.";
    return false;
  }
  const std::string question = opening + "\n\nIts backup " + backupPath_ + " is sound and holds " +
                               std::to_string(entries) + (entries == 1 ? " entry" : " entries") +
                               ". Use the backup? " + keptAsText() +
                               "\n\nNo starts the window empty; the first save then "
                               "asks before " + dataPath_ + " is replaced.";
  if (!ask_(question)) return false;
  std::string keptAs;
  FileError failure;
  if (!setAside(keptAs, failure) || replaceFile(files_, dataPath_, backup, failure) != WriteStatus::Ok) {
    damageReport_ = "The backup " + backupPath_ + " could not be put in place of " + dataPath_ +
                    ", so the window starts empty and " + dataPath_ + " is not replaced without asking.\n\n" +
                    failure.text;
    return false;
  }
  rows = rowsOfImage(backup);
  image_ = std::move(backup);
  return true;
}

std::string ListFile::damagedText(const std::string& damage) const {
  return "The " + what_ + " " + dataPath_ + " is damaged (" + damage + ")";
}

std::string ListFile::keptAsText() const {
  return "The damaged file is kept as \"" + damagedFileName(dataPath_, 1) + "\" (or a name like it).";
}

bool ListFile::setAside(std::string& keptAs, FileError& error) {
  // A free name is taken without overwriting: a file of that name may be an
  // earlier damaged copy.
  for (int number = 1; number <= 99; ++number) {
    keptAs = damagedFileName(dataPath_, number);
    if (files_.rename(dataPath_, keptAs, false, error)) return true;
    if (error.kind != FileErrorKind::Exists) return error.missing();
  }
  return false;
}

SaveOutcome ListFile::save(const BuildSave& build) {
  SaveOutcome outcome = saveLocked(build);
  if (!outcome.dataWritten || !outcome.backupFailure.file.empty()) describeFailure(outcome);
  return outcome;
}

void ListFile::describeFailure(SaveOutcome& outcome) {
  const std::string full = files_.fullPath(dataPath_);
  const std::size_t slash = full.find_last_of("\\/");
  outcome.folder = slash == std::string::npos ? full : full.substr(0, slash);
  outcome.dataFile = dataPath_;
  // "Not found" while creating a file in a folder that is there means the
  // folder took no new file: it cannot be written.
  FileAttributes folder;
  FileError ignored;
  const bool folderThere = files_.attributes(outcome.folder, folder, ignored) && folder.exists && folder.folder;
  for (SaveFailure* failure : {&outcome.failure, &outcome.backupFailure}) {
    const bool missing = failure->kind == FileErrorKind::NotFound || failure->kind == FileErrorKind::FolderMissing;
    if (missing) failure->kind = folderThere ? FileErrorKind::AccessDenied : FileErrorKind::FolderMissing;
  }
}

SaveOutcome ListFile::saveLocked(const BuildSave& build) {
  // Every copy of the program saves this list under its lock, one at a
  // time. A lock that cannot be made (a folder that cannot be written) ends
  // the save with its cause.
  bool timedOut = false;
  FileError lockFailure;
  const std::string lockPath = lockFileName(dataPath_);
  const std::unique_ptr<HeldFile> lock = holdSaveLock(files_, lockPath, timedOut, lockFailure);
  if (!lock) {
    SaveOutcome unlocked;
    unlocked.failure = {dataPath_, lockFailure.text, lockFailure.kind};
    if (timedOut)
      unlocked.failure.error = lockPath + " has been held for more than " +
                               std::to_string(static_cast<int>(kSaveLockWait)) +
                               " seconds: another copy of Quelby is saving to this folder, or another program "
                               "holds the file.\n" + lockFailure.text;
    return unlocked;
  }
  if (!damaged_) {
    SaveOutcome outcome = saveRounds(build, true);
    // A data file that another program damaged since the last load is
    // neither merged nor backed up: it is asked about as one damaged at the
    // load is, and replaced from the rows this process last read or wrote.
    if (!damaged_) return outcome;
  }
  const std::string question = damagedText(damage_) + ". Save this window's entries in its place? " + keptAsText();
  SaveOutcome refused;
  if (!ask_ || !ask_(question)) {
    refused.failure = {dataPath_, dataPath_ + " is damaged and stays as it is."};
    return refused;
  }
  std::string keptAs;
  FileError failure;
  if (!setAside(keptAs, failure)) {
    refused.failure = {dataPath_, "The damaged file could not be kept under another name. " + failure.text,
                       failure.kind};
    return refused;
  }
  damaged_ = false;
  // The backup stays as it is: it may be the sound list the user chose not
  // to use, and the damaged file is no list to back up.
  return saveRounds(build, false);
}

SaveOutcome ListFile::saveRounds(const BuildSave& build, bool writeBackup) {
  SaveOutcome out;
  for (int round = 0; round < kSaveRounds; ++round) {
    // The file as it is now.
    std::string image;
    bool changed = false;
    RawRows disk;
    FileError readFailure;
    const ReadStatus status = readFile(files_, dataPath_, image, readFailure);
    if (status == ReadStatus::Missing) {
      // Nothing to keep: this process's rows are written whole again.
      disk = rowsOfImage(image_);
    } else if (status == ReadStatus::Ok) {
      changed = image != image_;
      if (changed) {
        std::string damage = listImageDamage(image, check_);
        if (!damage.empty()) {
          damaged_ = true;
          damage_ = std::move(damage);
          out.failure = {dataPath_, dataPath_ + " is damaged."};
          return out;
        }
      }
      disk = rowsOfImage(image);
    } else {
      out.failure = {dataPath_, readFailure.text, readFailure.kind};
      return out;
    }
    SaveRows rows;
    if (!build(changed, disk, rows, out.failure)) return out;

    // The backup: the data file's rows just before this write.
    out.backupFailure = {};
    if (writeBackup) {
      std::string backup;
      FileError backupFailure;
      const ReadStatus backupStatus = readFile(files_, backupPath_, backup, backupFailure);
      if ((backupStatus != ReadStatus::Ok && backupStatus != ReadStatus::Missing) ||
          replaceFile(files_, backupPath_, writeRecords(backup, rows.backup), backupFailure) != WriteStatus::Ok)
        out.backupFailure = {backupPath_, backupFailure.text, backupFailure.kind};
    }

    std::string written = writeRecords(image, rows.data);
    FileError dataFailure;
    const WriteStatus dataStatus = replaceFileIfUnchanged(files_, dataPath_, image, written, dataFailure);
    if (dataStatus == WriteStatus::Ok) {
      image_ = std::move(written);
      out.dataWritten = true;
      out.failure = {};
      return out;
    }
    out.failure = {dataPath_, dataFailure.text, dataFailure.kind};
    if (dataStatus != WriteStatus::Changed) return out;
  }
  out.failure.error = dataPath_ + " kept changing while it was saved: another program is writing it.";
  return out;
}

}  // namespace quelby
