/*
 * Keeps a key either in the desktop's keyring or in the returned blob itself, and offers random
 * bytes, AES-GCM and the data folder behind the same bool-plus-error-text convention. protect()
 * tries the keyring first and falls back to the blob; the header it writes is what unprotect()
 * later reads to pick the way back. Both keyring calls block, so each runs in a scope with a
 * Deadline that cancels it from a second thread. The key travels to the keyring as hex text and is
 * decoded again on the way out.
 */
#include "platform/linux/linux_protection.h"

#include <libsecret/secret.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/openssl_gcm.h"
#include "platform/secure_wipe.h"

namespace quelby {

namespace {

// The blob's first line says where the key is.
constexpr std::string_view kKeyringHeader = "QUELBY-KEYRING-1\n";
constexpr std::string_view kFileHeader = "QUELBY-KEYFILE-1\n";

// A keyring that does not answer in this time (a locked keyring whose unlock
// prompt nobody answers, a bus that hangs) counts as none.
constexpr auto kKeyringTimeout = std::chrono::seconds(20);

// The static keeps one schema at one address for the whole run. The entry with a null name ends
// the attribute list; "key-id" is the attribute that both the store and the lookup match on.
const SecretSchema* keySchema() {
  static const SecretSchema schema = {"org.quelby.PasswordKey",
                                      SECRET_SCHEMA_NONE,
                                      {{"key-id", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

// Writes two lowercase digits per byte, high half first, so 0x3F becomes "3f". The keyring call
// takes a C string, and in hex a zero byte inside the key cannot cut it short.
std::string toHex(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    // A plain char may be negative from 0x80 up, and shifting it would then index before the
    // table.
    const auto b = static_cast<unsigned char>(c);
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Takes lowercase digits only, as toHex() writes them: "3f" gives 3 * 16 + 15 = 63. An empty text
// succeeds with an empty result. On a bad digit `out` keeps the bytes decoded so far, so use it
// only after true.
bool fromHex(std::string_view hex, std::string& out) {
  if (hex.size() % 2 != 0) return false;
  auto value = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
  out.clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = value(hex[i]), lo = value(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

// Cancels `cancellable` unless disarmed within the timeout.
class Deadline {
 public:
  explicit Deadline(GCancellable* cancellable)
      : thread_([this, cancellable] {
          std::unique_lock<std::mutex> lock(mutex_);
          // The predicate is also tested before waiting, so a Deadline disarmed before this thread
          // got here ends at once. Only a full timeout with disarmed_ still false cancels.
          if (!done_.wait_for(lock, kKeyringTimeout, [this] { return disarmed_; })) g_cancellable_cancel(cancellable);
        }) {}
  ~Deadline() {
    {
      // Set under the mutex, so the change cannot fall between the waiter's test and its sleep and
      // leave the notification unheard.
      std::lock_guard<std::mutex> lock(mutex_);
      disarmed_ = true;
    }
    done_.notify_all();
    // After the join nothing here touches the cancellable any more, which lets the caller release
    // it once the scope has ended.
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool disarmed_ = false;
  // Declared last, so it is constructed last: the thread starts using the members above at once.
  std::thread thread_;
};

// Takes over `error` and frees it after copying its message; null gives "<call>: failed".
std::string gerrorText(const char* call, GError* error) {
  std::string text = std::string(call) + ": " + (error != nullptr ? error->message : "failed");
  if (error != nullptr) g_error_free(error);
  return text;
}

// Looks at the environment only. A bus that is named but does not answer shows up later as a
// failed or cancelled keyring call.
bool sessionBusNamed() {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  return bus != nullptr && *bus != '\0';
}

}  // namespace

std::string linuxDataFolder() {
  if (const char* dir = std::getenv("QUELBY_DATA_DIR"); dir != nullptr && *dir != '\0') return dir;
  // A relative XDG_DATA_HOME is passed over and HOME decides instead.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/') return std::string(data) + "/quelby";
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    return std::string(home) + "/.local/share/quelby";
  return {};
}

LinuxProtection::LinuxProtection(bool useSecretService) : useSecretService_(useSecretService) {}

bool LinuxProtection::protect(std::string_view plain, std::string& blob, std::string& error) {
  if (useSecretService_ && sessionBusNamed()) {
    std::string id;
    // 16 random bytes become a name of 32 hex digits. Each call gets a fresh name, so storing a
    // new key does not replace one that an older blob refers to.
    if (!opensslRandomBytes(16, id)) {
      error = "RAND_bytes: no random bytes.";
      return false;
    }
    const std::string name = toHex(id);
    std::string secret = toHex(plain);
    GCancellable* cancellable = g_cancellable_new();
    GError* failure = nullptr;
    gboolean stored = FALSE;
    {
      // The inner scope must close before the g_object_unref below, as the Deadline's thread may
      // still use the cancellable until then.
      Deadline deadline(cancellable);
      stored = secret_password_store_sync(keySchema(), SECRET_COLLECTION_DEFAULT, "Quelby password key",
                                          secret.c_str(), cancellable, &failure, "key-id", name.c_str(), nullptr);
    }
    g_object_unref(cancellable);
    secureWipe(secret);
    if (stored) {
      blob.assign(kKeyringHeader);
      blob += name;
      lastStore_ = KeyStore::SecretService;
      return true;
    }
    // No keyring answers: the key goes into the key file.
    if (failure != nullptr) g_error_free(failure);
  }
  blob.assign(kFileHeader);
  blob.append(plain);
  lastStore_ = KeyStore::KeyFile;
  return true;
}

// The blob alone decides where to look; useSecretService_ is not asked, so a key stored in the
// keyring earlier is still looked up there.
bool LinuxProtection::unprotect(std::string_view blob, std::string& plain, std::string& error) {
  // substr() on a shorter blob just returns what there is, so an empty or cut blob compares
  // unequal and ends in the error below.
  if (blob.substr(0, kFileHeader.size()) == kFileHeader) {
    plain.assign(blob.substr(kFileHeader.size()));
    return true;
  }
  if (blob.substr(0, kKeyringHeader.size()) != kKeyringHeader) {
    error = "The key file is not one of this program's.";
    return false;
  }
  const std::string name(blob.substr(kKeyringHeader.size()));
  if (!sessionBusNamed()) {
    error = "The key is kept in the desktop's keyring, and this session has no session bus to reach it.";
    return false;
  }
  GCancellable* cancellable = g_cancellable_new();
  GError* failure = nullptr;
  gchar* secret = nullptr;
  {
    Deadline deadline(cancellable);
    secret = secret_password_lookup_sync(keySchema(), cancellable, &failure, "key-id", name.c_str(), nullptr);
  }
  g_object_unref(cancellable);
  // Null with an error means the lookup failed or was cancelled by the Deadline; null without one
  // means nothing matched the name.
  if (secret == nullptr) {
    error = failure != nullptr ? gerrorText("secret_password_lookup_sync", failure)
                               : "The desktop's keyring holds no key named " + name + ".";
    return false;
  }
  const bool ok = fromHex(secret, plain);
  // Memory from libsecret goes back through its own function, which clears the text before freeing
  // it.
  secret_password_free(secret);
  if (!ok) error = "The key in the desktop's keyring is damaged.";
  return ok;
}

bool LinuxProtection::randomBytes(std::size_t count, std::string& out, std::string& error) {
  if (opensslRandomBytes(count, out)) return true;
  error = "RAND_bytes: no random bytes.";
  return false;
}

bool LinuxProtection::sealAesGcm(std::string_view key, std::string_view nonce, std::string_view aad,
                                 std::string_view plain, std::string& sealed, std::string& error) {
  if (opensslSealAesGcm(key, nonce, aad, plain, sealed)) return true;
  error = "EVP_EncryptFinal_ex: the key or the nonce is not of its size.";
  return false;
}

bool LinuxProtection::openAesGcm(std::string_view key, std::string_view nonce, std::string_view aad,
                                 std::string_view sealed, std::string& plain, std::string& error) {
  if (opensslOpenAesGcm(key, nonce, aad, sealed, plain)) return true;
  error = "EVP_DecryptFinal_ex: the authentication tag does not match.";
  return false;
}

bool LinuxProtection::userDataFolder(std::string& folder, std::string& error) {
  folder = linuxDataFolder();
  if (folder.empty()) {
    error = "Neither QUELBY_DATA_DIR, XDG_DATA_HOME nor HOME is set.";
    return false;
  }
  // The folder leaves with a trailing slash, so a file name can be appended directly.
  if (folder.back() != '/') folder += '/';
  return true;
}

}  // namespace quelby
