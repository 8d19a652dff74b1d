/*
 * Keeps files and folders as nodes in one map, keyed by a normalized path, and answers the file
 * calls from it. Each primitive first goes through step(), which runs the test's hook, counts the
 * call and may throw or report an injected failure before the operation itself is tried. Path and
 * lock checks follow, and failure() words what they find. Open temporaries and exclusive holds are
 * separate objects that keep a reference to the file system and look their node up by key, so the
 * SimFiles must outlive them. The set-up functions near the end change the map without taking a
 * step.
 */
#include "platform/sim/sim_files.h"

#include <algorithm>
#include <cctype>

#include "platform/sim/sim_loop.h"

namespace quelby::sim {

namespace {

const char* const kDenied = "Access is denied.";
const char* const kInUse = "The process cannot access the file because it is being used by another process.";
const char* const kNoFile = "The system cannot find the file specified.";
const char* const kNoPath = "The system cannot find the path specified.";
const char* const kExists = "Cannot create a file when that file already exists.";
const char* const kDiskFull = "There is not enough space on the disk.";
const char* const kNotReady = "The device is not ready.";

// The system's text for a cause.
const char* reasonFor(FileErrorKind kind) {
  switch (kind) {
    case FileErrorKind::NotFound: return kNoFile;
    case FileErrorKind::FolderMissing: return kNoPath;
    case FileErrorKind::Exists: return kExists;
    case FileErrorKind::InUse: return kInUse;
    case FileErrorKind::ReadOnly:
    case FileErrorKind::AccessDenied: return kDenied;
    case FileErrorKind::DiskFull: return kDiskFull;
    case FileErrorKind::None:
    case FileErrorKind::Other: break;
  }
  // None, Other and a value outside the list end here, so an error has some text whatever its
  // kind.
  return kNotReady;
}

// The text reads like "remove(C:\a.txt): Access is denied.". A given reason replaces the words but
// not the kind, for a case where one kind has two system texts (see rename).
FileError failure(FileCall call, const std::string& path, FileErrorKind kind, const char* reason = nullptr) {
  return FileError{kind, std::string(fileCallName(call)) + "(" + path + "): " + (reason ? reason : reasonFor(kind))};
}

}  // namespace

const char* fileCallName(FileCall call) {
  switch (call) {
    case FileCall::Read: return "read";
    case FileCall::CreateTemporary: return "createTemporary";
    case FileCall::Write: return "write";
    case FileCall::Flush: return "flush";
    case FileCall::Close: return "close";
    case FileCall::Rename: return "rename";
    case FileCall::Remove: return "remove";
    case FileCall::Attributes: return "attributes";
    case FileCall::MakeFolder: return "makeFolder";
    case FileCall::Hold: return "holdExclusive";
  }
  return "?";
}

// A temporary file open for writing.
class SimFiles::OpenFile : public WritableFile {
 public:
  // The key finds the node; the name keeps the caller's spelling for error texts and the hook.
  OpenFile(SimFiles& files, std::string key, std::string name)
      : files_(files), key_(std::move(key)), name_(std::move(name)) {}
  // Dropping the object without close() still releases the node, without a step. The file itself
  // stays in the map until someone removes it.
  ~OpenFile() override { markClosed(); }

  // One call takes at most kWriteChunk bytes and still returns true, so the caller must loop on
  // `written`: 10000 bytes take three calls (4096, 4096, 1808), each a step of its own.
  bool write(std::string_view bytes, std::size_t& written, FileError& error) override {
    written = 0;
    if (!files_.step(FileCall::Write, name_, error)) return false;
    // at() throws if the node is gone. While the file is open, rename and remove refuse to take it
    // away.
    std::string& content = files_.nodes_.at(key_).content;
    std::size_t n = std::min(kWriteChunk, bytes.size());
    // failAtByte is an offset in the whole file, not in this call. With 5000, the first 4096 bytes
    // pass; the next call starts at 4096, stores 904 bytes and fails. A further try stores nothing
    // and fails again.
    const bool stopsShort = files_.failAtByte >= content.size() && files_.failAtByte < content.size() + n;
    if (stopsShort) n = files_.failAtByte - content.size();
    // Compared before subtracting: the sizes are unsigned, and a capacity set below what is
    // already stored would otherwise wrap to a huge room.
    const std::size_t room = files_.capacity > files_.used() ? files_.capacity - files_.used() : 0;
    // Tested after the cut for failAtByte, so a disk too small for even the shortened piece is
    // reported as full. With 10 bytes of room and 25 to write, 10 are stored and the call fails.
    const bool diskFull = n > room;
    n = std::min(n, room);
    content.append(bytes.substr(0, n));
    // Set before the failure returns, so the caller learns how much of a failed write reached the
    // file.
    written = n;
    if (diskFull) {
      error = failure(FileCall::Write, name_, FileErrorKind::DiskFull);
      return false;
    }
    if (stopsShort) {
      error = failure(FileCall::Write, name_, FileErrorKind::Other);
      return false;
    }
    return true;
  }

