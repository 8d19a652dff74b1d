#include "store/file_transaction.h"

#include <memory>

namespace quelby {

namespace {

enum class Overwrite { Yes, No };

// Runs `attempt` again after each pause while another process holds the file.
template <typename Status, typename Attempt>
Status withRetries(Files& files, Status inUse, Attempt attempt) {
  Status status = attempt();
  for (double pause : kRetryPauses) {
    if (status != inUse) break;
    files.waitBeforeRetry(pause);
    status = attempt();
  }
  return status;
}

ReadStatus readOnce(Files& files, const std::string& path, std::string& content, FileError& error) {
  if (files.read(path, content, error)) return ReadStatus::Ok;
  content.clear();
  if (error.missing()) return ReadStatus::Missing;
  return error.kind == FileErrorKind::InUse ? ReadStatus::InUse : ReadStatus::Failed;
}

FileError failure(FileErrorKind kind, std::string text) { return FileError{kind, std::move(text)}; }

// Writes every byte of `content` to `file`.
bool writeAll(WritableFile& file, const std::string& path, std::string_view content, FileError& error) {
  std::size_t done = 0;
  while (done < content.size()) {
    std::size_t wrote = 0;
    if (!file.write(content.substr(done), wrote, error)) return false;
    if (wrote == 0) {
      error = failure(FileErrorKind::Other, path + ": wrote " + std::to_string(done) + " of " +
                                                std::to_string(content.size()) + " bytes.");
      return false;
    }
    done += wrote;
  }
  return true;
}

// One try: the bytes go to a temporary file beside `path`, which is renamed
// onto it; with `expected`, only while the file still holds those bytes.
WriteStatus publish(Files& files, const std::string& path, std::string_view content, Overwrite overwrite,
                    const std::string_view* expected, FileError& error) {
  std::string temp;
  std::unique_ptr<WritableFile> file = files.createTemporary(path, temp, error);
  if (!file) return WriteStatus::Failed;
  // Every way out past this point removes the temporary file, unless it was
  // renamed onto the file.
  auto fail = [&](WriteStatus status) {
    file.reset();
    FileError ignored;
    files.remove(temp, ignored);
    return status;
  };
  if (!writeAll(*file, path, content, error) || !file->flush(error) || !file->close(error))
    return fail(WriteStatus::Failed);

  // Windows refuses to rename over a read-only file and some file systems do
  // not, so the check is made here for all. A folder of that name is not
  // replaced either.
  FileAttributes target;
  if (!files.attributes(path, target, error)) return fail(WriteStatus::Failed);
  if (target.exists && target.readOnly) {
    error = failure(FileErrorKind::ReadOnly, path + " is read-only.");
    return fail(WriteStatus::Failed);
  }
  if (target.exists && target.folder) {
    error = failure(FileErrorKind::AccessDenied, path + " is a folder.");
    return fail(WriteStatus::Failed);
  }
  if (expected) {
    // The last look before the rename: the new bytes are already on disk, so
    // only the rename itself is left between this check and the replacement.
    std::string current;
    const ReadStatus status = readOnce(files, path, current, error);
    if (status == ReadStatus::InUse) return fail(WriteStatus::InUse);
    if (status == ReadStatus::Failed) return fail(WriteStatus::Failed);
    if (std::string_view(current) != *expected) {
      error = failure(FileErrorKind::Other, path + " was changed by another program while it was saved.");
      return fail(WriteStatus::Changed);
    }
  }
  if (!files.rename(temp, path, overwrite == Overwrite::Yes, error)) {
    if (error.kind == FileErrorKind::InUse) return fail(WriteStatus::InUse);
    if (error.kind == FileErrorKind::Exists && overwrite == Overwrite::No) return fail(WriteStatus::Exists);
    return fail(WriteStatus::Failed);
  }
  return WriteStatus::Ok;
}

bool isSeparator(char ch) { return ch == '\\' || ch == '/'; }

}  // namespace

ReadStatus readFile(Files& files, const std::string& path, std::string& content, FileError& error) {
  return withRetries(files, ReadStatus::InUse, [&] { return readOnce(files, path, content, error); });
}

WriteStatus replaceFile(Files& files, const std::string& path, std::string_view content, FileError& error) {
  return withRetries(files, WriteStatus::InUse,
                     [&] { return publish(files, path, content, Overwrite::Yes, nullptr, error); });
}

WriteStatus replaceFileIfUnchanged(Files& files, const std::string& path, std::string_view expected,
                                   std::string_view content, FileError& error) {
  return withRetries(files, WriteStatus::InUse,
                     [&] { return publish(files, path, content, Overwrite::Yes, &expected, error); });
}

WriteStatus createNewFile(Files& files, const std::string& path, std::string_view content, FileError& error) {
  return publish(files, path, content, Overwrite::No, nullptr, error);
}

bool createFileIfMissing(Files& files, const std::string& path, FileError& error) {
  const WriteStatus status = createNewFile(files, path, {}, error);
  if (status == WriteStatus::Ok) return true;
  if (status != WriteStatus::Exists) return false;
  FileAttributes there;
  if (!files.attributes(path, there, error)) return false;
  if (there.exists && !there.folder) return true;
  error = failure(FileErrorKind::AccessDenied, path + " is a folder.");
  return false;
}

bool makeFolders(Files& files, const std::string& path, FileError& error) {
  // Each folder on the way, from the top: "C:\a", "C:\a\b", ...
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && !isSeparator(path[i])) continue;
    const std::string part = path.substr(0, i);
    // The current folder or the root, a drive, and a name that ends in a
    // separator (the start of a network name, a doubled separator).
    if (part.empty() || part.back() == ':' || isSeparator(part.back())) continue;
    if (files.makeFolder(part, error)) continue;
    if (error.kind == FileErrorKind::Exists) {
      FileAttributes there;
      FileError ignored;
      if (files.attributes(part, there, ignored) && there.exists && there.folder) continue;
    }
    if (error.kind == FileErrorKind::AccessDenied && i < path.size()) continue;
    return false;
  }
  error = {};
  return true;
}

}  // namespace quelby
