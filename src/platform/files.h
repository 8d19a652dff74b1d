// Whole-file access for the list store and the key file.
//
// Paths are UTF-8; a plain name is taken in the process's current folder.
// Every failure comes back as one line of text that names the failing call,
// the file and the system's reason, for example
//   CreateFileW(palist.dat): Access is denied.
// so the caller can put it into one clear message for the user.
#pragma once

#include <string>
#include <string_view>

namespace quelby {

enum class ReadStatus {
  Ok,       // content holds every byte of the file
  Missing,  // no file (or no folder) of that name
  InUse,    // another process holds the file open and lets nobody read it
  Failed,   // the file exists but could not be read; error tells why
};

enum class WriteStatus {
  Ok,
  InUse,    // another process holds the file, so it cannot be replaced now
  Changed,  // replaceIfUnchanged: the file no longer holds what was expected
  Failed,   // error tells why
};

class Files {
 public:
  virtual ~Files() = default;

  // Reads the whole file into `content`.
  virtual ReadStatus read(const std::string& path, std::string& content, std::string& error) = 0;

  // Creates an empty file when no file of that name exists; an existing file
  // is left as it is. True when the file exists afterwards.
  virtual bool createIfMissing(const std::string& path, std::string& error) = 0;

  // Puts `content` in place of the file (or creates it) in one step: the
  // bytes go to a temporary file in the same folder, every byte is written
  // (a short write is a failure), the temporary file is flushed to disk and
  // then renamed over the file. After a failure, or a crash at any point, the
  // file is wholly old or wholly new, and the temporary file is gone. A
  // read-only file is not replaced (Failed); a file that another process
  // holds open without delete sharing cannot be renamed over (InUse).
  virtual WriteStatus replace(const std::string& path, std::string_view content, std::string& error) = 0;

  // Like replace, but only while the file still holds `expected` (a missing
  // file counts as holding no bytes), checked once the new bytes are on disk,
  // right before the rename. When another program wrote it meanwhile, nothing
  // is replaced and the result is Changed.
  virtual WriteStatus replaceIfUnchanged(const std::string& path, std::string_view expected,
                                         std::string_view content, std::string& error) = 0;

  // Like replace, but only when no file of that name exists yet: the final
  // rename never overwrites. Returns false with `existed` set when the file
  // was already there (a second copy of the program may have made it).
  virtual bool createNew(const std::string& path, std::string_view content, bool& existed,
                         std::string& error) = 0;

  // Creates the folder (and the folders above it) when missing.
  virtual bool makeFolder(const std::string& path, std::string& error) = 0;

  // Blocks the calling thread for `seconds` without handling any event: the
  // pause before a file that another process holds is tried again.
  virtual void waitBeforeRetry(double seconds) = 0;
};

}  // namespace quelby
