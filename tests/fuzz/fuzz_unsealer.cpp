// Fuzzes the unsealer up to and past the decryption. The first byte picks
// what the rest of the input is:
//   0  a password, sealed with the test key as the program seals one;
//   1  a padded block of any bytes, sealed with the test key directly (a
//      length byte that lies, padding that is not zero, a block of another
//      size), so that decryption succeeds and what follows it is fuzzed;
//   2  a short password sealed with the test key, then bytes of the sealed
//      text changed at positions the input gives;
//   3  any text after the marker (the text decoder).
// Properties: a value either opens to a password or is refused with a
// reason; a password that opens is not empty, has no zero byte, is valid
// UTF-8, fits, and is exactly the one sealed. Through the store, a value
// that opens loads as that password and one that does not is unreadable;
// a save that does not touch it writes it back byte for byte into both
// files, and no sealed text ever reaches a file in clear.
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_world.h"
#include "platform/utf8.h"
#include "store/list_record.h"
#include "store/password_store.h"

using namespace quelby;
using namespace quelby::fuzz;

namespace {

struct World {
  RepeatableProtection protection;
  sim::SimCodePage codePage;
  std::string goodField;  // row 2: a value that must open whatever row 1 holds

  World() {
    sim::SimFiles files;
    putTestKey(files, protection);
    PasswordSealer sealer(files, protection);
    std::string text;
    std::string error;
    check(sealer.seal("row-two-password", text, error));
    goodField = padField(text, kPasswordFieldBytes);
  }
};

World& world() {
  static World w;
  return w;
}

bool readsBack(std::string_view password) {
  return !password.empty() && password.size() <= kMaxPasswordBytes &&
         password.find('\0') == std::string_view::npos && isValidUtf8(password);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  World& w = world();
  const int mode = data[0] & 3;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);

  RecordingFiles files;
  putTestKey(files, w.protection);
  PasswordSealer sealer(files, w.protection);
  std::string error;

  // The field, and what opening it must give (nothing: it must not open;
  // no expectation for a changed sealed text).
  std::string text;
  std::string sealedBytes;  // what was sealed, to be looked for in clear
  std::optional<std::string> expected;
  bool expectationKnown = true;
  switch (mode) {
    case 0: {
      const std::string password = input.substr(0, kMaxPasswordBytes);
      check(sealer.seal(password, text, error));
      sealedBytes = password;
      if (readsBack(password)) expected = password;
      break;
    }
    case 1: {
      const std::string block = input.substr(0, 2 * kPaddedBlockBytes);
      std::string nonce;
      std::string sealed;
      check(w.protection.randomBytes(kGcmNonceBytes, nonce, error));
      check(w.protection.sealAesGcm(testKey(), nonce, kSealMarker, block, sealed, error));
      text = std::string(kSealMarker) + base64Encode(nonce + sealed);
      sealedBytes = block;
      const auto length = static_cast<unsigned char>(block.empty() ? 0 : block[0]);
      if (block.size() == kPaddedBlockBytes && length <= kMaxPasswordBytes &&
          readsBack(std::string_view(block).substr(1, length)))
        expected = block.substr(1, length);
      break;
    }
    case 2: {
      const std::size_t length = input.empty() ? 0 : static_cast<unsigned char>(input[0]) % 40;
      const std::string password = input.empty() ? std::string() : input.substr(1, length);
      check(sealer.seal(password, text, error));
      sealedBytes = password;
      for (std::size_t i = 1 + password.size(); i + 1 < input.size(); i += 2)
        text[static_cast<unsigned char>(input[i]) % text.size()] ^= input[i + 1];
      expectationKnown = false;
      if (readsBack(password)) expected = password;  // the only password it may open to
      break;
    }
    default:
      text = std::string(kSealMarker) + input;
      break;
  }

  const std::string field = padField(text, kPasswordFieldBytes);  // a longer text is cut, as a file holds it
  std::string password;
  std::string why;
  const bool opened = sealer.open(field, password, why);
  if (opened) {
    check(readsBack(password));
    check(expected && password == *expected);
  } else {
    check(!why.empty());
    check(!expectationKnown || !expected || field.size() < text.size());
  }

  // Through the store: the field in row 1, a good value in row 2.
  std::string image(kListFileSize, '\0');
  image.replace(rowOffset(1), 186, padField("App", 100) + padField("me", 50) + padField("Tab", 18) + padField("Enter", 18));
  image.replace(rowOffset(1) + 186, kPasswordFieldBytes, field);
  image.replace(rowOffset(2) + 186, kPasswordFieldBytes, w.goodField);
  files.put(PasswordStore::kDataFile, image);
  PasswordStore store(files, w.codePage, w.protection);
  check(store.load().ok);
  if (store.damaged()) {
    // No save writes this field (a zero byte inside its text, or the marker
    // further in): nothing of the file is used.
    check(field[0] != '\0' && (field.find('\0') != std::string::npos ||
                                (!isSealed(field) && field.find(kSealMarker) != std::string::npos)));
    check(store.working() == EntryTable{});
    return 0;
  }
  check(store.working().cell(2, kColPassword) == "row-two-password");
  if (!isSealed(field)) return 0;  // a changed marker: a plain value of an old file
  check(store.unreadable(1) == !opened);
  check(store.working().cell(1, kColPassword) == (opened ? password : std::string()));

  store.working().cell(2, 2) = "changed";  // a save that leaves row 1 alone
  check(store.save().ok);
  for (const char* name : {PasswordStore::kDataFile, PasswordStore::kBackupFile}) {
    const std::string& saved = files.content(name);
    check(saved.compare(rowOffset(1) + 186, kPasswordFieldBytes, field) == 0);
    check(saved.compare(rowOffset(2) + 186, kPasswordFieldBytes, w.goodField) == 0);
  }
  // Nothing that was sealed shows in clear, unless the input itself holds it.
  const std::string allowed = image + padField("changed", 50);
  for (const auto& written : files.written)
    check(!holdsInClear(written.content, sealedBytes) || holdsInClear(allowed, sealedBytes));
  return 0;
}
