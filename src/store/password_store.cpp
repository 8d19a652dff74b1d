#include "store/password_store.h"

#include "platform/secure_wipe.h"
#include "store/store_messages.h"

namespace quelby {

namespace {

constexpr const char* kWhat = "password list";
constexpr const char* kNotSealedInMemory = "The password cannot be kept protected in memory.";

// A save writes a sealed password from the first byte of its field; the
// marker further in is a list of records of another length read at this
// format's offsets.
std::string checkPasswordField(int column, std::string_view field) {
  if (column != kColPassword || isSealed(field) || field.find(kSealMarker) == std::string_view::npos) return {};
  return "the password does not begin where the list keeps it";
}

}  // namespace

PasswordStore::PasswordStore(Files& files, const CodePage& codePage, Protection& protection)
    : codePage_(codePage), file_(files, kDataFile, kBackupFile, kWhat, checkPasswordField), sealer_(files, protection), memory_(protection) {}

bool PasswordStore::sealInMemory(std::string& cell) {
  std::string sealed;
  const bool ok = memory_.seal(cell, sealed);
  secureWipe(cell);
  if (ok) cell = std::move(sealed);
  return ok;
}

PasswordStore::ReadRows PasswordStore::readRows(const RawRows& rows) {
  ReadRows read;
  read.cells = rowsToTable(rows, codePage_);
  for (int r = 1; r <= kRows; ++r) {
    const std::string& field = rows[r - 1][kColPassword - 1];
    std::string& cell = read.cells.cell(r, kColPassword);
    std::string why;
    if (!isSealed(field)) {
      // A plain password reads as the file format says (trimmed) and is
      // sealed at the next save, unless it is too long to be sealed or holds
      // a zero byte (it could not be entered or typed): then it is kept as it
      // is, like a value that cannot be read, so that no save changes it.
      if (!passwordFits(cell))
        why = "The stored password is longer than " + std::to_string(kMaxPasswordBytes) +
              " bytes and cannot be protected.";
      else if (cell.find('\0') != std::string::npos)
        why = "The stored password holds a zero byte and cannot be used.";
      else if (sealInMemory(cell))
        continue;
      else
        why = kNotSealedInMemory;
    } else if (sealer_.open(field, cell, why)) {
      if (sealInMemory(cell)) continue;
      why = kNotSealedInMemory;
    }
    secureWipe(cell);
    read.unreadable[r - 1] = true;
    read.reasons[r - 1] = why;
  }
  return read;
}

bool PasswordStore::sealForFile(int row, const std::string& sealedHere, std::string& field, std::string& error) {
  std::string text;
  const OpenedSecret password = memory_.open(sealedHere);
  if (!password.ok()) error = kNotSealedInMemory;
  if (!password.ok() || !sealer_.seal(password.text(), text, error)) {
    error = "The password of entry " + std::to_string(row) + " cannot be protected. " + error;
    return false;
  }
  field = padField(text, kPasswordFieldBytes);
  return true;
}

bool PasswordStore::sealPlainPasswords(RawRows& rows, const ReadRows& read, std::string& error) {
  for (int r = 1; r <= kRows; ++r) {
    std::string& field = rows[r - 1][kColPassword - 1];
    const std::string& sealedHere = read.cells.cell(r, kColPassword);
    if (isSealed(field) || read.unreadable[r - 1] || sealedHere.empty()) continue;
    if (!sealForFile(r, sealedHere, field, error)) return false;
  }
  return true;
}

StoreResult PasswordStore::load() {
  sealer_.forgetKey();  // a key file fixed since the last load is read again
  RawRows rows;
  std::string error;
  if (!file_.load(rows, error)) {
    loadFailed_ = true;
    loadError_ = error;
    synced_ = working_ = EntryTable{};
    unreadable_ = {};
    reasons_ = {};
    return {false, loadFailureMessage(kWhat, kDataFile, error)};
  }
  loadFailed_ = false;
  loadError_.clear();
  ReadRows read = readRows(rows);
  synced_ = working_ = read.cells;
  if (!file_.damageReport().empty()) {
    unreadable_ = {};
    reasons_ = {};
    return {true, file_.damageReport()};
  }
  unreadable_ = read.unreadable;
  reasons_ = read.reasons;
  int unreadableCount = 0;
  std::string firstReason;
  for (int r = 0; r < kRows; ++r)
    if (unreadable_[r] && unreadableCount++ == 0) firstReason = reasons_[r];
  if (unreadableCount == 0) return {};
  return {true, "The passwords of " + std::to_string(unreadableCount) +
                    (unreadableCount == 1 ? " entry" : " entries") +
                    " cannot be read. They are kept as they are; enter them again in Set Up to replace them.\n\n" +
                    firstReason};
}

StoreResult PasswordStore::save() {
  if (loadFailed_) return {false, notSavedAfterFailedLoadMessage(kWhat, kDataFile, loadError_)};
  ReadRows after;
  const SaveOutcome outcome = file_.save([&](bool changedOnDisk, const RawRows& disk, SaveRows& rows,
                                             SaveFailure& failure) {
    // What the file's rows read as: as this store left them, or, when
    // another copy wrote the file, as they are now.
    ReadRows onDisk;
    if (changedOnDisk) {
      onDisk = readRows(disk);
    } else {
      onDisk.cells = synced_;
      onDisk.unreadable = unreadable_;
      onDisk.reasons = reasons_;
    }
    // The backup: the rows as they are, a plain password of an old file
    // sealed (the same sealed text goes into the data file).
    rows.backup = disk;
    if (!sealPlainPasswords(rows.backup, onDisk, failure.error)) {
      failure.file = kBackupFile;
      return false;
    }
    // The data file: those rows with the cells the user changed here.
    rows.data = rows.backup;
    after = onDisk;
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= kColumns; ++c) {
        const std::string& cell = working_.cell(r, c);
        if (cell == synced_.cell(r, c)) continue;
        std::string& field = rows.data[r - 1][c - 1];
        if (c != kColPassword) {
          field = textField(cell, c, codePage_);
        } else if (cell.empty()) {
          field = std::string(kPasswordFieldBytes, ' ');
        } else {
          std::string error;
          if (!sealForFile(r, cell, field, error)) {
            failure = {kDataFile, error};
            return false;
          }
        }
        after.cells.cell(r, c) = cell;
        if (c == kColPassword) {
          after.unreadable[r - 1] = false;
          after.reasons[r - 1].clear();
        }
      }
    return true;
  });
  if (outcome.dataWritten) {
    synced_ = working_ = after.cells;
    unreadable_ = after.unreadable;
    reasons_ = after.reasons;
  }
  return saveResult(outcome, "passwords");
}

}  // namespace quelby
