// Fuzzes the list file reader: any bytes as "navilist.dat". Loading must not
// crash; a damaged file shows nothing and is never saved over unasked; a save of the notes as they were read must keep every byte outside
// rows 1 to 24, give the backup the file's rows as they were, read back as
// the same notes, and a second such save must write the same bytes again.
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz_world.h"
#include "store/list_record.h"
#include "store/notes_store.h"

using namespace quelby;
using namespace quelby::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string image(reinterpret_cast<const char*>(data), size);
  sim::SimFiles files;
  sim::SimCodePage codePage;
  files.put(NotesStore::kDataFile, image);
  NotesStore store(files, codePage);
  check(store.load().ok);
  const NoteList loaded = store.notes();
  if (!listImageDamage(image).empty()) {
    // A damaged file: nothing listed, and no save (nobody agreed) replaces it.
    check(loaded.empty());
    check(!store.save({{"title", "text"}}).dataWritten);
    check(files.content(NotesStore::kDataFile) == image);
    return 0;
  }
  check(loaded.size() <= static_cast<std::size_t>(kRows));
  for (const Note& note : loaded) check(!note.title.empty());

  check(store.save(loaded).ok);
  const std::string saved = files.content(NotesStore::kDataFile);
  check(saved.size() == std::max<std::size_t>(size, kListFileSize));
  check(saved.compare(0, std::min(size, kRowsOffset), image, 0, std::min(size, kRowsOffset)) == 0);
  if (size > kListFileSize) check(saved.compare(kListFileSize, std::string::npos, image, kListFileSize) == 0);
  // The backup: the rows as the file held them.
  const std::string& backup = files.content(NotesStore::kBackupFile);
  check(backup.size() == kListFileSize);
  for (std::size_t i = kRowsOffset; i < std::min(size, kListFileSize); ++i) check(backup[i] == image[i]);

  // A text that begins with a zero byte once its spaces are trimmed (" \0x")
  // is written, when its note moves up a row, as a field that holds nothing:
  // the file format cannot hold it. Every other note comes back as it was.
  auto asWritten = [](NoteList notes) {
    std::erase_if(notes, [](const Note& n) { return n.title[0] == '\0'; });
    for (Note& n : notes)
      if (!n.text.empty() && n.text[0] == '\0') n.text.clear();
    return notes;
  };
  check(store.load().ok);
  check(asWritten(store.notes()) == asWritten(loaded));
  if (asWritten(loaded) == loaded) {
    check(store.save(store.notes()).ok);
    check(files.content(NotesStore::kDataFile) == saved);
  }
  return 0;
}
