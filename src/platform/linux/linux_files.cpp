/*
 * Carries out the program's file operations with direct system calls, where a failed call leaves
 * as a FileError that linuxFileError builds from errno. A save takes a path through several of
 * them: createTemporary hands out a LinuxWritableFile, the caller writes, flushes and closes it,
 * and rename then puts it under its final name. Because errno is overwritten by later calls, it is
 * read before any clean-up. Descriptors are opened close-on-exec, so a program started from here
 * does not inherit them.
 */
#include "platform/linux/linux_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace quelby {

namespace {

// Works on the text alone: "/a/b.txt" gives "/a", "/b.txt" gives "/" and "b.txt" gives ".", so the
// result can be opened or examined as a folder in each case.
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool isFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Flushes the folder's entries (a rename, a new name) to the disk.
bool syncFolder(const std::string& path, FileError& error) {
  const std::string folder = folderOf(path);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = linuxFileError("open", folder, errno);
    return false;
  }
  // Some file systems cannot flush a folder (EINVAL): their renames are
  // as durable as they get.
  const bool ok = fsync(fd) == 0 || errno == EINVAL;
  // The error is built before close, which may change errno.
  if (!ok) error = linuxFileError("fsync", folder, errno);
  close(fd);
  return ok;
}

// Owns the descriptor. The destructor closes it too, but has no way to tell of an error, so a
// caller that must know calls close itself.
class LinuxWritableFile : public WritableFile {
 public:
  LinuxWritableFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~LinuxWritableFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  // One successful call may take fewer bytes than it was given: `written` says how many, and the
  // caller goes on with the rest. A call broken off by a signal before any byte went out is
  // repeated, and on failure `written` stays 0.
  bool write(std::string_view bytes, std::size_t& written, FileError& error) override {
    written = 0;
    for (;;) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = linuxFileError("write", path_, errno);
        return false;
      }
      written = static_cast<std::size_t>(n);
      return true;
    }
  }

  bool flush(FileError& error) override {
    if (fsync(fd_) == 0) return true;
    error = linuxFileError("fsync", path_, errno);
    return false;
  }

  bool close(FileError& error) override {
    const int fd = fd_;
    // Forgotten before the call, because Linux releases the descriptor even when close reports an
    // error. Neither a second close nor the destructor can then hit a descriptor number that has
    // been given out again.
    fd_ = -1;
    if (fd < 0 || ::close(fd) == 0) return true;
    error = linuxFileError("close", path_, errno);
    return false;
  }

 private:
  int fd_;
  std::string path_;
};

}  // namespace

// `code` is a copy of errno, so the stat inside isFolder cannot change what is reported.
FileError linuxFileError(const char* call, const std::string& path, int code) {
  FileErrorKind kind = FileErrorKind::Other;
  switch (code) {
    case ENOENT:
    case ENOTDIR:
      // The system gives the same code for a missing file and a missing folder. For "/a/b.txt" the
      // kind is NotFound while "/a" is a folder, and FolderMissing otherwise.
      kind = isFolder(folderOf(path)) ? FileErrorKind::NotFound : FileErrorKind::FolderMissing;
      break;
    case EEXIST:
    case ENOTEMPTY:
      kind = FileErrorKind::Exists;
      break;
    case EACCES:
    case EPERM:
    // Reading a folder ends up here: open succeeds for it and the read then fails with EISDIR.
    case EISDIR:
      kind = FileErrorKind::AccessDenied;
      break;
    case EROFS:
      kind = FileErrorKind::ReadOnly;
      break;
    case ENOSPC:
    case EDQUOT:
      kind = FileErrorKind::DiskFull;
      break;
    case EBUSY:
    case ETXTBSY:
      kind = FileErrorKind::InUse;
      break;
    default:
      break;
  }
  return FileError{kind, std::string(call) + "(" + path + "): " + std::strerror(code)};
}

// The bytes gather in a local string and reach `content` only at the end of the file, so a failure
// halfway leaves it empty instead of cut short.
bool LinuxFiles::read(const std::string& path, std::string& content, FileError& error) {
  content.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = linuxFileError("open", path, errno);
    return false;
  }
  std::string data;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = linuxFileError("read", path, errno);
      close(fd);
      return false;
    }
    if (n == 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  content = std::move(data);
  return true;
}

