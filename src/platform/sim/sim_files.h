// The simulated file system: in-memory files and folders that can fail.
//
// Paths compare as Windows does (case-insensitive, "/" and "\" alike); a
// plain name lives in the current folder, which always exists. Every step of
// a replace or createNew (making the temporary file, each write of up to
// kWriteChunk bytes, the flush, the final rename) is counted; a test can make
// any step fail, or "crash" there (SimCrash is thrown and the state is left as
// a crash would leave it), and can stop a write short at any byte.
#pragma once

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/files.h"

namespace quelby::sim {

struct SimCrash : std::runtime_error {
  SimCrash() : std::runtime_error("simulated crash") {}
};

class SimFiles : public Files {
 public:
  static constexpr std::size_t kWriteChunk = 4096;

  ReadStatus read(const std::string& path, std::string& content, std::string& error) override;
  bool createIfMissing(const std::string& path, std::string& error) override;
  bool replace(const std::string& path, std::string_view content, std::string& error) override;
  bool createNew(const std::string& path, std::string_view content, bool& existed, std::string& error) override;
  bool makeFolder(const std::string& path, std::string& error) override;

  // --- set-up and inspection for tests ---
  void put(const std::string& path, std::string content);
  void addFolder(const std::string& path);
  void remove(const std::string& path);
  void setReadOnly(const std::string& path, bool readOnly = true);
  // Another process holds the file open without sharing: it can be neither
  // read nor replaced.
  void holdOpen(const std::string& path, bool held = true);
  bool exists(const std::string& path) const;
  bool isFolder(const std::string& path) const;
  // The file's bytes; throws when there is no such file.
  const std::string& content(const std::string& path) const;
  // Every file and folder, in name order (normalized names).
  std::vector<std::string> names() const;

  // --- failure injection ---
  int stepsTaken = 0;              // counted steps so far
  int failAtStep = 0;              // the step with this number fails (0: none)
  int crashAtStep = 0;             // the step with this number throws SimCrash (0: none)
  std::size_t failAtByte = static_cast<std::size_t>(-1);  // a write stops short at this byte of a new file
  std::size_t capacity = static_cast<std::size_t>(-1);    // total bytes the disk holds
  int reads = 0;
  int replaces = 0;

  std::size_t used() const;

 private:
  struct Node {
    bool folder = false;
    bool readOnly = false;
    bool held = false;
    std::string content;
  };
  static std::string key(const std::string& path);
  static std::string parentOf(const std::string& key);
  bool parentExists(const std::string& key) const;
  // Counts a step; false (with `error`) when the step is made to fail.
  bool step(const std::string& call, const std::string& path, std::string& error);
  // The shared body of replace and createNew.
  bool publish(const std::string& path, std::string_view content, bool overwrite, bool& existed,
               std::string& error);

  std::map<std::string, Node> nodes_;
  int tempCounter_ = 0;
};

}  // namespace quelby::sim
