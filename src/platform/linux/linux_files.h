// The file primitives on Linux, with POSIX calls. A temporary file is made
// beside its target with mkostemp (so only the user can read it: mode 0600,
// which the list files and the key file keep once renamed into place);
// flushing is fsync, and a rename flushes the folder too, so that the new
// name is on disk when the call returns. A rename that must not replace uses
// renameat2's RENAME_NOREPLACE, or a hard link and an unlink on a file
// system without it. Linux has no mandatory locks: a file is never "in use",
// but for the save lock, an advisory flock that every copy of the program
// takes.
#pragma once

#include "platform/files.h"

namespace quelby {

class LinuxFiles : public Files {
 public:
  bool read(const std::string& path, std::string& content, FileError& error) override;
  std::unique_ptr<WritableFile> createTemporary(const std::string& target, std::string& tempPath,
                                                FileError& error) override;
  bool rename(const std::string& from, const std::string& to, bool replace, FileError& error) override;
  bool remove(const std::string& path, FileError& error) override;
  bool attributes(const std::string& path, FileAttributes& attributes, FileError& error) override;
  bool makeFolder(const std::string& path, FileError& error) override;
  std::unique_ptr<HeldFile> holdExclusive(const std::string& path, FileError& error) override;
  std::string fullPath(const std::string& path) override;
  void waitBeforeRetry(double seconds) override;
};

// The error of the call `call` on `path` that failed with `code` (errno):
// its kind, and "<call>(<path>): <the system's message>".
FileError linuxFileError(const char* call, const std::string& path, int code);

}  // namespace quelby
