#include "platform/win32/win32_files.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/win32_error.h"
#include "platform/win32/win32_text.h"

namespace quelby::win32 {

namespace {

std::wstring wide(std::string_view utf8) { return widen(utf8); }

FileErrorKind kindOf(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND: return FileErrorKind::NotFound;
    case ERROR_PATH_NOT_FOUND: return FileErrorKind::FolderMissing;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return FileErrorKind::Exists;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return FileErrorKind::InUse;
    case ERROR_ACCESS_DENIED: return FileErrorKind::AccessDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return FileErrorKind::DiskFull;
    default: return FileErrorKind::Other;
  }
}

// "<call>(<file>): <system message>", with the cause of `code`.
FileError failure(const char* call, const std::string& path, DWORD code, FileErrorKind kind) {
  return FileError{kind, errorText((std::string(call) + "(" + path + ")").c_str(), code)};
}
FileError failure(const char* call, const std::string& path, DWORD code) {
  return failure(call, path, code, kindOf(code));
}

// A file handle closed on every way out.
class FileHandle {
 public:
  explicit FileHandle(HANDLE h) : h_(h) {}
  ~FileHandle() { close(); }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }
  bool close() {
    if (!valid()) return true;
    const bool ok = CloseHandle(h_) != 0;
    h_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  HANDLE h_;
};

// A list file is a few kilobytes; anything far larger is not read whole.
constexpr LONGLONG kLargestFile = 256LL * 1024 * 1024;
// The most bytes one ReadFile or WriteFile is given.
constexpr std::size_t kChunk = 1 << 20;

std::wstring folderOf(const std::wstring& path) {
  const auto slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return L".";
  if (slash == 0 || (slash == 2 && path[1] == L':')) return path.substr(0, slash + 1);  // a root
  return path.substr(0, slash);
}

class Win32WritableFile : public WritableFile {
 public:
  Win32WritableFile(HANDLE file, std::string path) : file_(file), path_(std::move(path)) {}

  bool write(std::string_view bytes, std::size_t& written, FileError& error) override {
    DWORD wrote = 0;
    const DWORD want = static_cast<DWORD>(std::min(bytes.size(), kChunk));
    written = 0;
    if (!WriteFile(file_.get(), bytes.data(), want, &wrote, nullptr)) {
      error = failure("WriteFile", path_, GetLastError());
      return false;
    }
    written = wrote;
    return true;
  }
  bool flush(FileError& error) override {
    if (FlushFileBuffers(file_.get())) return true;
    error = failure("FlushFileBuffers", path_, GetLastError());
    return false;
  }
  bool close(FileError& error) override {
    if (file_.close()) return true;
    error = failure("CloseHandle", path_, GetLastError());
    return false;
  }

 private:
  FileHandle file_;
  std::string path_;
};

}  // namespace

bool Win32Files::read(const std::string& path, std::string& content, FileError& error) {
  content.clear();
  FileHandle file(CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    // Access denied on opening for reading is a folder or a permission, not
    // another process: only a sharing conflict is InUse.
    error = failure("CreateFileW", path, GetLastError());
    return false;
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) {
    error = failure("GetFileSizeEx", path, GetLastError());
    return false;
  }
  if (size.QuadPart > kLargestFile) {
    error = FileError{FileErrorKind::Other, "ReadFile(" + path + "): the file is larger than 256 MB."};
    return false;
  }
  content.resize(static_cast<std::size_t>(size.QuadPart));
  std::size_t done = 0;
  while (done < content.size()) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min(content.size() - done, kChunk));
    if (!ReadFile(file.get(), content.data() + done, want, &got, nullptr)) {
      error = failure("ReadFile", path, GetLastError());
      content.clear();
      return false;
    }
    if (got == 0) break;  // the file got shorter while it was read
    done += got;
  }
  content.resize(done);
  return true;
}

