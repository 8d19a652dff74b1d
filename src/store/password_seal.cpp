/*
 * Turns a password into a text field that can be stored in a list file, and back again. The field
 * is a marker followed by the base64 form of a nonce, the encrypted block and its tag, with one
 * length for every password. Sealing and opening both get the AES key from key(), which reads it
 * from a file protected for the user and holds it in memory until forgetKey(). Sealing may create
 * a missing key file, but opening may not.
 */
#include "store/password_seal.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/secure_wipe.h"
#include "platform/utf8.h"
#include "store/file_transaction.h"

namespace quelby {

namespace {

// A character's position is its value. base64Value() computes the reverse from ranges, so the two
// must agree.
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(char ch) {
  if (ch >= 'A' && ch <= 'Z') return ch - 'A';
  if (ch >= 'a' && ch <= 'z') return ch - 'a' + 26;
  if (ch >= '0' && ch <= '9') return ch - '0' + 52;
  if (ch == '+') return 62;
  if (ch == '/') return 63;
  return -1;
}

// An empty folder gives the bare file name, and a folder that already ends in a separator gets no
// second one.
std::string keyPath(const std::string& folder) {
  if (folder.empty()) return kKeyFileName;
  const char last = folder.back();
  return (last == '\\' || last == '/') ? folder + kKeyFileName : folder + "\\" + kKeyFileName;
}

// Makes the key's folder and the folders above it; `error` tells why not.
bool makeKeyFolder(Files& files, const std::string& folder, std::string& error) {
  FileError failure;
  if (makeFolders(files, folder, failure)) return true;
  error = failure.text;
  return false;
}

}  // namespace

// The bytes are wiped before the string is dropped. The next key() call reads the key file again.
void PasswordSealer::forgetKey() {
  if (key_) secureWipe(*key_);
  key_.reset();
  keyError_.clear();
}

// Tests the marker only; a field that passes can still fail to open. A field shorter than the
// marker compares unequal.
bool isSealed(std::string_view field) { return field.substr(0, kSealMarker.size()) == kSealMarker; }

// Counts UTF-8 bytes, not characters, so a letter such as é takes two.
bool passwordFits(std::string_view utf8Password) { return utf8Password.size() <= kMaxPasswordBytes; }

std::string base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t v = 0;
    // Missing bytes of a short last group count as zero, so the group always fills 24 bits.
    for (std::size_t k = 0; k < 3; ++k)
      v = (v << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    // A group of n bytes yields n + 1 characters and then padding: the single byte 65 becomes
    // "QQ==".
    for (std::size_t k = 0; k < 4; ++k)
      out += k <= n ? kAlphabet[(v >> (18 - 6 * k)) & 0x3F] : '=';
  }
  return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool lastGroup = i + 4 == text.size();
    int pad = 0;
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const char ch = text[i + k];
      int value;
      // Padding counts only in the last two places of the last group. Anywhere else '=' goes to
      // base64Value(), which refuses it.
      if (ch == '=' && lastGroup && k >= 2) {
        ++pad;
        value = 0;
      } else {
        if (pad > 0) return std::nullopt;  // data after padding
        value = base64Value(ch);
        if (value < 0) return std::nullopt;
      }
      v = (v << 6) | static_cast<std::uint32_t>(value);
    }
    // Each padding character takes one byte off the group, so "QQ==" gives back just the byte 65.
    out += static_cast<char>((v >> 16) & 0xFF);
    if (pad < 2) out += static_cast<char>((v >> 8) & 0xFF);
    if (pad < 1) out += static_cast<char>(v & 0xFF);
  }
  return out;
}

bool PasswordSealer::key(KeyUse use, std::string& error) {
  // Once loaded, the key is used without looking at the file again.
  if (key_) return true;
  std::string folder;
  if (!protection_.userDataFolder(folder, error)) {
    error = "The folder for the password key cannot be found: " + error;
    return false;
  }
  const std::string path = keyPath(folder);
  std::string blob;
  // The first round may find no file and try to create one. The second is for the case where
  // another process created it in between, and reads that key.
  for (int attempt = 0; attempt < 2; ++attempt) {
    FileError readError;
    const bool read = files_.read(path, blob, readError);
    // Only a missing file may lead to a new key; one that exists but cannot be read may hold the
    // key of stored passwords.
    if (!read && !readError.missing()) {
      error = "The password key cannot be read: " + readError.text;
      return false;
    }
    if (read) {
      std::string plain;
      std::string why;
      if (!protection_.unprotect(blob, plain, why)) {
        // The key file stays as it is: replacing it would make every password
        // sealed with it unreadable for good.
        error = "The password key " + path + " cannot be unlocked for this user: " + why;
        return false;
      }
      if (plain.size() != kAesKeyBytes) {
        secureWipe(plain);
        error = "The password key " + path + " is damaged.";
        return false;
      }
      key_ = std::move(plain);
      return true;
    }
    // A new key could not open anything sealed before, so a caller that only reads gets an error
    // instead.
    if (use == KeyUse::ReadOnly) {
      error = "There is no password key (" + path + ").";
      return false;
    }
    std::string fresh;
    std::string protectedKey;
    // The steps stop at the first failure, so `error` holds the reason of the step that failed.
    if (!protection_.randomBytes(kAesKeyBytes, fresh, error) ||
        !protection_.protect(fresh, protectedKey, error) || !makeKeyFolder(files_, folder, error)) {
      secureWipe(fresh);
      error = "The password key cannot be made: " + error;
      return false;
    }
    FileError saveError;
    const WriteStatus saved = createNewFile(files_, path, protectedKey, saveError);
    // The key is taken into use only once it is on disk; otherwise passwords could be sealed with
    // a key that is lost when the program ends.
    if (saved == WriteStatus::Ok) {
      key_ = std::move(fresh);
      return true;
    }
    secureWipe(fresh);
    if (saved != WriteStatus::Exists) {
      error = "The password key cannot be saved: " + saveError.text;
      return false;
    }
    // Another copy of the program made the key first: use that one.
  }
  // Reached only when both rounds found the file missing on reading but present on creating.
  error = "The password key cannot be read: " + path;
  return false;
}

