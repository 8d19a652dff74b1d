#include "platform/sim/sim_files.h"

#include <algorithm>
#include <cctype>

#include "platform/sim/sim_loop.h"

namespace quelby::sim {

namespace {

const char* const kDenied = "Access is denied.";
const char* const kInUse = "The process cannot access the file because it is being used by another process.";
const char* const kNoPath = "The system cannot find the path specified.";
const char* const kDiskFull = "There is not enough space on the disk.";

std::string failure(const std::string& call, const std::string& path, const char* reason) {
  return call + "(" + path + "): " + reason;
}

}  // namespace

std::string SimFiles::key(const std::string& path) {
  std::string k;
  k.reserve(path.size());
  for (char ch : path) {
    if (ch == '/') ch = '\\';
    k += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  while (k.size() > 1 && k.back() == '\\') k.pop_back();
  return k;
}

std::string SimFiles::parentOf(const std::string& k) {
  const auto slash = k.rfind('\\');
  return slash == std::string::npos ? std::string() : k.substr(0, slash);
}

bool SimFiles::parentExists(const std::string& k) const {
  const std::string parent = parentOf(k);
  if (parent.empty() || parent.back() == ':') return true;  // current folder or a drive root
  const auto it = nodes_.find(parent);
  return it != nodes_.end() && it->second.folder;
}

std::size_t SimFiles::used() const {
  std::size_t total = 0;
  for (const auto& [name, node] : nodes_) total += node.content.size();
  return total;
}

bool SimFiles::step(const std::string& call, const std::string& path, std::string& error) {
  if (beforeStep) {
    // A copy: the hook may replace or clear itself while it runs.
    const auto hook = beforeStep;
    hook(call, path);
  }
  ++stepsTaken;
  if (stepsTaken == crashAtStep) throw SimCrash();
  if (stepsTaken == failAtStep) {
    error = failure(call, path, "The device is not ready.");
    return false;
  }
  return true;
}

ReadStatus SimFiles::read(const std::string& path, std::string& content, std::string& error) {
  ++reads;
  const std::string k = key(path);
  const auto it = nodes_.find(k);
  if (it == nodes_.end()) {
    content.clear();
    return ReadStatus::Missing;
  }
  if (it->second.folder) {
    error = failure("CreateFileW", path, kDenied);
    return ReadStatus::Failed;
  }
  if (held(it->second) && it->second.sharing == Sharing::Nothing) {
    error = failure("CreateFileW", path, kInUse);
    return ReadStatus::InUse;
  }
  content = it->second.content;
  return ReadStatus::Ok;
}

bool SimFiles::createIfMissing(const std::string& path, std::string& error) {
  const std::string k = key(path);
  const auto it = nodes_.find(k);
  if (it != nodes_.end()) {
    if (!it->second.folder) return true;
    error = failure("CreateFileW", path, kDenied);
    return false;
  }
  if (!parentExists(k)) {
    error = failure("CreateFileW", path, kNoPath);
    return false;
  }
  if (!step("CreateFileW", path, error)) return false;
  nodes_[k] = Node{};
  return true;
}

WriteStatus SimFiles::publish(const std::string& path, std::string_view content, bool overwrite,
                              const std::string_view* expected, bool& existed, std::string& error) {
  ++replaces;
  existed = false;
  const std::string k = key(path);
  if (!parentExists(k)) {
    error = failure("CreateFileW", path, kNoPath);
    return WriteStatus::Failed;
  }
  // The temporary file, in the same folder as the file.
  const std::string parent = parentOf(k);
  const std::string tempName = "~qlb" + std::to_string(++tempCounter_) + ".tmp";
  const std::string tempKey = parent.empty() ? tempName : parent + "\\" + tempName;
  if (!step("CreateFileW", tempName, error)) return WriteStatus::Failed;
  nodes_[tempKey] = Node{};
  auto dropTemp = [&] { nodes_.erase(tempKey); };

  std::size_t written = 0;
  while (written < content.size() || written == 0) {
    const std::size_t chunk = std::min(kWriteChunk, content.size() - written);
    if (!step("WriteFile", tempName, error)) {
      dropTemp();
      return WriteStatus::Failed;
    }
    std::size_t n = chunk;
    if (failAtByte >= written && failAtByte < written + chunk) n = failAtByte - written;
    const std::size_t room = capacity > used() ? capacity - used() : 0;
    const bool diskFull = n > room;
    n = std::min(n, room);
    nodes_[tempKey].content.append(content.substr(written, n));
    written += n;
    if (diskFull) {
      error = failure("WriteFile", tempName, kDiskFull);
      dropTemp();
      return WriteStatus::Failed;
    }
    if (n < chunk) {
      error = "WriteFile(" + tempName + "): wrote " + std::to_string(written) + " of " +
              std::to_string(content.size()) + " bytes.";
      dropTemp();
      return WriteStatus::Failed;
    }
    if (content.empty()) break;
  }
  if (!step("FlushFileBuffers", tempName, error)) {
    dropTemp();
    return WriteStatus::Failed;
  }
  // The rename: another copy acts before it (beforeStep), then the file is
  // looked at and replaced in one go.
  if (!step("MoveFileExW", path, error)) {
    dropTemp();
    return WriteStatus::Failed;
  }
  const auto target = nodes_.find(k);
  if (target != nodes_.end()) {
    const Node& node = target->second;
    // Renaming over a file that another process holds open fails as on
    // Windows: "being used" without sharing, "denied" with read sharing only.
    const bool inUse = !node.folder && !node.readOnly && held(node);
    const char* reason = node.folder || node.readOnly ? kDenied
                         : inUse ? (node.sharing == Sharing::Nothing ? kInUse : kDenied)
                                 : nullptr;
    if (!overwrite && !node.folder) {
      existed = true;
      reason = "Cannot create a file when that file already exists.";
    }
    if (reason) {
      error = failure("MoveFileExW", path, reason);
      dropTemp();
      return inUse && overwrite ? WriteStatus::InUse : WriteStatus::Failed;
    }
  }
  if (expected && (target == nodes_.end() ? std::string_view() : std::string_view(target->second.content)) != *expected) {
    error = path + " was changed by another program while it was saved.";
    dropTemp();
    return WriteStatus::Changed;
  }
  Node fresh;
  fresh.content = std::move(nodes_[tempKey].content);
  nodes_.erase(tempKey);
  nodes_[k] = std::move(fresh);
  return WriteStatus::Ok;
}

WriteStatus SimFiles::replace(const std::string& path, std::string_view content, std::string& error) {
  bool existed = false;
  return publish(path, content, true, nullptr, existed, error);
}

WriteStatus SimFiles::replaceIfUnchanged(const std::string& path, std::string_view expected, std::string_view content,
                                         std::string& error) {
  bool existed = false;
  return publish(path, content, true, &expected, existed, error);
}

bool SimFiles::createNew(const std::string& path, std::string_view content, bool& existed, std::string& error) {
  return publish(path, content, false, nullptr, existed, error) == WriteStatus::Ok;
}

void SimFiles::waitBeforeRetry(double seconds) {
  ++retryWaits;
  if (loop)
    loop->setNow(loop->now() + seconds);
  else
    ownNow_ += seconds;
}

double SimFiles::now() const { return loop ? loop->now() : ownNow_; }

bool SimFiles::makeFolder(const std::string& path, std::string& error) {
  const std::string k = key(path);
  if (k.empty() || k.back() == ':') return true;
  const auto it = nodes_.find(k);
  if (it != nodes_.end()) {
    if (it->second.folder) return true;
    error = failure("CreateDirectoryW", path, "Cannot create a file when that file already exists.");
    return false;
  }
  const std::string parent = parentOf(k);
  if (!parent.empty() && !makeFolder(parent, error)) return false;
  Node folder;
  folder.folder = true;
  nodes_[k] = folder;
  return true;
}

void SimFiles::put(const std::string& path, std::string content) {
  const std::string k = key(path);
  const std::string parent = parentOf(k);
  std::string ignored;
  if (!parent.empty()) makeFolder(parent, ignored);
  Node node;
  node.content = std::move(content);
  nodes_[k] = std::move(node);
}

void SimFiles::addFolder(const std::string& path) {
  std::string ignored;
  makeFolder(path, ignored);
}

void SimFiles::remove(const std::string& path) { nodes_.erase(key(path)); }

void SimFiles::setReadOnly(const std::string& path, bool readOnly) { nodes_.at(key(path)).readOnly = readOnly; }

void SimFiles::holdOpen(const std::string& path, bool held, Sharing sharing) {
  Node& node = nodes_.at(key(path));
  node.heldUntil = held ? std::numeric_limits<double>::infinity() : 0;
  node.sharing = sharing;
}

void SimFiles::holdOpenFor(const std::string& path, double seconds, Sharing sharing) {
  Node& node = nodes_.at(key(path));
  node.heldUntil = now() + seconds;
  node.sharing = sharing;
}

bool SimFiles::exists(const std::string& path) const { return nodes_.count(key(path)) != 0; }

bool SimFiles::isFolder(const std::string& path) const {
  const auto it = nodes_.find(key(path));
  return it != nodes_.end() && it->second.folder;
}

const std::string& SimFiles::content(const std::string& path) const {
  const auto it = nodes_.find(key(path));
  if (it == nodes_.end() || it->second.folder) throw std::logic_error("no file " + path);
  return it->second.content;
}

std::vector<std::string> SimFiles::names() const {
  std::vector<std::string> out;
  for (const auto& [name, node] : nodes_) out.push_back(name);
  return out;
}

}  // namespace quelby::sim