std::unique_ptr<WritableFile> Win32Files::createTemporary(const std::string& target, std::string& tempPath,
                                                          FileError& error) {
  // In the target's folder, so that the rename stays on one volume and
  // replaces the file in one step. GetTempFileNameW creates the file empty.
  wchar_t temp[MAX_PATH + 1] = {};
  if (!GetTempFileNameW(folderOf(wide(target)).c_str(), L"qlb", 0, temp)) {
    error = failure("GetTempFileNameW", target, GetLastError());
    return nullptr;
  }
  tempPath = narrow(temp);
  HANDLE file = CreateFileW(temp, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = failure("CreateFileW", target, GetLastError());
    DeleteFileW(temp);
    return nullptr;
  }
  // Its failures name the file it is written for.
  return std::make_unique<Win32WritableFile>(file, target);
}

bool Win32Files::rename(const std::string& from, const std::string& to, bool replace, FileError& error) {
  const std::wstring target = wide(to);
  if (MoveFileExW(wide(from).c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0)))
    return true;
  const DWORD code = GetLastError();
  FileErrorKind kind = kindOf(code);
  if (code == ERROR_ACCESS_DENIED) {
    // Renaming over a file that another process holds open without delete
    // sharing (virus scanners, backup and indexing tools hold files so)
    // fails with access denied, as renaming over a read-only file or a
    // folder does: the target's attributes tell which.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) kind = FileErrorKind::AccessDenied;
    else if (attributes & FILE_ATTRIBUTE_DIRECTORY) kind = FileErrorKind::AccessDenied;
    else if (attributes & FILE_ATTRIBUTE_READONLY) kind = FileErrorKind::ReadOnly;
    else kind = FileErrorKind::InUse;
  }
  error = failure("MoveFileExW", to, code, kind);
  return false;
}

bool Win32Files::remove(const std::string& path, FileError& error) {
  if (DeleteFileW(wide(path).c_str())) return true;
  error = failure("DeleteFileW", path, GetLastError());
  return false;
}

bool Win32Files::attributes(const std::string& path, FileAttributes& attributes, FileError& error) {
  attributes = {};
  const DWORD bits = GetFileAttributesW(wide(path).c_str());
  if (bits == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return true;
    error = failure("GetFileAttributesW", path, code);
    return false;
  }
  attributes.exists = true;
  attributes.folder = (bits & FILE_ATTRIBUTE_DIRECTORY) != 0;
  attributes.readOnly = (bits & FILE_ATTRIBUTE_READONLY) != 0;
  return true;
}

bool Win32Files::makeFolder(const std::string& path, FileError& error) {
  if (CreateDirectoryW(wide(path).c_str(), nullptr)) return true;
  error = failure("CreateDirectoryW", path, GetLastError());
  return false;
}

namespace {

class HeldHandle : public HeldFile {
 public:
  explicit HeldHandle(HANDLE h) : handle_(h) {}

 private:
  FileHandle handle_;
};

}  // namespace

std::unique_ptr<HeldFile> Win32Files::holdExclusive(const std::string& path, FileError& error) {
  // Share mode 0: every other open of the file fails with a sharing
  // violation while this handle is open. The file stays when closed (hidden),
  // so no open can meet a file that is being deleted.
  HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = failure("CreateFileW", path, GetLastError());
    return nullptr;
  }
  return std::make_unique<HeldHandle>(h);
}

std::string Win32Files::fullPath(const std::string& path) {
  const std::wstring name = wide(path);
  const DWORD needed = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return path;
  std::wstring full(needed, L'\0');
  const DWORD n = GetFullPathNameW(name.c_str(), needed, full.data(), nullptr);
  if (n == 0 || n >= needed) return path;
  full.resize(n);
  return narrow(full);
}

void Win32Files::waitBeforeRetry(double seconds) { Sleep(static_cast<DWORD>(seconds * 1000 + 0.5)); }

}  // namespace quelby::win32
