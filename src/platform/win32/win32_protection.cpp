/*
 * Carries out each request with one or a few system calls and keeps no state between requests.
 * Where a method takes an error string, a false result comes with a text naming the call that
 * failed. Sealing and opening mirror each other: both check lengths, build a GcmKey, describe
 * nonce, extra data and tag through modeInfo, and make one BCrypt call. Sealed text is the
 * ciphertext with its tag appended, and opening splits it at that same point. The memory methods
 * work in place on the caller's buffer.
 */
#include "platform/win32/win32_protection.h"

#include <windows.h>
#include <aclapi.h>
#include <bcrypt.h>
#include <dpapi.h>
#include <shlobj.h>
#include <wincrypt.h>

#include <cstdio>

#include "platform/secure_wipe.h"
#include "platform/win32/win32_error.h"
#include "platform/win32/win32_text.h"

namespace quelby::win32 {

namespace {

// The tag mismatch status gets words of its own, so a wrong key or altered data can be told from
// other failures: "BCryptDecrypt: The authentication tag does not match (0xC000A002)."
std::string statusText(const char* call, NTSTATUS status) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status));
  if (static_cast<unsigned long>(status) == 0xC000A002UL)
    return std::string(call) + ": The authentication tag does not match (" + code + ").";
  return std::string(call) + ": status " + code + ".";
}

// The blob borrows the view's bytes, which must outlive it. The const is cast away because
// DATA_BLOB has only a writable pointer; the calls here use such a blob as input only.
DATA_BLOB blobOf(std::string_view bytes) {
  DATA_BLOB b;
  b.cbData = static_cast<DWORD>(bytes.size());
  b.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()));
  return b;
}

PUCHAR bytes(std::string_view s) { return reinterpret_cast<PUCHAR>(const_cast<char*>(s.data())); }

// An AES key in GCM mode; the provider and key handles are released on every way out.
class GcmKey {
 public:
  // A failure at any step leaves get() null and fills `error`, so callers test the handle. A
  // provider that did open stays in alg_ for the destructor to close.
  GcmKey(std::string_view key, std::string& error) {
    NTSTATUS s = BCryptOpenAlgorithmProvider(&alg_, BCRYPT_AES_ALGORITHM, nullptr, 0);
    if (s < 0) {
      alg_ = nullptr;
      error = statusText("BCryptOpenAlgorithmProvider", s);
      return;
    }
    // The chaining mode must be set on the provider before the key is made, because the key takes
    // it over from there.
    s = BCryptSetProperty(alg_, BCRYPT_CHAINING_MODE,
                          reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_GCM)),
                          sizeof(BCRYPT_CHAIN_MODE_GCM), 0);
    if (s < 0) {
      error = statusText("BCryptSetProperty", s);
      return;
    }
    // With a null buffer of size 0 the system allocates the key object itself and frees it in
    // BCryptDestroyKey.
    s = BCryptGenerateSymmetricKey(alg_, &key_, nullptr, 0, bytes(key), static_cast<ULONG>(key.size()), 0);
    if (s < 0) {
      key_ = nullptr;
      error = statusText("BCryptGenerateSymmetricKey", s);
    }
  }
  ~GcmKey() {
    // The key goes before the provider it was made from.
    if (key_) BCryptDestroyKey(key_);
    if (alg_) BCryptCloseAlgorithmProvider(alg_, 0);
  }
  GcmKey(const GcmKey&) = delete;
  GcmKey& operator=(const GcmKey&) = delete;
  BCRYPT_KEY_HANDLE get() const { return key_; }

 private:
  BCRYPT_ALG_HANDLE alg_ = nullptr;
  BCRYPT_KEY_HANDLE key_ = nullptr;
};

// The result only points at the nonce, the extra data and the tag, so all three must outlive the
// BCrypt call. Encryption writes the tag through `tag`; decryption reads the expected one from it.
BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO modeInfo(std::string_view nonce, std::string_view aad, PUCHAR tag) {
  BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
  BCRYPT_INIT_AUTH_MODE_INFO(info);
  info.pbNonce = bytes(nonce);
  info.cbNonce = static_cast<ULONG>(nonce.size());
  info.pbAuthData = aad.empty() ? nullptr : bytes(aad);
  info.cbAuthData = static_cast<ULONG>(aad.size());
  info.pbTag = tag;
  info.cbTag = static_cast<ULONG>(kGcmTagBytes);
  return info;
}

}  // namespace

