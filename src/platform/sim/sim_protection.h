// Simulated per-user protection (a reversible wrapping bound to a user name,
// with a check value so a changed byte is refused), and real AES-256-GCM and
// random bytes through OpenSSL. Each facility can be made to fail on demand.
#pragma once

#include <string>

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

  std::string user = "sim";  // protection binds blobs to this name
  std::string dataFolder = "C:\\Users\\sim\\AppData\\Roaming\\Quelby";
  bool failProtect = false;
  bool failUnprotect = false;
  bool failRandom = false;
  bool failCipher = false;
  bool failFolder = false;
  int protectCalls = 0;
  int unprotectCalls = 0;
};

}  // namespace quelby::sim
