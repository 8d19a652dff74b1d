// Simulated per-user protection (a reversible wrapping bound to a user name,
// with a check value so a changed byte is refused), and real AES-256-GCM and
// random bytes through OpenSSL. Each facility can be made to fail on demand.
// Memory protection is a reversible change bound to this object (or, like
// Wine's, one that accepts the call and changes nothing); locking records
// the regions, so a test can read what a locked buffer holds.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/protect.h"

namespace quelby::sim {

class SimProtection : public Protection {
 public:
  bool protect(std::string_view plain, std::string& blob, std::string& error) override;
  bool unprotect(std::string_view blob, std::string& plain, std::string& error) override;
  bool randomBytes(std::size_t count, std::string& out, std::string& error) override;
  bool sealAesGcm(std::string_view key, std::string_view nonce, std::string_view aad, std::string_view plain,
                  std::string& sealed, std::string& error) override;
  bool openAesGcm(std::string_view key, std::string_view nonce, std::string_view aad, std::string_view sealed,
                  std::string& plain, std::string& error) override;
  bool userDataFolder(std::string& folder, std::string& error) override;
  bool protectMemory(void* bytes, std::size_t size) override;
  bool unprotectMemory(void* bytes, std::size_t size) override;
  bool lockMemory(void* bytes, std::size_t size) override;
  void unlockMemory(void* bytes, std::size_t size) override;
  bool refuseMemoryReads(std::string& error) override;

  // Memory protection accepts the call and changes nothing, as under Wine.
  bool memoryProtectionChangesNothing = false;
  bool failLock = false;
  // The regions locked now, in the order they were locked.
  std::vector<std::pair<const unsigned char*, std::size_t>> lockedRegions;
  bool memoryReadsRefused = false;

  std::string user = "sim";  // protection binds blobs to this name
  std::string dataFolder = "C:\\Users\\sim\\AppData\\Roaming\\Quelby";
  bool failProtect = false;
  bool failUnprotect = false;
  bool failRandom = false;
  bool failCipher = false;
  bool failFolder = false;
  int protectCalls = 0;
  int unprotectCalls = 0;

 private:
  std::string memoryPad_;
};

}  // namespace quelby::sim
