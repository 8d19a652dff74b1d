// File primitives for the list store and the key file.
//
// Each call does one thing the system offers; the save transaction built
// from them (a temporary file beside the target, written, flushed and
// renamed over it, with its checks and retries) lives in the store
// (store/file_transaction.h), so every platform and the tests run the same
// policy.
//
// Paths are UTF-8; a plain name is taken in the process's current folder.
// Every failure fills a FileError: the cause as a kind, and one line of text
// that names the failing call, the file and the system's reason, for example
//   CreateFileW(palist.dat): Access is denied.
// so the caller can put it into one clear message for the user.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace quelby {

enum class FileErrorKind {
  None,
  NotFound,       // no file of that name
  FolderMissing,  // a folder on the way to it does not exist
  Exists,         // a file (or folder) of that name is there already
  InUse,          // another process holds the file open, which keeps this call out for now
  ReadOnly,       // the file is marked read-only
  AccessDenied,   // the user may not do this (or the name is a folder)
  DiskFull,
  Other,
};

struct FileError {
  FileErrorKind kind = FileErrorKind::None;
  std::string text;  // "<call>(<file>): <the system's message>"

  // No file there: neither the file nor its folder.
  bool missing() const { return kind == FileErrorKind::NotFound || kind == FileErrorKind::FolderMissing; }
};

struct FileAttributes {
  bool exists = false;
  bool folder = false;
  bool readOnly = false;
};

// A file open for writing. Closed when destroyed, if close() was not called.
class WritableFile {
 public:
  virtual ~WritableFile() = default;
  // Writes some of `bytes` from the file's current end: `written` tells how
  // many, which may be fewer than given (the caller writes the rest).
  virtual bool write(std::string_view bytes, std::size_t& written, FileError& error) = 0;
  // Flushes what was written to the disk.
  virtual bool flush(FileError& error) = 0;
  virtual bool close(FileError& error) = 0;
};

// A file held open so that no other process can open it, until destroyed:
// the lock of a save.
class HeldFile {
 public:
  virtual ~HeldFile() = default;
};

class Files {
 public:
  virtual ~Files() = default;

  // Reads the whole file into `content` (emptied on failure). A missing file
  // fails with NotFound or FolderMissing.
  virtual bool read(const std::string& path, std::string& content, FileError& error) = 0;

  // Creates a new, empty file of a fresh name in the folder of `target`, for
  // a later rename onto `target`; `tempPath` receives its name.
  virtual std::unique_ptr<WritableFile> createTemporary(const std::string& target, std::string& tempPath,
                                                        FileError& error) = 0;

  // Renames the file `from` to `to`, in one step. With `replace`, a file at
  // `to` is replaced; without it, the call fails with Exists when there is
  // one, and never overwrites it.
  virtual bool rename(const std::string& from, const std::string& to, bool replace, FileError& error) = 0;

  // Deletes a file.
  virtual bool remove(const std::string& path, FileError& error) = 0;

  // What is at `path`; a missing file is no failure (exists is false).
  virtual bool attributes(const std::string& path, FileAttributes& attributes, FileError& error) = 0;

  // Creates one folder; its parent must exist. Fails with Exists when a file
  // or folder of that name is there.
  virtual bool makeFolder(const std::string& path, FileError& error) = 0;

  // Opens `path` (made empty when missing) without sharing, so that nobody
  // else can open it while the result lives. Fails with InUse while another
  // process (or another holder in this one) has it open. Works on a network
  // folder too: the file server keeps the sharing.
  virtual std::unique_ptr<HeldFile> holdExclusive(const std::string& path, FileError& error) = 0;

  // The full path of `path` (a plain name is taken in the current folder),
  // for messages that name a folder.
  virtual std::string fullPath(const std::string& path) = 0;

  // Blocks the calling thread for `seconds` without handling any event: the
  // pause before a file that another process holds is tried again.
  virtual void waitBeforeRetry(double seconds) = 0;
};

}  // namespace quelby
