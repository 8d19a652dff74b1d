#include "platform/win32/win32_files.h"

#include <windows.h>

#include <vector>

#include "platform/win32/win32_error.h"
#include "platform/win32/win32_text.h"

namespace quelby::win32 {

namespace {

// A rename refused because another program holds the file: tried again 20
// times 50 ms apart, for about a second in all.
constexpr int kRenameRetries = 20;
constexpr DWORD kRenameRetryMilliseconds = 50;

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

}  // namespace

ReadStatus Win32Files::read(const std::string& path, std::string& content, std::string& error) {
  content.clear();
  FileHandle file(CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    const DWORD code = GetLastError();
    if (missing(code)) return ReadStatus::Missing;
    error = failure("CreateFileW", path, code);
    return ReadStatus::Failed;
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

bool Win32Files::publish(const std::string& path, std::string_view content, bool overwrite, bool& existed,
                         std::string& error) {
  existed = false;
  const std::wstring target = wide(path);
  // The temporary file lives in the target's folder, so the final rename
  // stays on one volume and replaces the file in one step.
  wchar_t temp[MAX_PATH + 1] = {};
  if (!GetTempFileNameW(folderOf(target).c_str(), L"qlb", 0, temp)) {
    error = failure("GetTempFileNameW", path, GetLastError());
    return false;
  }
  auto fail = [&](const char* call, DWORD code) {
    error = failure(call, path, code);
    DeleteFileW(temp);
    return false;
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
        return false;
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
  // check is made here for both.
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    return fail("MoveFileExW", ERROR_ACCESS_DENIED);
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (overwrite ? MOVEFILE_REPLACE_EXISTING : 0);
  // Another program that reads the file (a virus scanner, an indexer, a
  // backup tool, a viewer) holds it open for a moment, and the rename over
  // it is refused meanwhile: it is tried again for a while before it fails.
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExW(temp, target.c_str(), flags)) return true;
    const DWORD code = GetLastError();
    const bool held = code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION;
    if (!held || attempt == kRenameRetries) {
      existed = !overwrite && (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS);
      return fail("MoveFileExW", code);
    }
    Sleep(kRenameRetryMilliseconds);
  }
}

bool Win32Files::replace(const std::string& path, std::string_view content, std::string& error) {
  bool existed = false;
  return publish(path, content, true, existed, error);
}

bool Win32Files::createNew(const std::string& path, std::string_view content, bool& existed, std::string& error) {
  return publish(path, content, false, existed, error);
}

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
