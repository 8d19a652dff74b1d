// Fuzzes the unsealer: any bytes as a password field. Opening must not
// crash; a field that opens gives a password that fits; a field that does
// not open is written back byte for byte by the next save.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/sim/sim_files.h"
#include "platform/sim/sim_protection.h"
#include "platform/sim/sim_desktop.h"
#include "store/list_record.h"
#include "store/password_seal.h"
#include "store/password_store.h"

using namespace quelby;

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

struct World {
  sim::SimFiles files;
  sim::SimCodePage codePage;
  sim::SimProtection protection;
  std::string sealed;  // one real sealed value, so inputs near it are explored
  World() {
    PasswordSealer sealer(files, protection);
    std::string error;
    check(sealer.seal("correct horse", sealed, error));
  }
};

World& world() {
  static World w;
  return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  World& w = world();
  std::string input(reinterpret_cast<const char*>(data), size);
  // Half of the inputs carry the marker, so the decoder is reached often.
  if (!input.empty() && (input[0] & 1)) input = std::string(kSealMarker) + input.substr(1);

  PasswordSealer sealer(w.files, w.protection);
  std::string password;
  std::string why;
  if (sealer.open(input, password, why)) check(password.size() <= kMaxPasswordBytes);
  else check(!why.empty());

  // Through the store: the field in row 1, column 5 of a file.
  const std::string field = input.substr(0, 300) + std::string(300 - std::min<std::size_t>(300, input.size()), ' ');
  std::string image(kListFileSize, '\0');
  image.replace(rowOffset(1) + 186, 300, field);
  w.files.put(PasswordStore::kDataFile, image);
  PasswordStore store(w.files, w.codePage, w.protection);
  check(store.load().ok);
  if (isSealed(field) && store.unreadable(1)) {
    check(store.save().ok);
    check(w.files.content(PasswordStore::kDataFile).compare(rowOffset(1) + 186, 300, field) == 0);
  }
  return 0;
}
