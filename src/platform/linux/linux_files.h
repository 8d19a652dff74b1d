// Whole-file access on Linux with POSIX calls. A file is replaced through a
// temporary file in the same folder (made only for the user, or with the
// mode of the file it replaces), written in full, flushed with fsync, then
// renamed over the file, and the folder is flushed too, so after a crash the
// file is wholly old or wholly new. Linux has no mandatory file locks, so a
// file is never "in use".
#pragma once

#include "platform/files.h"

namespace quelby {

class LinuxFiles : public Files {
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
  enum class Final { Replace, ReplaceIfUnchanged, NoReplace };
  WriteStatus write(const std::string& path, std::string_view content, Final final, std::string_view expected,
                    bool& existed, std::string& error);
};

}  // namespace quelby
