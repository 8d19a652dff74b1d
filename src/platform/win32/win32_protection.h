// Per-user protection and cryptography on Win32: CryptProtectData /
// CryptUnprotectData (crypt32), AES-256-GCM and random bytes through CNG
// (bcrypt), and the application-data folder (SHGetFolderPathW).
#pragma once

#include "platform/protect.h"

namespace quelby::win32 {

class Win32Protection : public Protection {
 public:
  bool protect(std::string_view plain, std::string& blob, std::string& error) override;
  bool unprotect(std::string_view blob, std::string& plain, std::string& error) override;
  bool randomBytes(std::size_t count, std::string& out, std::string& error) override;
  bool sealAesGcm(std::string_view key, std::string_view nonce, std::string_view aad, std::string_view plain,
                  std::string& sealed, std::string& error) override;
  bool openAesGcm(std::string_view key, std::string_view nonce, std::string_view aad, std::string_view sealed,
                  std::string& plain, std::string& error) override;
  bool userDataFolder(std::string& folder, std::string& error) override;
};

}  // namespace quelby::win32
