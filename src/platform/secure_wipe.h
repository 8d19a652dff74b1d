// Overwrites secrets (passwords, their UTF-16 copies, input records) before
// their memory is released, so a copy does not linger in freed memory. The
// writes go through a volatile pointer so the compiler cannot drop them as
// dead stores.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quelby {

inline void secureWipe(void* data, std::size_t bytes) {
  volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
  while (bytes--) *p++ = 0;
}

// Wipes the whole capacity of the string, then empties it.
template <typename Char>
void secureWipe(std::basic_string<Char>& text) {
  text.resize(text.capacity());
  secureWipe(text.data(), text.size() * sizeof(Char));
  text.clear();
}

template <typename T>
void secureWipe(std::vector<T>& items) {
  secureWipe(items.data(), items.size() * sizeof(T));
  items.clear();
}

// A string that wipes itself when it goes out of scope.
class SecretText {
 public:
  SecretText() = default;
  explicit SecretText(std::string text) : text_(std::move(text)) {}
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;
  ~SecretText() { secureWipe(text_); }
  std::string& get() { return text_; }
  const std::string& get() const { return text_; }

 private:
  std::string text_;
};

}  // namespace quelby
