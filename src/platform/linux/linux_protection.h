// Per-user protection and the cryptography behind sealed passwords on Linux.
//
// The password key is kept by the Secret Service (the desktop's keyring,
// through libsecret) where one answers on the session bus: the key file then
// holds only the name the keyring stores the key under, and the key itself
// comes back only for this user with the keyring unlocked. Where no keyring
// answers, the key file holds the key itself, in a file that only the user
// can read (mode 0600, the list files' folder 0700): that protects against
// other users of the machine, not against the user's own programs, root, or
// a copy of the folder.
//
// AES-256-GCM and random bytes come from OpenSSL.
#pragma once

#include <string>

#include "platform/protect.h"

namespace quelby {

// The folder of the list files and the key file: $QUELBY_DATA_DIR, else
// $XDG_DATA_HOME/quelby, else ~/.local/share/quelby. Empty when none can be
// told (no HOME).
std::string linuxDataFolder();

// Where the key of a protect() call went.
enum class KeyStore { SecretService, KeyFile };

class LinuxProtection : public Protection {
 public:
  // `useSecretService` false keeps every key in the key file (tests, and a
  // session the user has told so with QUELBY_NO_KEYRING=1).
  explicit LinuxProtection(bool useSecretService);

  bool protect(std::string_view plain, std::string& blob, std::string& error) override;
  bool unprotect(std::string_view blob, std::string& plain, std::string& error) override;
  bool randomBytes(std::size_t count, std::string& out, std::string& error) override;
  bool sealAesGcm(std::string_view key, std::string_view nonce, std::string_view aad, std::string_view plain,
                  std::string& sealed, std::string& error) override;
  bool openAesGcm(std::string_view key, std::string_view nonce, std::string_view aad, std::string_view sealed,
                  std::string& plain, std::string& error) override;
  bool userDataFolder(std::string& folder, std::string& error) override;

  // Where the last protect() put the key.
  KeyStore lastStore() const { return lastStore_; }

 private:
  bool useSecretService_;
  KeyStore lastStore_ = KeyStore::KeyFile;
};

}  // namespace quelby
