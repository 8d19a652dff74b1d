// Overwrites secrets (passwords, their UTF-16 copies, input records, keys)
// before their memory is released, so a copy does not linger in freed
// memory. The writes go through a volatile pointer so the compiler cannot
// drop them as dead stores. A string or vector is wiped in its whole buffer
// (its capacity), not only in the part it uses now: an earlier, longer
// content may still sit beyond its size.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quelby {

inline void secureWipe(void* data, std::size_t bytes) {
  volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
  while (bytes--) *p++ = 0;
}

template <typename Char>
void secureWipe(std::basic_string<Char>& text) {
  text.resize(text.capacity());
  secureWipe(text.data(), text.size() * sizeof(Char));
  text.clear();
}

template <typename T>
void secureWipe(std::vector<T>& items) {
  items.resize(items.capacity());
  secureWipe(items.data(), items.size() * sizeof(T));
  items.clear();
}

// Wipes `text` on every way out of the scope that holds it.
template <typename Text>
class WipeOnExit {
 public:
  explicit WipeOnExit(Text& text) : text_(text) {}
  WipeOnExit(const WipeOnExit&) = delete;
  WipeOnExit& operator=(const WipeOnExit&) = delete;
  ~WipeOnExit() { secureWipe(text_); }

 private:
  Text& text_;
};

}  // namespace quelby
