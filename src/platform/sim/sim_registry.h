// The simulated registry: keys and typed values that tests set up, read
// through the same calls as the real one, with every open key tracked so a
// test can see that each one was closed.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace quelby::sim {

class SimRegistry : public Registry {
 public:
  // Registry
  long regOpenKeyExA(RegKey root, const std::string& subKey, std::uint32_t options, std::uint32_t access,
                     RegKey& key) override;
  long regQueryValueExA(RegKey key, const std::string& valueName, std::uint32_t reserved, std::uint32_t& type,
                        unsigned char* data, std::uint32_t& size) override;
  long regCloseKey(RegKey key) override;

  // Test set-up. Names are matched without regard to case, as the system does.
  void createKey(RegKey root, const std::string& subKey);
  // Stores raw bytes of any type (creating the key).
  void setValue(RegKey root, const std::string& subKey, const std::string& name, std::uint32_t type,
                std::string bytes);
  // Stores a REG_SZ text with its terminating NUL (creating the key).
  void setString(RegKey root, const std::string& subKey, const std::string& name, const std::string& text);
  void removeKey(RegKey root, const std::string& subKey);

  // What the program did.
  struct OpenCall {
    RegKey root;
    std::string subKey;
    std::uint32_t options;
    std::uint32_t access;
    long result;
  };
  const std::vector<OpenCall>& opens() const { return opens_; }
  int openKeys() const { return static_cast<int>(open_.size()); }
  int queries() const { return queries_; }
  int badCloses() const { return badCloses_; }

 private:
  struct Value {
    std::uint32_t type;
    std::string bytes;
  };
  using Values = std::map<std::string, Value>;
  using Path = std::pair<RegKey, std::string>;
  static std::string fold(const std::string& name);

  std::map<Path, Values> keys_;
  std::map<RegKey, Path> open_;
  RegKey nextKey_ = 0x1000;
  std::vector<OpenCall> opens_;
  int queries_ = 0;
  int badCloses_ = 0;
};

}  // namespace quelby::sim
