#include "store/password_store.h"

namespace quelby {

namespace {

std::string loadFailure(const std::string& what, const std::string& file, const std::string& error) {
  return "The " + what + " file " + file + " could not be read, so nothing is saved until it can be read "
         "(close the window and open it again to retry).\n\n" + error;
}

std::string saveFailure(const std::string& what, const std::string& file, const std::string& error) {
  return "The " + what + " could not be saved to " + file + ". Your change stays in the window and the "
         "next change saves again.\n\n" + error;
}

}  // namespace

PasswordStore::PasswordStore(Files& files, const CodePage& codePage, Protection& protection)
    : files_(files), codePage_(codePage), sealer_(files, protection) {}

StoreResult PasswordStore::load() {
  sealer_.forgetKey();  // a key file fixed since the last load is read again
  unreadable_ = {};
  reasons_ = {};
  sealedBytes_ = {};
  RawRows raw;
  std::string error;
  if (!readRaw(files_, kDataFile, raw, error)) {
    loadFailed_ = true;
    stored_ = EntryTable{};
    working_ = EntryTable{};
    return {false, loadFailure("password list", kDataFile, error)};
  }
  loadFailed_ = false;
  stored_ = rawToStored(raw, codePage_);
  int unreadableCount = 0;
  std::string firstReason;
  for (int r = 1; r <= kRows; ++r) {
    const std::string& field = raw[r - 1][kPasswordColumn - 1];
    std::string password;
    std::string why;
    if (!isSealed(field)) {
      // A plain password is read as text and sealed at the next save, unless
      // it is too long to be sealed: then it is kept as it is, like a value
      // that cannot be read, so that no save ever fails on it.
      if (passwordFits(cellToWorkingText(stored_.cell(r, kPasswordColumn)))) continue;
      why = "The stored password is longer than " + std::to_string(kMaxPasswordBytes) +
            " bytes and cannot be protected.";
    } else if (sealer_.open(field, password, why)) {
      stored_.cell(r, kPasswordColumn) = password;
      continue;
    }
    unreadable_[r - 1] = true;
    reasons_[r - 1] = why;
    sealedBytes_[r - 1] = field;
    stored_.cell(r, kPasswordColumn).clear();
    if (unreadableCount++ == 0) firstReason = why;
  }
  storedToWorking(stored_, working_);
  if (unreadableCount == 0) return {};
  return {true, "The passwords of " + std::to_string(unreadableCount) +
                    (unreadableCount == 1 ? " entry" : " entries") +
                    " cannot be read. They are kept as they are; enter them again in Set Up to replace them.\n\n" +
                    firstReason};
}

bool PasswordStore::encode(const EntryTable& stored, RawRows& raw, std::string& error) {
  raw = storedToRaw(stored, codePage_);
  for (int r = 1; r <= kRows; ++r) {
    const std::string password = cellToWorkingText(stored.cell(r, kPasswordColumn));
    std::string& field = raw[r - 1][kPasswordColumn - 1];
    if (password.empty()) {
      // Nothing entered: an unreadable sealed value goes back byte for byte.
      if (unreadable_[r - 1]) field = sealedBytes_[r - 1];
      continue;
    }
    std::string text;
    if (!sealer_.seal(password, text, error)) {
      error = "The password of entry " + std::to_string(r) + " cannot be protected. " + error;
      return false;
    }
    field = padField(text, kPasswordFieldBytes);
  }
  return true;
}

StoreResult PasswordStore::save() {
  if (loadFailed_) return {false, {}};
  const EntryTable before = stored_;
  RawRows backup;
  RawRows data;
  std::string error;
  if (!encode(stored_, backup, error)) return {false, saveFailure("passwords", kBackupFile, error)};
  // Every cell, so that a cleared entry or password is cleared in the file.
  workingToStored(working_, stored_, CopyMode::EveryCell);
  if (!encode(stored_, data, error)) {
    stored_ = before;
    return {false, saveFailure("passwords", kDataFile, error)};
  }
  std::string backupError;
  const bool backupOk = writeRaw(files_, kBackupFile, backup, backupError);
  // The data file is written even when the backup failed: the change is kept.
  std::string dataError;
  const bool dataOk = writeRaw(files_, kDataFile, data, dataError);
  if (!dataOk) {
    stored_ = before;
    std::string detail = dataError;
    if (!backupOk) detail = backupError + "\n" + dataError;
    return {false, saveFailure("passwords", backupOk ? kDataFile : std::string(kBackupFile) + " and " + kDataFile,
                               detail)};
  }
  for (int r = 1; r <= kRows; ++r)
    if (unreadable_[r - 1] && !cellToWorkingText(stored_.cell(r, kPasswordColumn)).empty()) {
      unreadable_[r - 1] = false;
      reasons_[r - 1].clear();
      sealedBytes_[r - 1].clear();
    }
  if (!backupOk) return {false, saveFailure("backup of the passwords", kBackupFile, backupError)};
  return {};
}

}  // namespace quelby
