/*
 * Seals and opens byte strings with AES-256-GCM and draws random bytes through OpenSSL. Sealing
 * writes the ciphertext followed by the tag, and opening splits the same layout again, so both
 * must agree on it. Each call makes its own cipher context, so nothing is shared between calls.
 * Failures are reported only as false.
 */
#include "platform/openssl_gcm.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

#include "platform/protect.h"

namespace quelby {

namespace {

// Lets the unique_ptr free the context on every return, including the early failures.
struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

const unsigned char* bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

bool opensslSealAesGcm(std::string_view key, std::string_view nonce, std::string_view aad, std::string_view plain,
                       std::string& sealed) {
  if (key.size() != kAesKeyBytes || nonce.size() != kGcmNonceBytes) return false;
  CipherContext ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return false;
  // Sized before encrypting, since the cipher writes straight into it: 20 plain bytes give 36,
  // with the tag at offset 20. `plain` must therefore not view `sealed`'s own buffer.
  sealed.assign(plain.size() + kGcmTagBytes, '\0');
  auto* out = reinterpret_cast<unsigned char*>(sealed.data());
  int n = 0;
  // The order matters: the cipher is chosen first, then the nonce length, then key and nonce are
  // loaded. The additional data goes in with a null output before the text, and the tag can be
  // read only after the final step. On failure `sealed` keeps whatever was written so far.
  if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr) != 1 ||
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1 ||
      (!aad.empty() && EVP_EncryptUpdate(ctx.get(), nullptr, &n, bytes(aad), static_cast<int>(aad.size())) != 1) ||
      EVP_EncryptUpdate(ctx.get(), out, &n, bytes(plain), static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), out + n, &n) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kGcmTagBytes),
                          out + plain.size()) != 1)
    return false;
  return true;
}

bool opensslOpenAesGcm(std::string_view key, std::string_view nonce, std::string_view aad, std::string_view sealed,
                       std::string& plain) {
  // The minimum size also keeps the subtraction below from wrapping; exactly 16 bytes is a sealed
  // empty text.
  if (key.size() != kAesKeyBytes || nonce.size() != kGcmNonceBytes || sealed.size() < kGcmTagBytes) return false;
  const std::size_t length = sealed.size() - kGcmTagBytes;
  CipherContext ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return false;
  // GCM gives out decrypted bytes before the tag is checked, so they stay in a local string and
  // `plain` is left unchanged on failure.
  std::string out(length, '\0');
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  std::string tag(sealed.substr(length));
  int n = 0;
  // The expected tag has to be set before the final step, which compares it and fails on a
  // mismatch.
  if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr) != 1 ||
      EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1 ||
      (!aad.empty() && EVP_DecryptUpdate(ctx.get(), nullptr, &n, bytes(aad), static_cast<int>(aad.size())) != 1) ||
      EVP_DecryptUpdate(ctx.get(), o, &n, bytes(sealed), static_cast<int>(length)) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kGcmTagBytes), tag.data()) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), o + n, &n) != 1)
    return false;
  plain = std::move(out);
  return true;
}

bool opensslRandomBytes(std::size_t count, std::string& out) {
  out.assign(count, '\0');
  // A count of zero succeeds with an empty string without asking OpenSSL.
  return count == 0 || RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) == 1;
}

}  // namespace quelby
