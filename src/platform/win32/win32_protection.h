// Per-user protection and cryptography on Win32: CryptProtectData /
// CryptUnprotectData (crypt32), AES-256-GCM and random bytes through CNG
// (bcrypt), the application-data folder (SHGetFolderPathW), and for secrets
// in memory CryptProtectMemory (same process), VirtualLock and the process's
// DACL.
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
  bool protectMemory(void* bytes, std::size_t size) override;
  bool unprotectMemory(void* bytes, std::size_t size) override;
  bool lockMemory(void* bytes, std::size_t size) override;
  void unlockMemory(void* bytes, std::size_t size) override;
  bool refuseMemoryReads(std::string& error) override;
};

}  // namespace quelby::win32
