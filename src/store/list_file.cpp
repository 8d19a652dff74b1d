#include "store/list_file.h"

namespace quelby {

void storedToWorking(const EntryTable& stored, EntryTable& working) {
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kColumns; ++c) working.cell(r, c) = cellToWorkingText(stored.cell(r, c));
}

void workingToStored(const EntryTable& working, EntryTable& stored, CopyMode mode) {
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kColumns; ++c) {
      const std::string& cell = working.cell(r, c);
      if (mode == CopyMode::EveryCell || !cell.empty()) stored.cell(r, c) = cell;
    }
}

EntryTable rawToStored(const RawRows& raw, const CodePage& codePage) {
  EntryTable stored;
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kColumns; ++c) stored.cell(r, c) = codePage.fromAnsi(raw[r - 1][c - 1]);
  return stored;
}

RawRows storedToRaw(const EntryTable& stored, const CodePage& codePage) {
  RawRows raw;
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kColumns; ++c)
      raw[r - 1][c - 1] =
          padField(codePage.toAnsi(stored.cell(r, c)), static_cast<std::size_t>(kColumnWidth[c - 1]));
  return raw;
}

bool readRaw(Files& files, const std::string& path, RawRows& raw, std::string& error) {
  std::string image;
  switch (files.read(path, image, error)) {
    case ReadStatus::Ok:
      raw = readRecords(image);
      return true;
    case ReadStatus::Missing: {
      // A missing file is created empty; it reads as 24 empty rows. When even
      // the creation fails nothing was there to lose, so the load goes on and
      // the first save reports whatever keeps the folder from being written.
      std::string ignored;
      files.createIfMissing(path, ignored);
      raw = readRecords({});
      error.clear();
      return true;
    }
    case ReadStatus::Failed:
      break;
  }
  return false;
}

bool writeRaw(Files& files, const std::string& path, const RawRows& raw, std::string& error) {
  std::string image;
  const ReadStatus status = files.read(path, image, error);
  if (status == ReadStatus::Failed) return false;
  if (status == ReadStatus::Missing) image.clear();
  return files.replace(path, writeRecords(image, raw), error);
}

bool readStoredTable(Files& files, const CodePage& codePage, const std::string& path, EntryTable& stored,
                 std::string& error) {
  RawRows raw;
  if (!readRaw(files, path, raw, error)) return false;
  stored = rawToStored(raw, codePage);
  return true;
}

bool writeStoredTable(Files& files, const CodePage& codePage, const std::string& path, const EntryTable& stored,
                 std::string& error) {
  return writeRaw(files, path, storedToRaw(stored, codePage), error);
}

}  // namespace quelby
