// File primitives on Win32: whole-file reads (CreateFileW, ReadFile), a
// temporary file beside the target (GetTempFileNameW) written with WriteFile
// and FlushFileBuffers, renames with MoveFileExW (MOVEFILE_WRITE_THROUGH),
// DeleteFileW, GetFileAttributesW, CreateDirectoryW, and a file held open
// without sharing (CreateFileW with share mode 0) as a lock.
#pragma once

#include "platform/files.h"

namespace quelby::win32 {

class Win32Files : public Files {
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

}  // namespace quelby::win32
