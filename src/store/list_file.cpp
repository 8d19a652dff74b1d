#include "store/list_file.h"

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

// One read, tried again while another process holds the file.
ReadStatus readWithRetries(Files& files, const std::string& path, std::string& image, std::string& error) {
  ReadStatus status = files.read(path, image, error);
  for (double pause : kRetryPauses) {
    if (status != ReadStatus::InUse) break;
    files.waitBeforeRetry(pause);
    status = files.read(path, image, error);
  }
  if (status != ReadStatus::Ok) image.clear();
  return status;
}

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

}  // namespace

RawRows emptyRows() { return rowsOfImage({}); }

bool readListFile(Files& files, const std::string& path, std::string& image, std::string& error) {
  const ReadStatus status = readWithRetries(files, path, image, error);
  if (status == ReadStatus::Missing) {
    std::string ignored;
    files.createIfMissing(path, ignored);
    error.clear();
  }
  return status == ReadStatus::Ok || status == ReadStatus::Missing;
}

namespace {

// Replaces the file, trying again while another process holds it.
template <typename Replace>
WriteStatus replaceWithRetries(Files& files, Replace replace) {
  WriteStatus status = replace();
  for (double pause : kRetryPauses) {
    if (status != WriteStatus::InUse) break;
    files.waitBeforeRetry(pause);
    status = replace();
  }
  return status;
}

}  // namespace

bool replaceListFile(Files& files, const std::string& path, std::string_view image, std::string& error) {
  return replaceWithRetries(files, [&] { return files.replace(path, image, error); }) == WriteStatus::Ok;
}

StoreResult saveResult(const SaveOutcome& outcome, const std::string& what) {
  const SaveFailure& data = outcome.failure;
  const SaveFailure& backup = outcome.backupFailure;
  if (!outcome.dataWritten) {
    if (backup.file.empty()) return {false, saveFailureMessage(what, data.file, data.error)};
    return {false, saveFailureMessage(what, backup.file + " and " + data.file, backup.error + "\n" + data.error)};
  }
  if (!backup.file.empty()) return {false, saveFailureMessage("backup of the " + what, backup.file, backup.error), true};
  return {true, {}, true};
}

bool ListFile::load(RawRows& rows, std::string& error) {
  std::string image;
  if (!readListFile(files_, dataPath_, image, error)) return false;
  rows = rowsOfImage(image);
  image_ = std::move(image);
  return true;
}

SaveOutcome ListFile::save(const BuildSave& build) {
  SaveOutcome out;
  for (int round = 0; round < kSaveRounds; ++round) {
    // The file as it is now.
    std::string image;
    bool changed = false;
    RawRows disk;
    const ReadStatus status = readWithRetries(files_, dataPath_, image, out.failure.error);
    if (status == ReadStatus::Missing) {
      // Nothing to keep: this process's rows are written whole again.
      disk = rowsOfImage(image_);
    } else if (status == ReadStatus::Ok) {
      changed = image != image_;
      disk = rowsOfImage(image);
    } else {
      out.failure.file = dataPath_;
      return out;
    }
    SaveRows rows;
    if (!build(changed, disk, rows, out.failure)) return out;

    // The backup: the data file's rows just before this write.
    std::string backup;
    out.backupFailure = {};
    const ReadStatus backupStatus = readWithRetries(files_, backupPath_, backup, out.backupFailure.error);
    if ((backupStatus == ReadStatus::Ok || backupStatus == ReadStatus::Missing) &&
        replaceListFile(files_, backupPath_, writeRecords(backup, rows.backup), out.backupFailure.error))
      out.backupFailure.error.clear();
    else
      out.backupFailure.file = backupPath_;

    std::string written = writeRecords(image, rows.data);
    const WriteStatus dataStatus = replaceWithRetries(
        files_, [&] { return files_.replaceIfUnchanged(dataPath_, image, written, out.failure.error); });
    if (dataStatus == WriteStatus::Ok) {
      image_ = std::move(written);
      out.dataWritten = true;
      out.failure = {};
      return out;
    }
    out.failure.file = dataPath_;
    if (dataStatus != WriteStatus::Changed) return out;
  }
  out.failure.error = dataPath_ + " kept changing while it was saved: another program is writing it.";
  return out;
}

}  // namespace quelby