std::unique_ptr<WritableFile> LinuxFiles::createTemporary(const std::string& target, std::string& tempPath,
                                                          FileError& error) {
  // mkostemp writes the chosen name over the X's in place. The pattern is kept apart for the error
  // message, and `tempPath` is set only on success.
  const std::string pattern = target + ".XXXXXX";
  std::string name = pattern;
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    error = linuxFileError("mkostemp", pattern, errno);
    return nullptr;
  }
  tempPath = name;
  return std::make_unique<LinuxWritableFile>(fd, name);
}

// A false result does not prove that nothing changed: syncFolder runs last, when the new name is
// already in place.
bool LinuxFiles::rename(const std::string& from, const std::string& to, bool replace, FileError& error) {
  if (replace) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
      error = linuxFileError("rename", to, errno);
      return false;
    }
  } else if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    // Only these two codes mean that the flag is unsupported. Others, such as EEXIST for a name
    // already taken, are real answers and must not lead to the second way.
    if (errno != EINVAL && errno != ENOSYS) {
      error = linuxFileError("renameat2", to, errno);
      return false;
    }
    // A file system without RENAME_NOREPLACE: a new hard link never
    // replaces either, and the old name then goes.
    if (link(from.c_str(), to.c_str()) != 0) {
      error = linuxFileError("link", to, errno);
      return false;
    }
    if (unlink(from.c_str()) != 0) {
      error = linuxFileError("unlink", from, errno);
      return false;
    }
  }
  return syncFolder(to, error);
}

bool LinuxFiles::remove(const std::string& path, FileError& error) {
  if (unlink(path.c_str()) == 0) return true;
  error = linuxFileError("unlink", path, errno);
  return false;
}

bool LinuxFiles::attributes(const std::string& path, FileAttributes& attributes, FileError& error) {
  attributes = {};
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    // A missing file is an answer, not an error: the call succeeds with `exists` false.
    if (errno == ENOENT || errno == ENOTDIR) return true;
    error = linuxFileError("stat", path, errno);
    return false;
  }
  attributes.exists = true;
  attributes.folder = S_ISDIR(info.st_mode);
  // A file its owner may not write is what Windows calls read-only.
  attributes.readOnly = !attributes.folder && (info.st_mode & S_IWUSR) == 0;
  return true;
}

// Makes one level only; the parent must exist. A folder that is already there fails with the kind
// Exists.
bool LinuxFiles::makeFolder(const std::string& path, FileError& error) {
  // Only the user may enter the folder of the list files and the key.
  if (mkdir(path.c_str(), 0700) == 0) return true;
  error = linuxFileError("mkdir", path, errno);
  return false;
}

namespace {

// A file descriptor that holds an exclusive flock until it is closed.
class LockedFile : public HeldFile {
 public:
  explicit LockedFile(int fd) : fd_(fd) {}
  ~LockedFile() override { close(fd_); }
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

 private:
  int fd_;
};

}  // namespace

// The lock lives as long as the returned object. The file itself stays behind when the lock is
// released.
std::unique_ptr<HeldFile> LinuxFiles::holdExclusive(const std::string& path, FileError& error) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = linuxFileError("open", path, errno);
    return nullptr;
  }
  // Each open has a lock of its own, so a second holder in this process is
  // kept out as well as another process.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int code = errno;
    close(fd);
    error = linuxFileError("flock", path, code);
    // linuxFileError has no case for EWOULDBLOCK and would say Other; here it means that another
    // holder has the lock.
    if (code == EWOULDBLOCK) error.kind = FileErrorKind::InUse;
    return nullptr;
  }
  return std::make_unique<LockedFile>(fd);
}

// Joins text only: with "/home/u" as the current folder, "a.txt" becomes "/home/u/a.txt". Links
// and ".." are not resolved, and the path comes back unchanged when the current folder cannot be
// read.
std::string LinuxFiles::fullPath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char folder[4096];
  if (!getcwd(folder, sizeof folder)) return path;
  return std::string(folder) + "/" + path;
}

void LinuxFiles::waitBeforeRetry(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace quelby
