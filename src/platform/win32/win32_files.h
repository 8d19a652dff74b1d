// Files on Win32: whole-file reads and one-step replacement through a
// temporary file in the same folder (GetTempFileNameW, WriteFile,
// FlushFileBuffers, MoveFileExW with MOVEFILE_WRITE_THROUGH).
#pragma once

#include "platform/files.h"

namespace quelby::win32 {

class Win32Files : public Files {
 public:
  ReadStatus read(const std::string& path, std::string& content, std::string& error) override;
  bool createIfMissing(const std::string& path, std::string& error) override;
  WriteStatus replace(const std::string& path, std::string_view content, std::string& error) override;
  WriteStatus replaceIfUnchanged(const std::string& path, std::string_view expected, std::string_view content,
                                 std::string& error) override;
  bool createNew(const std::string& path, std::string_view content, bool& existed, std::string& error) override;
  bool makeFolder(const std::string& path, std::string& error) override;
  void waitBeforeRetry(double seconds) override;

 private:
  // Writes a temporary file and renames it over `path`; with `expected`,
  // only while the file still holds those bytes.
  WriteStatus publish(const std::string& path, std::string_view content, bool overwrite,
                      const std::string_view* expected, bool& existed, std::string& error);
};

}  // namespace quelby::win32
