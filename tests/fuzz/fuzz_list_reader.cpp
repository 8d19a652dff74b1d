// Fuzzes the list file reader: any bytes as "navilist.dat". Loading must not
// crash, a save must keep every byte outside rows 1 to 24, and what is read
// back after a save must be what the save wrote.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/sim/sim_files.h"
#include "platform/sim/sim_desktop.h"
#include "store/list_record.h"
#include "store/notes_store.h"

using namespace quelby;

#include <cstdio>

// A failed property names its line before the fuzzer records the input.
#define check(condition)                                                     \
  do {                                                                       \
    if (!(condition)) {                                                      \
      std::fprintf(stderr, "property failed at line %d: %s\n", __LINE__, #condition); \
      std::abort();                                                          \
    }                                                                        \
  } while (0)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string image(reinterpret_cast<const char*>(data), size);
  sim::SimFiles files;
  sim::SimCodePage codePage;
  files.put(NotesStore::kDataFile, image);
  NotesStore store(files, codePage);
  check(store.load().ok);
  const EntryTable loaded = store.working();
  check(store.saveData().ok);
  const std::string& saved = files.content(NotesStore::kDataFile);
  check(saved.size() == std::max<std::size_t>(size, kListFileSize));
  check(saved.compare(0, std::min(size, kRowsOffset), image, 0, std::min(size, kRowsOffset)) == 0);
  if (size > kListFileSize) check(saved.compare(kListFileSize, std::string::npos, image, kListFileSize) == 0);
  check(store.load().ok);
  // A cell comes back as it was, except one whose text starts with a NUL byte
  // once its spaces are trimmed (" \0x"): written as is, it reads as empty.
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kColumns; ++c) {
      const std::string& before = loaded.cell(r, c);
      const std::string& after = store.working().cell(r, c);
      check(after == before ||
            (!before.empty() && before[0] == '\0' && after.empty()));
    }
  return 0;
}
