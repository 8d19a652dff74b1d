// What the list store's fuzz targets share: a failed property that names its
// line, a simulated platform whose random bytes repeat from run to run, the
// fixed test key in the simulated user's key file, and a file system that
// keeps every byte any save gave it (temporary files included).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sim/sim_codepage.h"
#include "platform/sim/sim_files.h"
#include "platform/sim/sim_protection.h"
#include "store/password_seal.h"

namespace quelby::fuzz {

// A failed property names its line before the fuzzer records the input.
#define check(condition)                                                               \
  do {                                                                                 \
    if (!(condition)) {                                                                \
      std::fprintf(stderr, "property failed at line %d: %s\n", __LINE__, #condition); \
      std::abort();                                                                    \
    }                                                                                  \
  } while (0)

// Random bytes from a counter, so that an input found once is found again.
class RepeatableProtection : public sim::SimProtection {
 public:
  bool randomBytes(std::size_t count, std::string& out, std::string& error) override {
    if (failRandom) return sim::SimProtection::randomBytes(count, out, error);
    out.clear();
    for (std::size_t i = 0; i < count; ++i) {
      state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
      out += static_cast<char>(state_ >> 56);
    }
    return true;
  }

 private:
  std::uint64_t state_ = 1;
};

// Every byte string a save writes to a temporary file, whole, before any
// step of its writing can fail: the first write of a temporary file is given
// every byte of it.
class RecordingFiles : public sim::SimFiles {
 public:
  struct Written {
    std::string path;
    std::string content;
  };
  std::vector<Written> written;

  std::unique_ptr<WritableFile> createTemporary(const std::string& target, std::string& tempPath,
                                                FileError& error) override {
    std::unique_ptr<WritableFile> file = SimFiles::createTemporary(target, tempPath, error);
    if (!file) return nullptr;
    return std::make_unique<Recorder>(std::move(file), target, written);
  }

 private:
  class Recorder : public WritableFile {
   public:
    Recorder(std::unique_ptr<WritableFile> file, std::string target, std::vector<Written>& log)
        : file_(std::move(file)), target_(std::move(target)), log_(log) {}
    bool write(std::string_view bytes, std::size_t& wrote, FileError& error) override {
      if (first_) log_.push_back({target_, std::string(bytes)});
      first_ = false;
      return file_->write(bytes, wrote, error);
    }
    bool flush(FileError& error) override { return file_->flush(error); }
    bool close(FileError& error) override { return file_->close(error); }

   private:
    std::unique_ptr<WritableFile> file_;
    std::string target_;
    std::vector<Written>& log_;
    bool first_ = true;
  };
};

// The 32 bytes of the test key.
inline std::string testKey() {
  std::string key;
  for (int i = 0; i < 32; ++i) key += static_cast<char>(i * 29 + 7);
  return key;
}

// Puts the test key, protected for the simulated user, where the sealer
// looks for it.
inline void putTestKey(sim::SimFiles& files, sim::SimProtection& protection) {
  std::string folder;
  std::string blob;
  std::string error;
  check(protection.userDataFolder(folder, error));
  check(protection.protect(testKey(), blob, error));
  files.put(folder + "\\" + kKeyFileName, blob);
}

// Does `haystack` hold a run of at least `least` bytes of `secret` that has
// no zero byte (a decrypted text in clear)? Runs shorter than `least` are
// too short to tell from other text.
inline bool holdsInClear(std::string_view haystack, std::string_view secret, std::size_t least = 8) {
  std::size_t start = 0;
  while (start < secret.size()) {
    std::size_t end = secret.find('\0', start);
    if (end == std::string_view::npos) end = secret.size();
    if (end - start >= least && haystack.find(secret.substr(start, end - start)) != std::string_view::npos)
      return true;
    start = end + 1;
  }
  return false;
}

}  // namespace quelby::fuzz
