#include "platform/linux/linux_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace quelby {

namespace {

std::string failure(const char* call, const std::string& path, int code) {
  return std::string(call) + "(" + path + "): " + std::strerror(code);
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Flushes the folder's entries (a rename or a new name) to disk.
bool syncFolder(const std::string& path, std::string& error) {
  const std::string folder = folderOf(path);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = failure("open", folder, errno);
    return false;
  }
  const bool ok = fsync(fd) == 0 || errno == EINVAL;
  if (!ok) error = failure("fsync", folder, errno);
  close(fd);
  return ok;
}

bool writeAll(int fd, std::string_view content, const std::string& path, std::string& error) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = failure("write", path, n < 0 ? errno : EIO);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

ReadStatus LinuxFiles::read(const std::string& path, std::string& content, std::string& error) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int code = errno;
    if (code == ENOENT || code == ENOTDIR) return ReadStatus::Missing;
    error = failure("open", path, code);
    return ReadStatus::Failed;
  }
  std::string data;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = failure("read", path, errno);
      close(fd);
      return ReadStatus::Failed;
    }
    if (n == 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  content = std::move(data);
  return ReadStatus::Ok;
}

bool LinuxFiles::createIfMissing(const std::string& path, std::string& error) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = failure("open", path, errno);
    return false;
  }
  close(fd);
  return true;
}

WriteStatus LinuxFiles::write(const std::string& path, std::string_view content, Final final,
                              std::string_view expected, bool& existed, std::string& error) {
  existed = false;
  struct stat target {};
  const bool exists = stat(path.c_str(), &target) == 0;
  if (exists && final != Final::NoReplace && (target.st_mode & S_IWUSR) == 0) {
    // A read-only file stays as it is.
    error = failure("open", path, EACCES);
    return WriteStatus::Failed;
  }
  std::string temp = path + ".XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = failure("mkostemp", temp, errno);
    return WriteStatus::Failed;
  }
  bool ok = true;
  // The new file keeps the mode of the one it replaces; a new one is the user's only.
  if (exists && final != Final::NoReplace && fchmod(fd, target.st_mode & 07777) != 0) {
    error = failure("fchmod", temp, errno);
    ok = false;
  }
  ok = ok && writeAll(fd, content, temp, error);
  if (ok && fsync(fd) != 0) {
    error = failure("fsync", temp, errno);
    ok = false;
  }
  if (close(fd) != 0 && ok) {
    error = failure("close", temp, errno);
    ok = false;
  }
  if (ok && final == Final::ReplaceIfUnchanged) {
    std::string now, readError;
    const ReadStatus status = read(path, now, readError);
    if (status == ReadStatus::Failed) {
      error = readError;
      ok = false;
    } else if ((status == ReadStatus::Missing ? std::string() : now) != expected) {
      unlink(temp.c_str());
      return WriteStatus::Changed;
    }
  }
  if (ok && final == Final::NoReplace) {
    if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
      int code = errno;
      if (code == EINVAL || code == ENOSYS) {
        // A file system without the flag: a new hard link never replaces either.
        code = link(temp.c_str(), path.c_str()) == 0 ? 0 : errno;
      }
      if (code == EEXIST) existed = true;
      if (code != 0) {
        error = failure("rename", path, code);
        ok = false;
      }
    }
  } else if (ok && rename(temp.c_str(), path.c_str()) != 0) {
    error = failure("rename", path, errno);
    ok = false;
  }
  // After a failure, and after a link, the temporary name goes.
  unlink(temp.c_str());
  if (!ok) return WriteStatus::Failed;
  return syncFolder(path, error) ? WriteStatus::Ok : WriteStatus::Failed;
}

WriteStatus LinuxFiles::replace(const std::string& path, std::string_view content, std::string& error) {
  bool existed = false;
  return write(path, content, Final::Replace, {}, existed, error);
}

WriteStatus LinuxFiles::replaceIfUnchanged(const std::string& path, std::string_view expected,
                                           std::string_view content, std::string& error) {
  bool existed = false;
  return write(path, content, Final::ReplaceIfUnchanged, expected, existed, error);
}

bool LinuxFiles::createNew(const std::string& path, std::string_view content, bool& existed, std::string& error) {
  return write(path, content, Final::NoReplace, {}, existed, error) == WriteStatus::Ok;
}

bool LinuxFiles::makeFolder(const std::string& path, std::string& error) {
  for (std::size_t at = 1; at <= path.size(); ++at) {
    if (at != path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    if (part.empty() || part == "/") continue;
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = failure("mkdir", part, errno);
      return false;
    }
  }
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    error = failure("mkdir", path, ENOTDIR);
    return false;
  }
  return true;
}

void LinuxFiles::waitBeforeRetry(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace quelby