bool Win32Protection::protect(std::string_view plain, std::string& blob, std::string& error) {
  DATA_BLOB in = blobOf(plain);
  DATA_BLOB out{};
  // Without the local-machine flag the blob is bound to the current user. Forbidding UI makes the
  // call fail where it would otherwise have to prompt.
  if (!CryptProtectData(&in, L"Quelby", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    error = lastErrorText("CryptProtectData");
    return false;
  }
  blob.assign(reinterpret_cast<const char*>(out.pbData), out.cbData);
  // The system allocated the output, so it is released with LocalFree once copied.
  LocalFree(out.pbData);
  return true;
}

bool Win32Protection::unprotect(std::string_view blob, std::string& plain, std::string& error) {
  DATA_BLOB in = blobOf(blob);
  DATA_BLOB out{};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    error = lastErrorText("CryptUnprotectData");
    return false;
  }
  plain.assign(reinterpret_cast<const char*>(out.pbData), out.cbData);
  // The system's buffer holds a second copy of the plain text, which would otherwise linger in the
  // freed heap block. The copy in `plain` is the caller's to wipe.
  secureWipe(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return true;
}

bool Win32Protection::randomBytes(std::size_t count, std::string& out, std::string& error) {
  out.assign(count, '\0');
  // The system-preferred generator requires a null algorithm handle.
  const NTSTATUS s = BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(out.data()), static_cast<ULONG>(count),
                                     BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  if (s < 0) {
    error = statusText("BCryptGenRandom", s);
    return false;
  }
  return true;
}

bool Win32Protection::sealAesGcm(std::string_view key, std::string_view nonce, std::string_view aad,
                                 std::string_view plain, std::string& sealed, std::string& error) {
  if (key.size() != kAesKeyBytes || nonce.size() != kGcmNonceBytes) {
    error = "BCryptEncrypt: wrong key or nonce length.";
    return false;
  }
  GcmKey k(key, error);
  if (!k.get()) return false;
  // Ciphertext is as long as the plain text, and the tag follows it: for 20 bytes of text, bytes 0
  // to 19 are ciphertext and the tag starts at offset 20.
  sealed.assign(plain.size() + kGcmTagBytes, '\0');
  auto* out = reinterpret_cast<PUCHAR>(sealed.data());
  BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info = modeInfo(nonce, aad, out + plain.size());
  ULONG written = 0;
  // The IV arguments stay empty because GCM takes its nonce from `info`. A key must never seal two
  // texts under the same nonce; the caller has to see to that.
  const NTSTATUS s = BCryptEncrypt(k.get(), bytes(plain), static_cast<ULONG>(plain.size()), &info, nullptr, 0, out,
                                   static_cast<ULONG>(plain.size()), &written, 0);
  if (s < 0 || written != plain.size()) {
    error = statusText("BCryptEncrypt", s);
    return false;
  }
  return true;
}

bool Win32Protection::openAesGcm(std::string_view key, std::string_view nonce, std::string_view aad,
                                 std::string_view sealed, std::string& plain, std::string& error) {
  // The minimum length keeps the subtraction below from wrapping around. A sealed text of exactly
  // the tag's size is valid and opens to an empty string.
  if (key.size() != kAesKeyBytes || nonce.size() != kGcmNonceBytes || sealed.size() < kGcmTagBytes) {
    error = "BCryptDecrypt: wrong key, nonce or text length.";
    return false;
  }
  GcmKey k(key, error);
  if (!k.get()) return false;
  const std::size_t length = sealed.size() - kGcmTagBytes;
  std::string tag(sealed.substr(length));
  std::string out(length, '\0');
  BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info = modeInfo(nonce, aad, reinterpret_cast<PUCHAR>(tag.data()));
  ULONG written = 0;
  // Only the ciphertext part is passed as input; the tag reaches the call through `info`. The
  // extra data must equal what was given when sealing, or the tag will not match.
  const NTSTATUS s = BCryptDecrypt(k.get(), bytes(sealed), static_cast<ULONG>(length), &info, nullptr, 0,
                                   reinterpret_cast<PUCHAR>(out.data()), static_cast<ULONG>(length), &written, 0);
  if (s < 0 || written != length) {
    // The output may hold text whose tag did not match.
    secureWipe(out);
    error = statusText("BCryptDecrypt", s);
    return false;
  }
  // `plain` is assigned only after the tag has matched, so on every failure it keeps its earlier
  // content.
  plain = std::move(out);
  return true;
}

bool Win32Protection::userDataFolder(std::string& folder, std::string& error) {
  wchar_t path[MAX_PATH] = {};
  const HRESULT hr = SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path);
  if (FAILED(hr)) {
    error = errorText("SHGetFolderPathW(CSIDL_APPDATA)", static_cast<unsigned long>(hr));
    return false;
  }
  // The folder is only named here, not created.
  folder = narrow(path) + "\\Quelby";
  return true;
}

