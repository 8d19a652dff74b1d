// Fuzzes a whole load and save of the password list: a mutated palist.dat is
// loaded, a few cells are edited, another copy of the program may write the
// file before or in the middle of the save, and the save is made to fail or
// "crash" at a step the input picks; then a save without failures runs.
//
// Input: three control bytes, then the file image. In the image, a password
// field that begins with "SEAL:" is replaced, before the load, by the sealed
// form (test key) of the bytes after it up to the first '~' (or the field's
// end), spaces and zero bytes included: the fuzzer chooses what decrypts.
//   byte 0: bit 0 a backup exists (the image again), bit 1 another copy
//           writes the file (the image's rows turned by one), bit 2 it does
//           so in the middle of this save (at its rename), not before it;
//   byte 1: the step of the save that fails (bits 0-5, 0 for none), bit 6
//           makes it a crash;
//   byte 2: bits 0-3 the edits (a new password, a cleared name, a new log-in
//           name, a cleared password), bits 4-7 the row edited (1 to 16).
// Properties: no text that was sealed, and no password entered, is in clear
// in any byte given to the file system (temporary files included), unless
// the input holds it in clear (the cipher text of a sealed value that opens
// is not searched); every password field written is spaces, a sealed value
// that opens, or a field the input held byte for byte; after the last save
// the file reads back as the store shows it.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_world.h"
#include "store/list_record.h"
#include "store/password_store.h"

using namespace quelby;
using namespace quelby::fuzz;

namespace {

constexpr std::size_t kControlBytes = 3;
constexpr std::size_t kPasswordOffset = 186;
const std::string kNewPassword = "Entered-Password-7";

struct Image {
  std::string bytes;                 // the file, sealed values in place
  std::vector<std::string> secrets;  // what was sealed into it
};

Image sealMarked(std::string bytes, PasswordSealer& sealer) {
  Image out;
  for (int r = 1; r <= kRows; ++r) {
    const std::size_t at = rowOffset(r) + kPasswordOffset;
    if (at + 5 > bytes.size() || bytes.compare(at, 5, "SEAL:") != 0) continue;
    const std::size_t room = std::min(kPasswordFieldBytes, bytes.size() - at);
    std::string plain = bytes.substr(at + 5, room - 5);
    plain = plain.substr(0, std::min(plain.find('~'), kMaxPasswordBytes));
    std::string text;
    std::string error;
    check(sealer.seal(plain, text, error));
    bytes.replace(at, room, padField(text, kPasswordFieldBytes).substr(0, room));
    out.secrets.push_back(plain);
  }
  out.bytes = std::move(bytes);
  return out;
}

// A written file with every password field that opens put as spaces. Such a
// field is cipher text (the property below checks that it opens), and its
// base64 can hold any run of letters: the nonces repeat from run to run, so
// the fuzzer soon learns the text of a value this save seals and makes a
// "secret" of a piece of it.
std::string openingFieldsBlank(std::string content, PasswordSealer& sealer) {
  for (int r = 1; r <= kRows; ++r) {
    const std::size_t at = rowOffset(r) + kPasswordOffset;
    if (at >= content.size()) break;
    const std::size_t room = std::min(kPasswordFieldBytes, content.size() - at);
    std::string password;
    std::string why;
    if (sealer.open(std::string_view(content).substr(at, room), password, why)) content.replace(at, room, room, ' ');
  }
  return content;
}

// The image with its rows turned by one: row 1 moves to row 2, row 24 to 1.
std::string turned(const std::string& image) {
  std::string padded = image;
  if (padded.size() < kListFileSize) padded.resize(kListFileSize, '\0');
  std::string out = padded;
  for (int r = 1; r <= kRows; ++r) out.replace(rowOffset(r % kRows + 1), kRecordSize, padded, rowOffset(r), kRecordSize);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kControlBytes) return 0;
  const std::uint8_t copies = data[0];
  const std::uint8_t failure = data[1];
  const std::uint8_t edits = data[2];

  RecordingFiles files;
  RepeatableProtection protection;
  sim::SimCodePage codePage;
  putTestKey(files, protection);
  PasswordSealer sealer(files, protection);
  const Image image =
      sealMarked(std::string(reinterpret_cast<const char*>(data) + kControlBytes, size - kControlBytes), sealer);
  const std::string other = turned(image.bytes);
  files.put(PasswordStore::kDataFile, image.bytes);
  if (copies & 1) files.put(PasswordStore::kBackupFile, image.bytes);

  PasswordStore store(files, codePage, protection);
  check(store.load().ok);
  if (store.damaged()) {
    // A damaged file: no entry, and no save (nobody agreed) replaces it.
    check(store.working() == EntryTable{});
    check(!store.save().dataWritten);
    check(files.content(PasswordStore::kDataFile) == image.bytes);
    return 0;
  }

  std::vector<std::string> secrets = image.secrets;
  const int row = (edits >> 4) + 1;
  if (edits & 1) {
    store.working().cell(row, kColPassword) = kNewPassword;
    secrets.push_back(kNewPassword);
  }
  if (edits & 2) store.working().cell(row, 1).clear();
  if (edits & 4) store.working().cell(row, 2) = "new-login";
  if (edits & 8) store.working().cell(row % kRows + 1, kColPassword).clear();
  for (int r = 1; r <= kRows; ++r) secrets.push_back(store.working().cell(r, kColPassword));

  if (copies & 2) {
    if (copies & 4) {
      files.beforeStep = [&](sim::FileCall call, const std::string& path) {
        if (call != sim::FileCall::Attributes || path != PasswordStore::kDataFile) return;
        files.beforeStep = nullptr;
        files.put(PasswordStore::kDataFile, other);
      };
    } else {
      files.put(PasswordStore::kDataFile, other);
    }
  }
  const int step = failure & 0x3F;
  if (step != 0) (failure & 0x40 ? files.crashAtStep : files.failAtStep) = files.stepsTaken + step;
  try {
    store.save();
  } catch (const sim::SimCrash&) {
  }
  files.beforeStep = nullptr;
  files.failAtStep = files.crashAtStep = 0;
  const StoreResult last = store.save();
  check(last.ok);

  // No secret in clear. Fields that open under the test key are left out of
  // the search: a password the input chose may spell a sealed value's text.
  const std::string input = image.bytes + other;
  for (const auto& written : files.written) {
    const std::string clear = openingFieldsBlank(written.content, sealer);
    for (const std::string& secret : secrets) check(!holdsInClear(clear, secret) || holdsInClear(input, secret));
  }

  // Every password field written: spaces, a sealed value that opens, or a
  // field of the input as it was.
  const RawRows inputRows[] = {readRecords(image.bytes), readRecords(other)};
  for (const auto& written : files.written) {
    const RawRows rows = readRecords(written.content);
    for (int r = 1; r <= kRows; ++r) {
      const std::string& field = rows[r - 1][kColPassword - 1];
      if (field == std::string(kPasswordFieldBytes, ' ')) continue;
      std::string password;
      std::string why;
      if (isSealed(field) && sealer.open(field, password, why)) continue;
      bool fromInput = false;
      for (const RawRows& in : inputRows)
        for (int k = 1; k <= kRows && !fromInput; ++k) fromInput = in[k - 1][kColPassword - 1] == field;
      check(fromInput);
    }
  }

  // The file reads back as the store shows it.
  PasswordStore reloaded(files, codePage, protection);
  check(reloaded.load().ok);
  check(reloaded.working() == store.working());
  for (int r = 1; r <= kRows; ++r) check(reloaded.unreadable(r) == store.unreadable(r));
  return 0;
}
