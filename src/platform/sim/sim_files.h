// The simulated file system: in-memory files and folders that can fail.
//
// Paths compare as Windows does (case-insensitive, "/" and "\" alike); a
// plain name lives in the current folder, which always exists. Every call of
// a primitive (each write of up to kWriteChunk bytes included) is a counted
// step; a test can make any step fail, or "crash" there (SimCrash is thrown
// and the state is left as a crash would leave it), make the nth call of one
// primitive fail with a given cause, and make a write to a temporary file
// fail at any byte. Another process can hold a file open for a stretch of
// simulated time: the time of `loop` when one is given (waitBeforeRetry moves
// it on), else a clock of the file system's own.
//
// A rename replaces a read-only file, as POSIX rename(2) and Wine do (Windows
// refuses): keeping such a file is the caller's check.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace quelby::sim {

class SimLoop;

// What another process that holds a file open lets others do with it.
enum class Sharing {
  Nothing,  // opened without sharing: neither read, replaced nor deleted
  Reading,  // opened with read sharing but not delete sharing (scanners, indexers): read, not replaced
};

// The primitives, as steps are named.
enum class FileCall { Read, CreateTemporary, Write, Flush, Close, Rename, Remove, Attributes, MakeFolder, Hold };
const char* fileCallName(FileCall call);

struct SimCrash : std::runtime_error {
  SimCrash() : std::runtime_error("simulated crash") {}
};

class SimFiles : public Files {
 public:
  static constexpr std::size_t kWriteChunk = 4096;

  bool read(const std::string& path, std::string& content, FileError& error) override;
  std::unique_ptr<WritableFile> createTemporary(const std::string& target, std::string& tempPath,
                                                FileError& error) override;
  bool rename(const std::string& from, const std::string& to, bool replace, FileError& error) override;
  bool remove(const std::string& path, FileError& error) override;
  bool attributes(const std::string& path, FileAttributes& attributes, FileError& error) override;
  bool makeFolder(const std::string& path, FileError& error) override;
  std::unique_ptr<HeldFile> holdExclusive(const std::string& path, FileError& error) override;
  std::string fullPath(const std::string& path) override;
  // The folder a plain name is taken in, for fullPath.
  std::string currentFolder = "C:\\Users\\user\\Quelby";
  // Moves the simulated clock on; no event runs meanwhile.
  void waitBeforeRetry(double seconds) override;

  // --- set-up and inspection for tests ---
  // A file with these bytes, and the folders above it.
  void put(const std::string& path, std::string content);
  void addFolder(const std::string& path);
  void setReadOnly(const std::string& path, bool readOnly = true);
  // Another process holds the file open (until released with held false).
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
  std::size_t used() const;

  // Runs at the start of every step, with the call and its file (the target
  // of a rename, the temporary file of a write): another copy of the program
  // can act at that moment.
  std::function<void(FileCall call, const std::string& path)> beforeStep;

  // --- failure injection ---
  int stepsTaken = 0;   // steps so far
  int failAtStep = 0;   // the step with this number fails (0: none)
  int crashAtStep = 0;  // the step with this number throws SimCrash (0: none)
  // The `nth` call of `call` from now on fails with `kind` (and the system's
  // text for it); the calls before it and after it succeed.
  void failCall(FileCall call, int nth = 1, FileErrorKind kind = FileErrorKind::Other);
  // A write to a temporary file that reaches this byte of the file writes the
  // bytes before it and fails.
  std::size_t failAtByte = std::numeric_limits<std::size_t>::max();
  std::size_t capacity = std::numeric_limits<std::size_t>::max();  // total bytes the disk holds
  int replaces = 0;    // renames that replace a file, tried
  int retryWaits = 0;  // calls of waitBeforeRetry

 private:
  class OpenFile;
  class Held;
  struct Node {
    bool folder = false;
    bool readOnly = false;
    bool openForWriting = false;  // by this program, through a WritableFile
    bool heldHere = false;        // by this program, through holdExclusive
    double heldUntil = 0;         // another process holds the file while now() is before this
    Sharing sharing = Sharing::Nothing;
    std::string content;
  };
  struct Fault {
    FileCall call;
    int callsLeft = 0;  // 0: no fault armed
    FileErrorKind kind;
  };
  bool held(const Node& node) const { return now() < node.heldUntil; }
  static std::string key(const std::string& path);
  static std::string parentOf(const std::string& key);
  bool parentExists(const std::string& key) const;
  // Counts a step; false (with `error`) when the step is made to fail.
  bool step(FileCall call, const std::string& path, FileError& error);
  // Makes the folder and the folders above it, outside any step.
  void makeFolders(const std::string& key);

  std::map<std::string, Node> nodes_;
  Fault fault_{FileCall::Read, 0, FileErrorKind::None};
  int tempCounter_ = 0;
  double ownNow_ = 0;
};

}  // namespace quelby::sim