bool PasswordSealer::seal(std::string_view utf8Password, std::string& text, std::string& error) {
  // Tested before key(), so a password that is too long does not cause a key file to be made.
  if (!passwordFits(utf8Password)) {
    error = "The password is longer than " + std::to_string(kMaxPasswordBytes) + " bytes.";
    return false;
  }
  if (!key(KeyUse::CreateWhenMissing, error)) return false;
  // The block is a length byte, the password and zeros: "abc" is stored as 3, the three letters
  // and zeros to the end. The length is encrypted along with the text.
  std::string block(kPaddedBlockBytes, '\0');
  block[0] = static_cast<char>(utf8Password.size());
  block.replace(1, utf8Password.size(), utf8Password);
  std::string nonce;
  std::string sealed;
  // The key outlives the process, so a counter starting anew would repeat nonces; GCM needs a
  // different one each time, hence random bytes. The marker is authenticated with the block, so
  // open() must pass the same one.
  if (!protection_.randomBytes(kGcmNonceBytes, nonce, error) ||
      !protection_.sealAesGcm(*key_, nonce, kSealMarker, block, sealed, error)) {
    secureWipe(block);
    error = "The password cannot be protected: " + error;
    return false;
  }
  secureWipe(block);
  // open() finds the parts by position and accepts one total length only, so any other size would
  // make a field that cannot be read back.
  if (nonce.size() != kGcmNonceBytes || sealed.size() != kPaddedBlockBytes + kGcmTagBytes) {
    error = "The password cannot be protected: the cipher returned a wrong length.";
    return false;
  }
  text = std::string(kSealMarker) + base64Encode(nonce + sealed);
  return true;
}

bool PasswordSealer::open(std::string_view field, std::string& utf8Password, std::string& why) {
  if (!isSealed(field)) {
    why = "The password is not in the protected form.";
    return false;
  }
  // A field read at its column's full width ends in padding spaces, which are not part of the
  // base64 text.
  std::string_view body = field.substr(kSealMarker.size());
  while (!body.empty() && body.back() == ' ') body.remove_suffix(1);
  std::optional<std::string> binary;
  // The shape is checked before the key is asked for, so a damaged field is reported as such even
  // when the key is unavailable.
  if (body.size() == kSealedBase64Bytes) binary = base64Decode(body);
  if (!binary || binary->size() != kSealedBinaryBytes) {
    why = "The stored password is damaged.";
    return false;
  }
  std::string error;
  if (!key(KeyUse::ReadOnly, error)) {
    why = error;
    return false;
  }
  const std::string_view all(*binary);
  std::string block;
  if (!protection_.openAesGcm(*key_, all.substr(0, kGcmNonceBytes), kSealMarker, all.substr(kGcmNonceBytes),
                              block, error)) {
    secureWipe(block);
    why = "The stored password was changed or protected with another key.";
    return false;
  }
  // An empty block has no first byte to read; the size test below then refuses it.
  const auto length = static_cast<unsigned char>(block.empty() ? 0xFF : block[0]);
  if (block.size() != kPaddedBlockBytes || length > kMaxPasswordBytes) {
    secureWipe(block);
    why = "The stored password is damaged.";
    return false;
  }
  // What would not come back as this same password is not taken as one: an
  // empty password loads as no password, a zero byte cuts it short in the
  // password box and the keystrokes, and broken UTF-8 types as other
  // characters. The value is then kept as it is, like any unreadable one.
  const std::string_view password = std::string_view(block).substr(1, length);
  if (password.empty() || password.find('\0') != std::string_view::npos || !isValidUtf8(password)) {
    secureWipe(block);
    why = "The stored password is empty or holds characters that cannot be entered.";
    return false;
  }
  // The caller's old value is wiped only now, so a failed open leaves it as it was. `password`
  // views the block, which must therefore be wiped last.
  secureWipe(utf8Password);
  utf8Password.assign(password);
  secureWipe(block);
  return true;
}

}  // namespace quelby
