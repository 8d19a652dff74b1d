/*
 * Wraps data in a blob that names its user, and checks that name and a check value when
 * unwrapping. The cipher and random calls pass to OpenSSL helpers and turn their failures into
 * system-style error texts. Flags that force a failure are tested before any work is done.
 */
#include "platform/sim/sim_protection.h"


#include <cstdint>
#include <memory>

#include "platform/openssl_gcm.h"

namespace quelby::sim {

namespace {

constexpr std::string_view kBlobHeader = "SIMPROT1";

// A check value over the user and the data, so a changed byte is refused.
std::uint32_t checkValue(std::string_view user, std::string_view data) {
  std::uint32_t h = 2166136261u;
  for (char ch : user) h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
  // A fixed byte marks the end of the user, so moving a character from the user to the data
  // changes what is hashed.
  h = (h ^ 0xFFu) * 16777619u;
  for (char ch : data) h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
  return h;
}

void appendU32(std::string& out, std::uint32_t v) {
  // Lowest byte first: 258 is written as 2, 1, 0, 0. readU32 relies on this order.
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The caller must make sure that at least four bytes are present.
std::uint32_t readU32(std::string_view in) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(in[static_cast<std::size_t>(i)]);
  return v;
}

}  // namespace

bool SimProtection::protect(std::string_view plain, std::string& blob, std::string& error) {
  ++protectCalls;
  if (failProtect) {
    error = "CryptProtectData: The operation failed (simulated).";
    return false;
  }
  // The layout is header, user length, user, changed data, check value. With user "sim" and 5
  // bytes of data that is 8 + 4 + 3 + 5 + 4 = 24 bytes.
  blob.assign(kBlobHeader);
  appendU32(blob, static_cast<std::uint32_t>(user.size()));
  blob += user;
  for (char ch : plain) blob += static_cast<char>(ch ^ 0xA5);
  appendU32(blob, checkValue(user, plain));
  return true;
}

bool SimProtection::unprotect(std::string_view blob, std::string& plain, std::string& error) {
  ++unprotectCalls;
  // Set in advance for the plain false returns below; other failures replace it and success clears
  // it.
  error = "CryptUnprotectData: The data is invalid.";
  if (failUnprotect) {
    error = "CryptUnprotectData: The operation failed (simulated).";
    return false;
  }
  // The 8 extra bytes are the length and the check value, the least a blob holds when user and
  // data are both empty.
  if (blob.size() < kBlobHeader.size() + 8 || blob.substr(0, kBlobHeader.size()) != kBlobHeader) return false;
  std::string_view rest = blob.substr(kBlobHeader.size());
  const std::uint32_t userLength = readU32(rest);
  rest.remove_prefix(4);
  // The length comes from the blob, so it is compared with what remains after the check value;
  // adding to it instead could wrap around.
  if (rest.size() < 4u || rest.size() - 4u < userLength) return false;
  if (rest.substr(0, userLength) != user) {
    error = "CryptUnprotectData: Key not valid for use in specified state.";
    return false;
  }
  rest.remove_prefix(userLength);
  std::string data;
  // Applying the same XOR again restores the original bytes.
  for (char ch : rest.substr(0, rest.size() - 4)) data += static_cast<char>(ch ^ 0xA5);
  if (readU32(rest.substr(rest.size() - 4)) != checkValue(user, data)) return false;
  // The output is assigned after the check has passed, so a refused blob leaves plain as it was.
  plain = std::move(data);
  error.clear();
  return true;
}

bool SimProtection::randomBytes(std::size_t count, std::string& out, std::string& error) {
  if (failRandom) {
    error = "BCryptGenRandom: The operation failed (simulated).";
    return false;
  }
  if (!opensslRandomBytes(count, out)) {
    error = "RAND_bytes failed.";
    return false;
  }
  return true;
}

bool SimProtection::sealAesGcm(std::string_view key, std::string_view nonce, std::string_view aad,
                               std::string_view plain, std::string& sealed, std::string& error) {
  // Stands for any failure the helper reports, and is cleared on success.
  error = "BCryptEncrypt: The parameter is incorrect.";
  if (failCipher) {
    error = "BCryptEncrypt: The operation failed (simulated).";
    return false;
  }
  if (!opensslSealAesGcm(key, nonce, aad, plain, sealed)) return false;
  error.clear();
  return true;
}

bool SimProtection::openAesGcm(std::string_view key, std::string_view nonce, std::string_view aad,
                               std::string_view sealed, std::string& plain, std::string& error) {
  error = "BCryptDecrypt: The computed authentication tag did not match the input authentication tag.";
  if (failCipher) {
    error = "BCryptDecrypt: The operation failed (simulated).";
    return false;
  }
  if (!opensslOpenAesGcm(key, nonce, aad, sealed, plain)) return false;
  error.clear();
  return true;
}

bool SimProtection::userDataFolder(std::string& folder, std::string& error) {
  if (failFolder) {
    error = "SHGetFolderPathW: The system cannot find the path specified.";
    return false;
  }
  folder = dataFolder;
  return true;
}

}  // namespace quelby::sim
