// File primitives on Win32: whole-file reads (CreateFileW, ReadFile), a
// temporary file beside the target (GetTempFileNameW) written with WriteFile
// and FlushFileBuffers, renames with MoveFileExW (MOVEFILE_WRITE_THROUGH),
// DeleteFileW, GetFileAttributesW and CreateDirectoryW.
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
  void waitBeforeRetry(double seconds) override;
};

}  // namespace quelby::win32
