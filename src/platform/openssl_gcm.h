// AES-256-GCM and random bytes from OpenSSL, for the platforms that take
// their cryptography from it (the simulated one and Linux). Each caller
// words its own failure text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quelby {

// `sealed`: the ciphertext, then the 16-byte tag. False for a key or nonce of
// the wrong size or a failing library call.
bool opensslSealAesGcm(std::string_view key, std::string_view nonce, std::string_view aad, std::string_view plain,
                       std::string& sealed);
// False also when the tag does not match.
bool opensslOpenAesGcm(std::string_view key, std::string_view nonce, std::string_view aad, std::string_view sealed,
                       std::string& plain);
bool opensslRandomBytes(std::size_t count, std::string& out);

}  // namespace quelby
