// Per-user protection and the cryptography behind sealed passwords.
//
// Win32: CryptProtectData / CryptUnprotectData for the per-user protection,
// BCrypt (CNG) for AES-256-GCM and random bytes, SHGetFolderPathW
// (CSIDL_APPDATA) + "\Quelby" for the key's folder. Byte strings are carried
// in std::string. Failures come back as "<Call>: <system message>" text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quelby {

inline constexpr std::size_t kAesKeyBytes = 32;
inline constexpr std::size_t kGcmNonceBytes = 12;
inline constexpr std::size_t kGcmTagBytes = 16;
// The block of in-place memory protection (CRYPTPROTECTMEMORY_BLOCK_SIZE).
inline constexpr std::size_t kMemoryBlockBytes = 16;

class Protection {
 public:
  virtual ~Protection() = default;

  // Protects `plain` so that only the current user on this machine can get it
  // back. The blob is binary.
  virtual bool protect(std::string_view plain, std::string& blob, std::string& error) = 0;
  // Undoes protect; false when the blob is damaged, belongs to another user or
  // the facility fails.
  virtual bool unprotect(std::string_view blob, std::string& plain, std::string& error) = 0;

  // Fills `out` with `count` cryptographically random bytes.
  virtual bool randomBytes(std::size_t count, std::string& out, std::string& error) = 0;

  // AES-256-GCM. `sealed` receives the ciphertext (same length as plain)
  // followed by the 16-byte tag. `aad` is authenticated, not encrypted.
  virtual bool sealAesGcm(std::string_view key, std::string_view nonce, std::string_view aad,
                          std::string_view plain, std::string& sealed, std::string& error) = 0;
  // Reverses sealAesGcm; false when the tag does not match (wrong key, a
  // changed byte) or the input is malformed.
  virtual bool openAesGcm(std::string_view key, std::string_view nonce, std::string_view aad,
                          std::string_view sealed, std::string& plain, std::string& error) = 0;

  // The folder where the program keeps per-user files (the protected key):
  // the user's application-data folder + "\Quelby". Not created here.
  virtual bool userDataFolder(std::string& folder, std::string& error) = 0;

  // Secrets held in memory. A platform without these facilities keeps the
  // defaults: no protection, no locking, no refusal.
  //
  // Encrypts `size` bytes (a multiple of kMemoryBlockBytes) in place so that
  // only this process can decrypt them (CryptProtectMemory with
  // CRYPTPROTECTMEMORY_SAME_PROCESS); false when the call is missing or
  // fails. Some systems accept the call and change nothing: the caller checks.
  virtual bool protectMemory(void* /*bytes*/, std::size_t /*size*/) { return false; }
  // Undoes protectMemory in place.
  virtual bool unprotectMemory(void* /*bytes*/, std::size_t /*size*/) { return false; }
  // Keeps the pages of `bytes` in physical memory, out of the swap file
  // (VirtualLock); false when the system refuses.
  virtual bool lockMemory(void* /*bytes*/, std::size_t /*size*/) { return false; }
  virtual void unlockMemory(void* /*bytes*/, std::size_t /*size*/) {}
  // Refuses other processes the right to read (and write) this process's
  // memory where the system lets a process say so; false with the reason
  // when it cannot.
  virtual bool refuseMemoryReads(std::string& error) {
    error = "The system offers no way to refuse memory reads.";
    return false;
  }
};

}  // namespace quelby
