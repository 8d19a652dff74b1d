// The four list-store operations on a tool's tables.
//
// Each storing tool owns a working table (trimmed texts it shows and edits)
// and a stored table (cells at full field width as last read, or as last
// copied from the working table). Cells hold UTF-8; the file holds the ANSI
// code page, and a character the code page cannot hold becomes "?".
#pragma once

#include <string>

#include "platform/codepage.h"
#include "platform/files.h"
#include "store/entry_table.h"
#include "store/list_record.h"

namespace quelby {

enum class CopyMode {
  EveryCell,     // every stored cell becomes a copy of its working cell
  NonEmptyOnly,  // only where the working cell is not empty
};

// What a load or save tells its window. `message`, when not empty, is one
// clear text for the user (the window shows it with App::warn, caption
// "Quelby"); it names the file and the system's reason.
struct StoreResult {
  bool ok = true;
  std::string message;
};

// Builds every cell of `working` from `stored` (cellToWorkingText).
void storedToWorking(const EntryTable& stored, EntryTable& working);

// Copies cells of `working` into `stored`. The comparison with empty is exact.
void workingToStored(const EntryTable& working, EntryTable& stored, CopyMode mode);

// Stored cells (UTF-8, full width) from raw fields, through the code page.
EntryTable rawToStored(const RawRows& raw, const CodePage& codePage);
// Raw fields from stored cells: converted to ANSI, padded or cut to width. A
// cell read from a field that held nothing is written back as those bytes.
RawRows storedToRaw(const EntryTable& stored, const CodePage& codePage);

// Reads records 10 to 33 of `path` into `stored`; a missing file is created
// empty and reads as 24 empty rows. On failure `stored` is unchanged and
// `error` holds "<Call>(<file>): <reason>".
bool readStoredTable(Files& files, const CodePage& codePage, const std::string& path, EntryTable& stored,
                 std::string& error);

// Writes `stored` to records 10 to 33 of `path`: builds the whole new image
// (the file's other bytes kept, a new file zero-filled in records 1 to 9 and
// 16896 bytes long) and replaces the file in one step. On failure the file is
// as it was.
bool writeStoredTable(Files& files, const CodePage& codePage, const std::string& path, const EntryTable& stored,
                 std::string& error);

// The same two file steps on raw fields, for stores that encode a column
// themselves (the password column).
bool readRaw(Files& files, const std::string& path, RawRows& raw, std::string& error);
bool writeRaw(Files& files, const std::string& path, const RawRows& raw, std::string& error);

}  // namespace quelby