// Encrypts in place. The size must be a multiple of CRYPTPROTECTMEMORY_BLOCK_SIZE, or the call
// fails. The same-process flag means that only this process can decrypt the bytes again.
bool Win32Protection::protectMemory(void* bytes, std::size_t size) {
  return CryptProtectMemory(bytes, static_cast<DWORD>(size), CRYPTPROTECTMEMORY_SAME_PROCESS) != FALSE;
}

// Size and flag must match those used for protecting.
bool Win32Protection::unprotectMemory(void* bytes, std::size_t size) {
  return CryptUnprotectMemory(bytes, static_cast<DWORD>(size), CRYPTPROTECTMEMORY_SAME_PROCESS) != FALSE;
}

// Locking works on whole pages and is not counted: one unlock releases a page however often it was
// locked, including for other data on it.
bool Win32Protection::lockMemory(void* bytes, std::size_t size) { return VirtualLock(bytes, size) != FALSE; }

void Win32Protection::unlockMemory(void* bytes, std::size_t size) { VirtualUnlock(bytes, size); }

bool Win32Protection::refuseMemoryReads(std::string& error) {
  // An entry that denies everyone the reading and writing of this process's
  // memory goes before the entries the process's DACL has (SetEntriesInAcl
  // puts denials first), so another program of the same user can no longer
  // open the process with PROCESS_VM_READ or PROCESS_VM_WRITE. It does not
  // stop the user's own programs from changing the DACL back (the owner may
  // always rewrite it), an administrator holding the debug privilege, the
  // system's crash dumps or hibernation file, or code running inside this
  // process.
  PACL current = nullptr;
  // `current` points into this descriptor, so the descriptor must stay allocated until the new
  // list has been built, and `current` is never freed by itself.
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  DWORD status = GetSecurityInfo(GetCurrentProcess(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                 &current, nullptr, &descriptor);
  if (status != ERROR_SUCCESS) {
    error = errorText("GetSecurityInfo", status);
    return false;
  }
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone)) {
    error = lastErrorText("AllocateAndInitializeSid");
    LocalFree(descriptor);
    return false;
  }
  EXPLICIT_ACCESS_W deny{};
  deny.grfAccessPermissions = PROCESS_VM_READ | PROCESS_VM_WRITE;
  deny.grfAccessMode = DENY_ACCESS;
  deny.grfInheritance = NO_INHERITANCE;
  deny.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  deny.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
  // With TRUSTEE_IS_SID this field is read as a SID pointer, not as a name.
  deny.Trustee.ptstrName = reinterpret_cast<LPWSTR>(everyone);
  PACL changed = nullptr;
  // Builds a merged copy in `changed` and leaves `current` as it was; nothing takes effect until
  // SetSecurityInfo.
  status = SetEntriesInAclW(1, &deny, current, &changed);
  if (status == ERROR_SUCCESS) {
    status = SetSecurityInfo(GetCurrentProcess(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                             changed, nullptr);
    if (status != ERROR_SUCCESS) error = errorText("SetSecurityInfo", status);
  } else {
    error = errorText("SetEntriesInAclW", status);
  }
  // Success and failure both pass through here. `changed` is null if the merge failed, and the SID
  // needs FreeSid, as AllocateAndInitializeSid made it.
  if (changed) LocalFree(changed);
  FreeSid(everyone);
  LocalFree(descriptor);
  return status == ERROR_SUCCESS;
}

}  // namespace quelby::win32
