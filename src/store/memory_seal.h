// MemorySeal: the passwords a running program holds, each only sealed.
//
// A sealed password is opaque bytes under a key of this process alone: the
// system's in-place memory protection (CryptProtectMemory, same process)
// where it really encrypts, which is checked once when the seal is made, by
// protecting a known block and comparing; otherwise AES-256-GCM under a
// random key made for this process. Either way the sealed form has one
// length for every password, so it tells nothing of the password's length.
//
// A password is opened only for the moment it is typed or shown, into a slot
// of one locked buffer (kept out of the swap file where the system lets it),
// and its slot is wiped when the OpenedSecret that views it ends. Making the
// seal also asks the system to refuse other processes the reading of this
// process's memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/protect.h"

namespace quelby {

// An opened password's slot: a length byte, the text, zeros.
inline constexpr std::size_t kOpenedSlotBytes = 12 * kMemoryBlockBytes;  // 192
// The longest text a seal holds, in bytes.
inline constexpr std::size_t kMaxSealedTextBytes = kOpenedSlotBytes - 1;  // 191
// How many passwords can be open at once (a sequence typed inside the pause
// of another, the editor showing one meanwhile).
inline constexpr int kOpenedSlots = 4;

class MemorySeal;

// A view of one opened password; wipes its slot when it ends.
class OpenedSecret {
 public:
  OpenedSecret() = default;
  // Views text that is not sealed (a table without a seal).
  static OpenedSecret viewing(std::string_view text);
  OpenedSecret(OpenedSecret&& other) noexcept;
  OpenedSecret& operator=(OpenedSecret&& other) noexcept;
  ~OpenedSecret();

  // False when the password could not be opened.
  bool ok() const { return ok_; }
  std::string_view text() const { return text_; }

 private:
  friend class MemorySeal;
  void release();

  MemorySeal* owner_ = nullptr;
  int slot_ = -1;
  std::string_view text_;
  bool ok_ = false;
};

class MemorySeal {
 public:
  explicit MemorySeal(Protection& protection);
  ~MemorySeal();
  MemorySeal(const MemorySeal&) = delete;
  MemorySeal& operator=(const MemorySeal&) = delete;

  // The sealed form of `plain`; an empty text seals as an empty text. False
  // when the text is longer than kMaxSealedTextBytes or the cipher fails.
  bool seal(std::string_view plain, std::string& sealed);
  // Opens `sealed` into a free slot (an empty text opens as an empty text);
  // not ok() when it does not open or every slot is in use.
  OpenedSecret open(std::string_view sealed);

  // What the check at the start found: the system's protection encrypts.
  bool systemProtects() const { return systemProtects_; }
  // The buffer of opened passwords is locked in memory.
  bool locked() const { return locked_; }
  // The system refuses other processes' reads of this process's memory.
  bool readsRefused() const { return readsRefused_; }

 private:
  friend class OpenedSecret;
  unsigned char* slot(int index) { return buffer_.get() + static_cast<std::size_t>(index) * kOpenedSlotBytes; }
  int takeSlot();
  void wipeSlot(int index);
  std::string nextNonce();

  Protection& protection_;
  std::unique_ptr<unsigned char[]> buffer_;
  std::array<bool, kOpenedSlots> used_{};
  bool locked_ = false;
  bool systemProtects_ = false;
  bool readsRefused_ = false;
  std::string key_;  // the AES key when the system does not protect
  std::uint64_t sealed_ = 0;
};

}  // namespace quelby
