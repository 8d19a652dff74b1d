#include "store/notes_store.h"

namespace quelby {

StoreResult NotesStore::load() {
  EntryTable read;
  std::string error;
  if (!readStoredTable(files_, codePage_, kDataFile, read, error)) {
    // The tables keep what they held; nothing is saved over the unread file.
    loadFailed_ = true;
    return {false, std::string("The notes file ") + kDataFile +
                       " could not be read, so nothing is saved until it can be read "
                       "(close the window and open it again to retry).\n\n" + error};
  }
  loadFailed_ = false;
  stored_ = std::move(read);
  storedToWorking(stored_, working_);
  return {};
}

StoreResult NotesStore::save(const std::string& path) {
  if (loadFailed_) return {false, {}};
  const EntryTable before = stored_;
  workingToStored(working_, stored_, CopyMode::EveryCell);
  std::string error;
  if (!writeStoredTable(files_, codePage_, path, stored_, error)) {
    stored_ = before;
    return {false, "The notes could not be saved to " + path +
                       ". Your change stays in the window and the next change saves again.\n\n" + error};
  }
  return {};
}

}  // namespace quelby
