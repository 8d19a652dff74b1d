/*
 * Keeps short secrets encrypted in memory and opens them briefly in the slots of one fixed buffer.
 * The constructor picks one of two ciphers, and that choice stands for the object's life because
 * the two sealed forms cannot open each other. Sealing borrows a slot and gives it back before
 * returning, while opening hands the slot to the returned object, whose release wipes and frees
 * it. That object points back to its MemorySeal, so it must end first.
 */
#include "store/memory_seal.h"

#include <cstring>

#include "platform/secure_wipe.h"

namespace quelby {

namespace {

constexpr std::size_t kBufferBytes = kOpenedSlots * kOpenedSlotBytes;
// The sealed form when the system does not protect: a nonce, the cipher
// text of a slot's bytes and the tag.
constexpr std::size_t kAesSealedBytes = kGcmNonceBytes + kOpenedSlotBytes + kGcmTagBytes;

// True when the system's protection really changes a block and gives it back.
bool systemReallyProtects(Protection& protection) {
  // The extra byte is for the literal's closing zero; only the block itself is copied and
  // compared.
  static constexpr char kProbe[kMemoryBlockBytes + 1] = "quelby:memprobe!";
  unsigned char block[kMemoryBlockBytes];
  std::memcpy(block, kProbe, sizeof block);
  if (!protection.protectMemory(block, sizeof block)) return false;
  if (std::memcmp(block, kProbe, sizeof block) == 0) return false;  // accepted, and changed nothing
  return protection.unprotectMemory(block, sizeof block) && std::memcmp(block, kProbe, sizeof block) == 0;
}

}  // namespace

// With no owner set, release() has no slot to wipe. The caller's text must outlive the result.
OpenedSecret OpenedSecret::viewing(std::string_view text) {
  OpenedSecret opened;
  opened.text_ = text;
  opened.ok_ = true;
  return opened;
}

// The members have their defaults before the assignment runs, so its release() finds nothing to
// wipe.
OpenedSecret::OpenedSecret(OpenedSecret&& other) noexcept { *this = std::move(other); }

OpenedSecret& OpenedSecret::operator=(OpenedSecret&& other) noexcept {
  // Without this test, a self-move would wipe the slot it is meant to keep.
  if (this == &other) return *this;
  release();
  owner_ = other.owner_;
  slot_ = other.slot_;
  text_ = other.text_;
  ok_ = other.ok_;
  // The source must let go of the slot, or its destructor would wipe text the new holder still
  // views.
  other.owner_ = nullptr;
  other.slot_ = -1;
  other.text_ = {};
  other.ok_ = false;
  return *this;
}

OpenedSecret::~OpenedSecret() { release(); }

void OpenedSecret::release() {
  if (owner_ && slot_ >= 0) owner_->wipeSlot(slot_);
  owner_ = nullptr;
  slot_ = -1;
  text_ = {};
  ok_ = false;
}

MemorySeal::MemorySeal(Protection& protection)
    : protection_(protection), buffer_(std::make_unique<unsigned char[]>(kBufferBytes)) {
  secureWipe(buffer_.get(), kBufferBytes);
  locked_ = protection_.lockMemory(buffer_.get(), kBufferBytes);
  std::string error;
  readsRefused_ = protection_.refuseMemoryReads(error);
  systemProtects_ = systemReallyProtects(protection_);
  // The key is needed only without system protection. If it cannot be made, seal() and open() find
  // the wrong key length and fail for texts that are not empty.
  if (!systemProtects_ && !protection_.randomBytes(kAesKeyBytes, key_, error)) secureWipe(key_);
}

MemorySeal::~MemorySeal() {
  // Wiped while still locked, so that no opened text can reach the swap file between the two
  // steps.
  secureWipe(buffer_.get(), kBufferBytes);
  if (locked_) protection_.unlockMemory(buffer_.get(), kBufferBytes);
  secureWipe(key_);
}

int MemorySeal::takeSlot() {
  for (int i = 0; i < kOpenedSlots; ++i)
    if (!used_[static_cast<std::size_t>(i)]) {
      used_[static_cast<std::size_t>(i)] = true;
      return i;
    }
  return -1;
}

// The slot is cleared before it counts as free. seal() relies on this, as it writes only the
// length and the text and leaves the rest of the slot as it finds it.
void MemorySeal::wipeSlot(int index) {
  secureWipe(slot(index), kOpenedSlotBytes);
  used_[static_cast<std::size_t>(index)] = false;
}

std::string MemorySeal::nextNonce() {
  // A counter: under one key for one process, no nonce comes twice.
  std::string nonce(kGcmNonceBytes, '\0');
  ++sealed_;
  // The lowest byte goes first: a count of 258 gives the bytes 2, 1 and then zeros.
  for (std::size_t i = 0; i < 8; ++i) nonce[i] = static_cast<char>((sealed_ >> (8 * i)) & 0xFF);
  return nonce;
}

bool MemorySeal::seal(std::string_view plain, std::string& sealed) {
  // The old sealed value goes first, even if sealing then fails, so `plain` must not view the same
  // string.
  secureWipe(sealed);
  if (plain.empty()) return true;
  if (plain.size() > kMaxSealedTextBytes) return false;
  const int index = takeSlot();
  if (index < 0) return false;
  unsigned char* block = slot(index);
  // A text of 5 bytes gives a 5, the text and 186 zeros, and all 192 bytes are encrypted.
  block[0] = static_cast<unsigned char>(plain.size());
  std::memcpy(block + 1, plain.data(), plain.size());
  bool ok = false;
  if (systemProtects_) {
    // Encrypted where it lies, then copied out: no clear copy leaves the slot.
    ok = protection_.protectMemory(block, kOpenedSlotBytes);
    if (ok) sealed.assign(reinterpret_cast<const char*>(block), kOpenedSlotBytes);
  } else if (key_.size() == kAesKeyBytes) {
    const std::string nonce = nextNonce();
    std::string out;
    std::string error;
    ok = protection_.sealAesGcm(key_, nonce, {}, {reinterpret_cast<const char*>(block), kOpenedSlotBytes}, out,
                                error) &&
         out.size() == kOpenedSlotBytes + kGcmTagBytes;
    if (ok) sealed = nonce + out;
  }
  wipeSlot(index);
  return ok;
}

OpenedSecret MemorySeal::open(std::string_view sealed) {
  if (sealed.empty()) return OpenedSecret::viewing({});
  OpenedSecret opened;
  const int index = takeSlot();
  if (index < 0) return opened;
  // The result owns the slot before anything is decrypted, so each return below frees it through
  // the destructor.
  opened.owner_ = this;
  opened.slot_ = index;
  unsigned char* block = slot(index);
  bool ok = false;
  if (systemProtects_) {
    if (sealed.size() == kOpenedSlotBytes) {
      std::memcpy(block, sealed.data(), kOpenedSlotBytes);
      ok = protection_.unprotectMemory(block, kOpenedSlotBytes);
    }
  } else if (sealed.size() == kAesSealedBytes && key_.size() == kAesKeyBytes) {
    std::string plain;
    std::string error;
    ok = protection_.openAesGcm(key_, sealed.substr(0, kGcmNonceBytes), {}, sealed.substr(kGcmNonceBytes), plain,
                                error) &&
         plain.size() == kOpenedSlotBytes;
    // The cipher gives its result in a string of its own, wiped at once.
    if (ok) std::memcpy(block, plain.data(), kOpenedSlotBytes);
    secureWipe(plain);
  }
  // The length byte is checked before use, since a larger value would let the view run past its
  // slot.
  if (ok && block[0] <= kMaxSealedTextBytes) {
    opened.text_ = std::string_view(reinterpret_cast<const char*>(block) + 1, block[0]);
    opened.ok_ = true;
  }
  return opened;  // a failed open still holds its slot until it ends, wiped
}

}  // namespace quelby