  // Nothing is buffered, as write() appends straight to the node; a flush is just a step that can
  // fail or crash.
  bool flush(FileError& error) override { return files_.step(FileCall::Flush, name_, error); }

  bool close(FileError& error) override {
    // If the step throws, markClosed() below is skipped and the destructor does that work.
    const bool ok = files_.step(FileCall::Close, name_, error);
    markClosed();  // a failed close leaves no handle either
    return ok;
  }

 private:
  void markClosed() {
    // Runs once per object: after a close the key may belong to another open file, whose flag a
    // late destructor must not clear.
    if (closed_) return;
    closed_ = true;
    const auto it = files_.nodes_.find(key_);
    if (it != files_.nodes_.end()) it->second.openForWriting = false;
  }

  SimFiles& files_;
  std::string key_;
  std::string name_;
  bool closed_ = false;
};

// A file this program holds open without sharing.
class SimFiles::Held : public HeldFile {
 public:
  Held(SimFiles& files, std::string key) : files_(files), key_(std::move(key)) {}
  ~Held() override {
    // Looked up with find, not at(), since a destructor must not throw when the node has gone.
    const auto it = files_.nodes_.find(key_);
    if (it != files_.nodes_.end()) it->second.heldHere = false;
  }

 private:
  SimFiles& files_;
  std::string key_;
};

// "C:/Docs/" becomes "c:\docs". A path that is a lone separator keeps it.
std::string SimFiles::key(const std::string& path) {
  std::string k;
  k.reserve(path.size());
  for (char ch : path) {
    if (ch == '/') ch = '\\';
    // The cast matters: tolower is undefined for the negative values that bytes from 0x80 up take
    // where char is signed.
    k += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  while (k.size() > 1 && k.back() == '\\') k.pop_back();
  return k;
}

// Expects a normalized key: "c:\docs\a.txt" gives "c:\docs", "c:\docs" gives "c:", and a plain
// name gives an empty string.
std::string SimFiles::parentOf(const std::string& k) {
  const auto slash = k.rfind('\\');
  return slash == std::string::npos ? std::string() : k.substr(0, slash);
}

bool SimFiles::parentExists(const std::string& k) const {
  const std::string parent = parentOf(k);
  if (parent.empty() || parent.back() == ':') return true;  // current folder or a drive root
  const auto it = nodes_.find(parent);
  // A file in the parent's place does not count as a parent.
  return it != nodes_.end() && it->second.folder;
}

// Added up afresh on each call, temporaries included, so it needs no upkeep when nodes come and
// go.
std::size_t SimFiles::used() const {
  std::size_t total = 0;
  for (const auto& [name, node] : nodes_) total += node.content.size();
  return total;
}

// One fault is armed at a time; a new call replaces the earlier one. An nth of 0 arms nothing.
void SimFiles::failCall(FileCall call, int nth, FileErrorKind kind) { fault_ = Fault{call, nth, kind}; }

// Callers take their step before they look up a node, because the hook may change the map and
// leave an iterator or an earlier check stale.
bool SimFiles::step(FileCall call, const std::string& path, FileError& error) {
  if (beforeStep) {
    // A copy: the hook may replace or clear itself while it runs.
    const auto hook = beforeStep;
    hook(call, path);
  }
  // Counted after the hook, which can therefore still set failAtStep for this very step. Numbers
  // start at 1, so the default 0 matches no step.
  ++stepsTaken;
  if (stepsTaken == crashAtStep) throw SimCrash();
  if (stepsTaken == failAtStep) {
    error = failure(call, path, FileErrorKind::Other);
    return false;
  }
  // The order of the tests matters: the count drops just for a matching call. With nth 3 it goes
  // 3, 2, 1, 0; the third call fails, and the 0 then disarms the fault.
  if (fault_.callsLeft > 0 && fault_.call == call && --fault_.callsLeft == 0) {
    error = failure(call, path, fault_.kind);
    return false;
  }
  return true;
}

bool SimFiles::read(const std::string& path, std::string& content, FileError& error) {
  // Cleared first, so a failed read leaves no old bytes with the caller.
  content.clear();
  if (!step(FileCall::Read, path, error)) return false;
  const std::string k = key(path);
  const auto it = nodes_.find(k);
  if (it == nodes_.end()) {
    error = failure(FileCall::Read, path, parentExists(k) ? FileErrorKind::NotFound : FileErrorKind::FolderMissing);
    return false;
  }
  if (it->second.folder) {
    error = failure(FileCall::Read, path, FileErrorKind::AccessDenied);
    return false;
  }
  // A holder that shares reading does not stop a read. A timed hold ends by itself once the clock
  // reaches its end.
  if (held(it->second) && it->second.sharing == Sharing::Nothing) {
    error = failure(FileCall::Read, path, FileErrorKind::InUse);
    return false;
  }
  content = it->second.content;
  return true;
}

std::unique_ptr<WritableFile> SimFiles::createTemporary(const std::string& target, std::string& tempPath,
                                                        FileError& error) {
  // A fresh name in the target's folder, spelled as the target is.
  const auto slash = target.find_last_of("\\/");
  // The counter moves on even if the call then fails, so a later call gets a different name.
  const std::string name = "~qlb" + std::to_string(++tempCounter_) + ".tmp";
  // The separator is kept: for "C:/Docs/a.ini" the first temporary is "C:/Docs/~qlb1.tmp". The
  // caller has the path even when the call fails.
  tempPath = slash == std::string::npos ? name : target.substr(0, slash + 1) + name;
  if (!step(FileCall::CreateTemporary, tempPath, error)) return nullptr;
  const std::string k = key(tempPath);
  if (!parentExists(k)) {
    error = failure(FileCall::CreateTemporary, tempPath, FileErrorKind::FolderMissing);
    return nullptr;
  }
  Node node;
  node.openForWriting = true;
  nodes_[k] = std::move(node);
  return std::make_unique<OpenFile>(*this, k, tempPath);
}

bool SimFiles::rename(const std::string& from, const std::string& to, bool replace, FileError& error) {
  // Counted on request, before the step, so failed tries count too.
  if (replace) ++replaces;
  if (!step(FileCall::Rename, to, error)) return false;
  const std::string fromKey = key(from);
  const std::string toKey = key(to);
  const auto source = nodes_.find(fromKey);
  if (source == nodes_.end()) {
    error = failure(FileCall::Rename, from, FileErrorKind::NotFound);
    return false;
  }
  // A temporary must be closed before it can be renamed into place.
  if (source->second.openForWriting) {
    error = failure(FileCall::Rename, from, FileErrorKind::InUse);
    return false;
  }
  if (!parentExists(toKey)) {
    error = failure(FileCall::Rename, to, FileErrorKind::FolderMissing);
    return false;
  }
  const auto target = nodes_.find(toKey);
  // A change of case alone, "A.txt" to "a.txt", finds the same node twice and passes even without
  // `replace`.
  if (target != nodes_.end() && target != source) {
    const Node& node = target->second;
    if (!replace) {
      error = failure(FileCall::Rename, to, FileErrorKind::Exists);
      return false;
    }
    if (node.folder) {
      error = failure(FileCall::Rename, to, FileErrorKind::AccessDenied);
      return false;
    }
    // Renaming over a file that another process holds open fails as on
    // Windows: "being used" without sharing, "denied" with read sharing only.
    if (held(node)) {
      // Both texts carry the kind InUse, so code that decides by kind treats the two holders
      // alike.
      error = failure(FileCall::Rename, to, FileErrorKind::InUse, node.sharing == Sharing::Nothing ? kInUse : kDenied);
      return false;
    }
  }
  // Taken out and erased before it is stored: when both names share a key, erasing last would
  // delete the file just renamed. The node brings its own read-only flag, and the replaced one's
  // is lost.
  Node moved = std::move(source->second);
  nodes_.erase(source);
  nodes_[toKey] = std::move(moved);
  return true;
}

bool SimFiles::remove(const std::string& path, FileError& error) {
  if (!step(FileCall::Remove, path, error)) return false;
  const auto it = nodes_.find(key(path));
  if (it == nodes_.end()) {
    error = failure(FileCall::Remove, path, FileErrorKind::NotFound);
    return false;
  }
  const Node& node = it->second;
  // Unlike rename, which replaces a read-only file, removal refuses one.
  if (node.folder || node.readOnly) {
    error = failure(FileCall::Remove, path, FileErrorKind::AccessDenied);
    return false;
  }
  if (node.openForWriting || held(node)) {
    error = failure(FileCall::Remove, path, FileErrorKind::InUse);
    return false;
  }
  nodes_.erase(it);
  return true;
}

bool SimFiles::attributes(const std::string& path, FileAttributes& attributes, FileError& error) {
  attributes = {};
  if (!step(FileCall::Attributes, path, error)) return false;
  const auto it = nodes_.find(key(path));
  // A missing path is an answer, not an error: true with `exists` false. False means the step
  // failed.
  if (it == nodes_.end()) return true;
  attributes.exists = true;
  attributes.folder = it->second.folder;
  attributes.readOnly = it->second.readOnly;
  return true;
}

bool SimFiles::makeFolder(const std::string& path, FileError& error) {
  if (!step(FileCall::MakeFolder, path, error)) return false;
  const std::string k = key(path);
  if (nodes_.count(k) != 0) {
    error = failure(FileCall::MakeFolder, path, FileErrorKind::Exists);
    return false;
  }
  // Makes one level: "c:\a\b" needs "c:\a" to be there already.
  if (!parentExists(k)) {
    error = failure(FileCall::MakeFolder, path, FileErrorKind::FolderMissing);
    return false;
  }
  nodes_[k].folder = true;
  return true;
}

std::unique_ptr<HeldFile> SimFiles::holdExclusive(const std::string& path, FileError& error) {
  if (!step(FileCall::Hold, path, error)) return nullptr;
  const std::string k = key(path);
  auto it = nodes_.find(k);
  if (it == nodes_.end()) {
    if (!parentExists(k)) {
      error = failure(FileCall::Hold, path, FileErrorKind::FolderMissing);
      return nullptr;
    }
    // Opens or creates: a missing file appears empty and stays after the hold ends.
    it = nodes_.emplace(k, Node{}).first;
  }
  Node& node = it->second;
  if (node.folder) {
    error = failure(FileCall::Hold, path, FileErrorKind::AccessDenied);
    return nullptr;
  }
  // Opened without sharing: any other open, reading or not, keeps it out.
  if (held(node) || node.heldHere || node.openForWriting) {
    error = failure(FileCall::Hold, path, FileErrorKind::InUse);
    return nullptr;
  }
  // Cleared by the destructor of Held, so the hold lasts as long as the returned object.
  node.heldHere = true;
  return std::make_unique<Held>(*this, k);
}

std::string SimFiles::fullPath(const std::string& path) {
  const bool absolute = path.size() >= 2 && (path[1] == ':' || (path[0] == '\\' && path[1] == '\\'));
  // Text alone: case and separators stay as given, and no step is taken. "a.txt" gets the current
  // folder in front; "C:/x" comes back unchanged.
  return absolute ? path : currentFolder + "\\" + path;
}

void SimFiles::waitBeforeRetry(double seconds) {
  ++retryWaits;
  // Moves the same clock that held() reads, so waiting can outlast a timed hold.
  if (loop)
    loop->setNow(loop->now() + seconds);
  else
    ownNow_ += seconds;
}

double SimFiles::now() const { return loop ? loop->now() : ownNow_; }

void SimFiles::makeFolders(const std::string& k) {
  // The recursion ends at a plain name's empty parent, at a drive, or at the first node that
  // already exists.
  if (k.empty() || k.back() == ':' || nodes_.count(k) != 0) return;
  makeFolders(parentOf(k));
  nodes_[k].folder = true;
}

void SimFiles::put(const std::string& path, std::string content) {
  const std::string k = key(path);
  makeFolders(parentOf(k));
  // A new node replaces the old one whole, so an earlier read-only flag or hold on this path is
  // gone.
  Node node;
  node.content = std::move(content);
  nodes_[k] = std::move(node);
}

void SimFiles::addFolder(const std::string& path) { makeFolders(key(path)); }

// at() throws for an unknown path, so a test must put the file there first.
void SimFiles::setReadOnly(const std::string& path, bool readOnly) { nodes_.at(key(path)).readOnly = readOnly; }

void SimFiles::holdOpen(const std::string& path, bool held, Sharing sharing) {
  Node& node = nodes_.at(key(path));
  // No time reaches infinity, so the hold lasts until it is released here.
  node.heldUntil = held ? std::numeric_limits<double>::infinity() : 0;
  node.sharing = sharing;
}

void SimFiles::holdOpenFor(const std::string& path, double seconds, Sharing sharing) {
  Node& node = nodes_.at(key(path));
  // The end is exclusive: 0.5 seconds from time 2 holds the file up to 2.5, when it is free again.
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
  // A reference into the node: copy it before this path is renamed, removed or put again.
  return it->second.content;
}

std::vector<std::string> SimFiles::names() const {
  std::vector<std::string> out;
  for (const auto& [name, node] : nodes_) out.push_back(name);
  return out;
}

}  // namespace quelby::sim
