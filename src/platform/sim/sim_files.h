// The simulated file system: in-memory files and folders that can fail.
//
// Paths compare as Windows does (case-insensitive, "/" and "\" alike); a
// plain name lives in the current folder, which always exists. Every step of
// a replace or createNew (making the temporary file, each write of up to
// kWriteChunk bytes, the flush, the final rename) is counted; a test can make
// any step fail, or "crash" there (SimCrash is thrown and the state is left as
// a crash would leave it), and can stop a write short at any byte. Another
// process can hold a file open for a stretch of simulated time: the time of
// `loop` when one is given (waitBeforeRetry moves it on), else a clock of the
// file system's own.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/files.h"

namespace quelby::sim {

class SimLoop;

// What another process that holds a file open lets others do with it.
enum class Sharing {
  Nothing,  // opened without sharing: neither read nor replaced
  Reading,  // opened with read sharing but not delete sharing (scanners, indexers): read, not replaced
};

struct SimCrash : std::runtime_error {
  SimCrash() : std::runtime_error("simulated crash") {}
};

class SimFiles : public Files {
 public:
  static constexpr std::size_t kWriteChunk = 4096;

  ReadStatus read(const std::string& path, std::string& content, std::string& error) override;
  bool createIfMissing(const std::string& path, std::string& error) override;
  WriteStatus replace(const std::string& path, std::string_view content, std::string& error) override;
  WriteStatus replaceIfUnchanged(const std::string& path, std::string_view expected, std::string_view content,
                                 std::string& error) override;
  bool createNew(const std::string& path, std::string_view content, bool& existed, std::string& error) override;
  bool makeFolder(const std::string& path, std::string& error) override;
  // Moves the simulated clock on; no event runs meanwhile.
  void waitBeforeRetry(double seconds) override;

  // --- set-up and inspection for tests ---
  void put(const std::string& path, std::string content);
  void addFolder(const std::string& path);
  void remove(const std::string& path);
  void setReadOnly(const std::string& path, bool readOnly = true);
  // Another process holds the file open (until released with held false):
  // without sharing it can be neither read nor replaced.
  void holdOpen(const std::string& path, bool held = true, Sharing sharing = Sharing::Nothing);
  // The same for `seconds` of simulated time from now.
  void holdOpenFor(const std::string& path, double seconds, Sharing sharing = Sharing::Nothing);
  // The simulated time.
  double now() const;
  SimLoop* loop = nullptr;
  bool exists(const std::string& path) const;
  bool isFolder(const std::string& path) const;
  // The file's bytes; throws when there is no such file.
  const std::string& content(const std::string& path) const;
  // Every file and folder, in name order (normalized names).
  std::vector<std::string> names() const;

  // Runs at the start of every counted step, with the call and the file (a
  // temporary file's name for its own steps): another copy of the program
  // can act at that moment.
  std::function<void(const std::string& call, const std::string& path)> beforeStep;

  // --- failure injection ---
  int stepsTaken = 0;              // counted steps so far
  int failAtStep = 0;              // the step with this number fails (0: none)
  int crashAtStep = 0;             // the step with this number throws SimCrash (0: none)
  std::size_t failAtByte = static_cast<std::size_t>(-1);  // a write stops short at this byte of a new file
  std::size_t capacity = static_cast<std::size_t>(-1);    // total bytes the disk holds
  int reads = 0;
  int replaces = 0;
  int retryWaits = 0;  // calls of waitBeforeRetry

  std::size_t used() const;

 private:
  struct Node {
    bool folder = false;
    bool readOnly = false;
    double heldUntil = 0;  // another process holds the file while now() is before this
    Sharing sharing = Sharing::Nothing;
    std::string content;
  };
  bool held(const Node& node) const { return now() < node.heldUntil; }
  static std::string key(const std::string& path);
  static std::string parentOf(const std::string& key);
  bool parentExists(const std::string& key) const;
  // Counts a step; false (with `error`) when the step is made to fail.
  bool step(const std::string& call, const std::string& path, std::string& error);
  // The shared body of replace and createNew.
  WriteStatus publish(const std::string& path, std::string_view content, bool overwrite,
                      const std::string_view* expected, bool& existed, std::string& error);

  std::map<std::string, Node> nodes_;
  int tempCounter_ = 0;
  double ownNow_ = 0;
};

}  // namespace quelby::sim
