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
    FileError readFailure;
    const ReadStatus status = readFile(files_, dataPath_, image, readFailure);
    if (status == ReadStatus::Missing) {
      // Nothing to keep: this process's rows are written whole again.
      disk = rowsOfImage(image_);
    } else if (status == ReadStatus::Ok) {
      changed = image != image_;
      disk = rowsOfImage(image);
    } else {
      out.failure = {dataPath_, readFailure.text};
      return out;
    }
    SaveRows rows;
    if (!build(changed, disk, rows, out.failure)) return out;

    // The backup: the data file's rows just before this write.
    std::string backup;
    FileError backupFailure;
    const ReadStatus backupStatus = readFile(files_, backupPath_, backup, backupFailure);
    out.backupFailure = {};
    if ((backupStatus != ReadStatus::Ok && backupStatus != ReadStatus::Missing) ||
        replaceFile(files_, backupPath_, writeRecords(backup, rows.backup), backupFailure) != WriteStatus::Ok)
      out.backupFailure = {backupPath_, backupFailure.text};

    std::string written = writeRecords(image, rows.data);
    FileError dataFailure;
    const WriteStatus dataStatus = replaceFileIfUnchanged(files_, dataPath_, image, written, dataFailure);
    if (dataStatus == WriteStatus::Ok) {
      image_ = std::move(written);
      out.dataWritten = true;
      out.failure = {};
      return out;
    }
    out.failure = {dataPath_, dataFailure.text};
    if (dataStatus != WriteStatus::Changed) return out;
  }
  out.failure.error = dataPath_ + " kept changing while it was saved: another program is writing it.";
  return out;
}

}  // namespace quelby
