/*
 * Plays a registry that holds a single key with a single default value. A caller opens the key,
 * queries it and closes it; a count of open handles is the only state, and query and close refuse
 * once it is back at zero.
 */
#include "platform/linux/linux_registry.h"

#include <cstring>


namespace quelby {

namespace {

// The key that names the command opening web addresses.
constexpr const char* kHttpCommandKey = "http\\shell\\open\\command";

// Folds ASCII letters only, so the result does not depend on the locale.
bool sameKey(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if ((x >= 'A' && x <= 'Z' ? x + 32 : x) != (y >= 'A' && y <= 'Z' ? y + 32 : y)) return false;
  }
  return true;
}

}  // namespace

long LinuxRegistry::regOpenKeyExA(RegKey root, const std::string& subKey, std::uint32_t, std::uint32_t,
                                  RegKey& key) {
  // Key names compare without regard to case, as the registry's do.
  if (root != kHkeyClassesRoot || !sameKey(subKey, kHttpCommandKey)) return kErrorFileNotFound;
  // Every open hands out this same handle value; only open_ tells how many are outstanding.
  key = kHttpCommand;
  ++open_;
  return kErrorSuccess;
}

long LinuxRegistry::regQueryValueExA(RegKey key, const std::string& valueName, std::uint32_t, std::uint32_t& type,
                                     unsigned char* data, std::uint32_t& size) {
  if (key != kHttpCommand || open_ == 0) return kErrorInvalidHandle;
  if (!valueName.empty()) return kErrorFileNotFound;
  // The terminating zero counts: the command has 13 characters, so 14 bytes are needed.
  const std::uint32_t needed = static_cast<std::uint32_t>(std::strlen(kLinuxBrowserCommand)) + 1;
  type = kRegSz;
  // Null data is a question for the size and succeeds; a buffer that is too short gets the size
  // along with an error, and nothing is copied.
  if (data == nullptr || size < needed) {
    size = needed;
    return data == nullptr ? kErrorSuccess : kErrorMoreData;
  }
  std::memcpy(data, kLinuxBrowserCommand, needed);
  size = needed;
  return kErrorSuccess;
}

long LinuxRegistry::regCloseKey(RegKey key) {
  if (key != kHttpCommand || open_ == 0) return kErrorInvalidHandle;
  --open_;
  return kErrorSuccess;
}

}  // namespace quelby
