/*
 * Holds keys and their values in memory under case-folded names. Opening a key hands out a new
 * handle that maps to the key's path, and queries go from handle to path to value. Opens, queries
 * and closes of unknown handles are recorded for tests.
 */
#include "platform/sim/sim_registry.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace quelby::sim {

// Applied when storing and when looking up, so "Software" and "SOFTWARE" reach the same key.
std::string SimRegistry::fold(const std::string& name) {
  std::string out = name;
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

long SimRegistry::regOpenKeyExA(RegKey root, const std::string& subKey, std::uint32_t options,
                                std::uint32_t access, RegKey& key) {
  long result = kErrorFileNotFound;
  if (keys_.count({root, fold(subKey)})) {
    key = ++nextKey_;
    open_[key] = {root, fold(subKey)};
    result = kErrorSuccess;
  }
  // Failed opens are logged too, with the name as the caller spelled it.
  opens_.push_back({root, subKey, options, access, result});
  return result;
}

long SimRegistry::regQueryValueExA(RegKey key, const std::string& valueName, std::uint32_t, std::uint32_t& type,
                                   unsigned char* data, std::uint32_t& size) {
  ++queries_;
  auto open = open_.find(key);
  if (open == open_.end()) return kErrorInvalidHandle;
  auto values = keys_.find(open->second);
  if (values == keys_.end()) return kErrorFileNotFound;  // removed while open
  auto value = values->second.find(fold(valueName));
  if (value == values->second.end()) return kErrorFileNotFound;
  type = value->second.type;
  const auto needed = static_cast<std::uint32_t>(value->second.bytes.size());
  // On entry size is the buffer's capacity. A 3-byte value with size 2 returns kErrorMoreData and
  // sets size to 3, so the caller can retry with enough room.
  if (needed > size) {
    size = needed;
    return kErrorMoreData;
  }
  if (data && needed) std::memcpy(data, value->second.bytes.data(), needed);
  size = needed;
  return kErrorSuccess;
}

long SimRegistry::regCloseKey(RegKey key) {
  if (open_.erase(key) == 0) {
    ++badCloses_;
    return kErrorInvalidHandle;
  }
  return kErrorSuccess;
}

// Indexing creates the key without values, and leaves those of an existing key alone.
void SimRegistry::createKey(RegKey root, const std::string& subKey) { keys_[{root, fold(subKey)}]; }

void SimRegistry::setValue(RegKey root, const std::string& subKey, const std::string& name, std::uint32_t type,
                           std::string bytes) {
  keys_[{root, fold(subKey)}][fold(name)] = Value{type, std::move(bytes)};
}

void SimRegistry::setString(RegKey root, const std::string& subKey, const std::string& name,
                            const std::string& text) {
  // The terminating null counts as stored data, so "ab" takes 3 bytes.
  setValue(root, subKey, name, kRegSz, text + std::string(1, '\0'));
}

void SimRegistry::removeKey(RegKey root, const std::string& subKey) { keys_.erase({root, fold(subKey)}); }

}  // namespace quelby::sim
