// Whole-file reads and saves over the file primitives, with their retries.
//
// A save puts the new bytes in place of the file in one step: they go to a
// temporary file beside it, every byte is written (a write that makes no
// progress is a failure), the temporary file is flushed to disk and closed,
// and then renamed onto the file. After a failure, or a crash at any point,
// the file is wholly old or wholly new, and after a failure the temporary
// file is gone. A read-only file (or a folder of that name) is never
// replaced. A file that another process holds open is tried again after
// each of kRetryPauses.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace quelby {

// The pauses between tries at a file that another process holds: five tries
// over about a second.
inline constexpr std::array<double, 4> kRetryPauses = {0.1, 0.2, 0.3, 0.4};

enum class ReadStatus {
  Ok,       // content holds every byte of the file
  Missing,  // no file (or no folder) of that name
  InUse,    // another process holds the file open and lets nobody read it
  Failed,   // the file exists but could not be read; error tells why
};

enum class WriteStatus {
  Ok,
  InUse,    // another process still holds the file after every try
  Changed,  // replaceFileIfUnchanged: the file no longer holds what was expected
  Exists,   // createNewFile: a file of that name is there already
  Failed,   // error tells why
};

// Reads the whole file, trying again while another process holds it.
// `content` is empty unless the result is Ok.
ReadStatus readFile(Files& files, const std::string& path, std::string& content, FileError& error);

// Puts `content` in place of the file, or creates it.
WriteStatus replaceFile(Files& files, const std::string& path, std::string_view content, FileError& error);

// Like replaceFile, but only while the file still holds `expected` (a missing
// file counts as holding no bytes), checked once the new bytes are on disk,
// right before the rename. When another program wrote it meanwhile, nothing
// is replaced and the result is Changed.
WriteStatus replaceFileIfUnchanged(Files& files, const std::string& path, std::string_view expected,
                                   std::string_view content, FileError& error);

// Like replaceFile, but only when no file of that name exists yet: the final
// rename never overwrites, and a file that is there gives Exists (another
// copy of the program may have made it). Tried once.
WriteStatus createNewFile(Files& files, const std::string& path, std::string_view content, FileError& error);

// Makes an empty file when none of that name exists; an existing file is
// left as it is. True when a file is there afterwards.
bool createFileIfMissing(Files& files, const std::string& path, FileError& error);

// Creates the folder and the folders above it when missing. An upper folder
// that this user may not create but that is there to use is passed over.
bool makeFolders(Files& files, const std::string& path, FileError& error);

}  // namespace quelby
