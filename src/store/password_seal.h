// Sealed passwords: the protected form of the password column.
//
// One random 32-byte key per user, protected with the platform's per-user
// protection, lives in the user's application-data folder ("<folder>\\key.bin"),
// never in a list file. It is made only when no key file exists; a key file
// that cannot be unprotected is never overwritten or deleted.
//
// A sealed field is the marker "QPW1:" followed by base64 of
//   nonce (12 bytes) | AES-256-GCM ciphertext of the padded block | tag (16)
// where the padded block is one length byte, the password's UTF-8 bytes and
// zero bytes up to a fixed length, so every sealed value has the same length
// (kSealedTextBytes) and does not reveal the password's length. The marker is
// authenticated as additional data. The field is filled up with spaces.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/protect.h"

namespace quelby {

inline constexpr std::string_view kSealMarker = "QPW1:";
inline constexpr std::size_t kPasswordFieldBytes = 300;
// Base64 text that fits after the marker, in whole 4-character groups.
inline constexpr std::size_t kSealedBase64Bytes = (kPasswordFieldBytes - kSealMarker.size()) / 4 * 4;  // 292
inline constexpr std::size_t kSealedBinaryBytes = kSealedBase64Bytes / 4 * 3;                         // 219
inline constexpr std::size_t kPaddedBlockBytes = kSealedBinaryBytes - kGcmNonceBytes - kGcmTagBytes;  // 191
// The longest password (in UTF-8 bytes) whose sealed form fits its field.
inline constexpr std::size_t kMaxPasswordBytes = kPaddedBlockBytes - 1;  // 190
inline constexpr std::size_t kSealedTextBytes = kSealMarker.size() + kSealedBase64Bytes;  // 297
static_assert(kMaxPasswordBytes < 256, "the length byte holds the password's length");
static_assert(kSealedTextBytes <= kPasswordFieldBytes);

inline constexpr const char* kKeyFileName = "key.bin";

// True when a raw column-5 field begins with the marker.
bool isSealed(std::string_view field);
// True when the password can be sealed (at most kMaxPasswordBytes UTF-8 bytes).
bool passwordFits(std::string_view utf8Password);

// Pure format helpers (no cryptography): base64 of the standard alphabet.
std::string base64Encode(std::string_view bytes);
std::optional<std::string> base64Decode(std::string_view text);  // nullopt on any bad character/length

class PasswordSealer {
 public:
  PasswordSealer(Files& files, Protection& protection) : files_(files), protection_(protection) {}
  ~PasswordSealer() { forgetKey(); }
  PasswordSealer(const PasswordSealer&) = delete;
  PasswordSealer& operator=(const PasswordSealer&) = delete;

  // The sealed text (kSealedTextBytes printable bytes) of a password of at
  // most kMaxPasswordBytes. Makes the user's key on first use when none
  // exists. False with a reason when the password is too long, the key cannot
  // be had, or the cryptography fails.
  bool seal(std::string_view utf8Password, std::string& text, std::string& error);

  // The password inside a sealed field (trailing spaces allowed), exactly as
  // it was sealed. False with a reason for the user when the value cannot be
  // read: damaged text, a tag that does not match (wrong key, a changed
  // byte), no key or a key that cannot be unprotected, or a value that opens
  // but holds nothing that reads back as the same password (empty, a zero
  // byte, broken UTF-8). Never creates a key.
  bool open(std::string_view field, std::string& utf8Password, std::string& why);

  // Forgets the key held in memory (its bytes are overwritten first), so the
  // next use reads the key file again.
  void forgetKey();

 private:
  enum class KeyUse { ReadOnly, CreateWhenMissing };
  bool key(KeyUse use, std::string& error);

  Files& files_;
  Protection& protection_;
  std::optional<std::string> key_;
  std::string keyError_;
};

}  // namespace quelby
