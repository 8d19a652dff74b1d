#include "platform/win32/win32_files.h"

#include <windows.h>

#include <vector>

#include "platform/win32/win32_error.h"
#include "platform/win32/win32_text.h"

namespace quelby::win32 {

namespace {

std::wstring wide(std::string_view utf8) { return widen(utf8); }

// "<call>(<file>): <system message>".
std::string failure(const char* call, const std::string& path, DWORD code) {
  return errorText((std::string(call) + "(" + path + ")").c_str(), code);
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

std::wstring folderOf(const std::wstring& path) {
  const auto slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return L".";
  if (slash == 0 || (slash == 2 && path[1] == L':')) return path.substr(0, slash + 1);  // a root
  return path.substr(0, slash);
}

bool missing(DWORD code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

// Another process has the file open in a way that keeps this one out for
// now. Renaming over a file that is open without FILE_SHARE_DELETE fails with
// ERROR_ACCESS_DENIED (virus scanners, backup and indexing tools hold files
// so), opening one that is open without FILE_SHARE_READ with
// ERROR_SHARING_VIOLATION.
bool heldByAnother(DWORD code) {
  return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION || code == ERROR_ACCESS_DENIED;
}

}  // namespace

ReadStatus Win32Files::read(const std::string& path, std::string& content, std::string& error) {
  content.clear();
  FileHandle file(CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    const DWORD code = GetLastError();
    if (missing(code)) return ReadStatus::Missing;
    error = failure("CreateFileW", path, code);
    // Access denied on opening for reading is a folder or a permission, not
    // another process: only a sharing conflict passes.
    return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION ? ReadStatus::InUse : ReadStatus::Failed;
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) {
    error = failure("GetFileSizeEx", path, GetLastError());
    return ReadStatus::Failed;
  }
  if (size.QuadPart > kLargestFile) {
    error = "ReadFile(" + path + "): the file is larger than 256 MB.";
    return ReadStatus::Failed;
  }
  content.resize(static_cast<std::size_t>(size.QuadPart));
  std::size_t done = 0;
  while (done < content.size()) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(content.size() - done, 1 << 20));
    if (!ReadFile(file.get(), content.data() + done, want, &got, nullptr)) {
      error = failure("ReadFile", path, GetLastError());
      content.clear();
      return ReadStatus::Failed;
    }
    if (got == 0) break;  // the file got shorter while it was read
    done += got;
  }
  content.resize(done);
  return ReadStatus::Ok;
}

bool Win32Files::createIfMissing(const std::string& path, std::string& error) {
  FileHandle file(CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.valid()) return true;
  const DWORD code = GetLastError();
  if (code == ERROR_FILE_EXISTS) {
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
  }
  error = failure("CreateFileW", path, code);
  return false;
}

WriteStatus Win32Files::publish(const std::string& path, std::string_view content, bool overwrite,
                                const std::string_view* expected, bool& existed, std::string& error) {
  existed = false;
  const std::wstring target = wide(path);
  // The temporary file lives in the target's folder, so the final rename
  // stays on one volume and replaces the file in one step.
  wchar_t temp[MAX_PATH + 1] = {};
  if (!GetTempFileNameW(folderOf(target).c_str(), L"qlb", 0, temp)) {
    error = failure("GetTempFileNameW", path, GetLastError());
    return WriteStatus::Failed;
  }
  auto fail = [&](const char* call, DWORD code, WriteStatus status = WriteStatus::Failed) {
    error = failure(call, path, code);
    DeleteFileW(temp);
    return status;
  };
  {
    FileHandle file(CreateFileW(temp, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return fail("CreateFileW", GetLastError());
    std::size_t done = 0;
    while (done < content.size()) {
      DWORD wrote = 0;
      const DWORD want = static_cast<DWORD>(std::min<std::size_t>(content.size() - done, 1 << 20));
      if (!WriteFile(file.get(), content.data() + done, want, &wrote, nullptr)) {
        const DWORD code = GetLastError();
        file.close();
        return fail("WriteFile", code);
      }
      if (wrote == 0) {
        file.close();
        error = "WriteFile(" + path + "): wrote " + std::to_string(done) + " of " + std::to_string(content.size()) +
                " bytes.";
        DeleteFileW(temp);
        return WriteStatus::Failed;
      }
      done += wrote;
    }
    if (!FlushFileBuffers(file.get())) {
      const DWORD code = GetLastError();
      file.close();
      return fail("FlushFileBuffers", code);
    }
    if (!file.close()) return fail("CloseHandle", GetLastError());
  }
  // Windows refuses to rename over a read-only file; Wine does not, so the
  // check is made here for both. A folder of that name is no file that
  // another process holds: the access denied that it gives is final.
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    return fail("MoveFileExW", ERROR_ACCESS_DENIED);
  if (expected) {
    // The last look before the rename: the new bytes are already on disk, so
    // only the rename itself is left between this check and the replacement.
    std::string current;
    const ReadStatus status = read(path, current, error);
    if (status == ReadStatus::InUse || status == ReadStatus::Failed) {
      DeleteFileW(temp);
      return status == ReadStatus::InUse ? WriteStatus::InUse : WriteStatus::Failed;
    }
    if (status == ReadStatus::Missing) current.clear();
    if (std::string_view(current) != *expected) {
      error = path + " was changed by another program while it was saved.";
      DeleteFileW(temp);
      return WriteStatus::Changed;
    }
  }
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (overwrite ? MOVEFILE_REPLACE_EXISTING : 0);
  // A rename refused because another program holds the file (a virus
  // scanner, an indexer, a backup tool) reports InUse: the store tries again.
  if (!MoveFileExW(temp, target.c_str(), flags)) {
    const DWORD code = GetLastError();
    existed = !overwrite && (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS);
    return fail("MoveFileExW", code, heldByAnother(code) ? WriteStatus::InUse : WriteStatus::Failed);
  }
  return WriteStatus::Ok;
}

WriteStatus Win32Files::replace(const std::string& path, std::string_view content, std::string& error) {
  bool existed = false;
  return publish(path, content, true, nullptr, existed, error);
}

WriteStatus Win32Files::replaceIfUnchanged(const std::string& path, std::string_view expected, std::string_view content,
                                           std::string& error) {
  bool existed = false;
  return publish(path, content, true, &expected, existed, error);
}

bool Win32Files::createNew(const std::string& path, std::string_view content, bool& existed, std::string& error) {
  return publish(path, content, false, nullptr, existed, error) == WriteStatus::Ok;
}

void Win32Files::waitBeforeRetry(double seconds) { Sleep(static_cast<DWORD>(seconds * 1000 + 0.5)); }

bool Win32Files::makeFolder(const std::string& path, std::string& error) {
  const std::wstring folder = wide(path);
  // Each folder on the way, from the top: "C:\a", "C:\a\b", ...
  for (std::size_t i = 0; i <= folder.size(); ++i) {
    if (i < folder.size() && folder[i] != L'\\' && folder[i] != L'/') continue;
    const std::wstring part = folder.substr(0, i);
    if (part.empty() || part.back() == L':' || (part.size() == 2 && part[0] == L'\\')) continue;
    if (CreateDirectoryW(part.c_str(), nullptr)) continue;
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS) {
      const DWORD attributes = GetFileAttributesW(part.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    }
    if (code == ERROR_ACCESS_DENIED && i < folder.size()) continue;  // an upper folder we may not create but can use
    error = failure("CreateDirectoryW", narrow(part), code);
    return false;
  }
  return true;
}

}  // namespace quelby::win32
