// What the stores tell the user when a list file cannot be read or written:
// one message each, naming the file, what became of the change, and the
// system's reason ("<Call>(<file>): <reason>") after a blank line.
#pragma once

#include <string>

#include "platform/files.h"

namespace quelby {

// `what` is "password list" or "notes list".
inline std::string loadFailureMessage(const std::string& what, const std::string& file, const std::string& error) {
  return "The " + what + " file " + file + " could not be read, so nothing is saved until it can be read "
         "(close the window and open it again to retry).\n\n" + error;
}

// A save asked for after a failed load: nothing is written over a file whose
// entries this window never saw.
inline std::string notSavedAfterFailedLoadMessage(const std::string& what, const std::string& file,
                                                  const std::string& loadError) {
  return "Your change was not saved: the " + what + " file " + file + " could not be read when this window "
         "opened, and saving now would write over what it holds. Close the window and open it again to read it "
         "again, then make your change once more.\n\n" + loadError;
}

// Why a file of the lists' folder could not be written, in words ("" when
// only the system's text can tell).
inline std::string saveCauseInWords(FileErrorKind kind, const std::string& file) {
  switch (kind) {
    case FileErrorKind::ReadOnly: return file + " is marked read-only (see its Properties).";
    case FileErrorKind::AccessDenied:
      return "The folder is read-only, or this user may not change it or " + file + ".";
    case FileErrorKind::NotFound:
    case FileErrorKind::FolderMissing:
      return "The folder does not exist (any more): it was moved or deleted, or its drive or network share is gone.";
    case FileErrorKind::DiskFull: return "The disk is full.";
    case FileErrorKind::InUse:
      return "Another program holds " + file + " open (a virus scanner, a backup or synchronising tool).";
    case FileErrorKind::Exists:
    case FileErrorKind::None:
    case FileErrorKind::Other: break;
  }
  return {};
}

// `what` is "passwords" or "notes"; `cause` from saveCauseInWords.
inline std::string saveFailureMessage(const std::string& what, const std::string& file, const std::string& folder,
                                      const std::string& cause, const std::string& error) {
  return "The " + what + " could not be saved to " + file + (folder.empty() ? "" : " in the folder " + folder) +
         "." + (cause.empty() ? "" : " " + cause) +
         " Your change stays in the window and the next change saves again.\n\n" + error;
}

// The change reached the data file; its backup could not be written.
inline std::string backupFailureMessage(const std::string& what, const std::string& dataFile,
                                        const std::string& backupFile, const std::string& folder,
                                        const std::string& cause, const std::string& error) {
  return "The " + what + " were saved to " + dataFile + ", but their backup " + backupFile +
         " could not be written" + (folder.empty() ? "" : " in the folder " + folder) + "." +
         (cause.empty() ? "" : " " + cause) + " The next change writes the backup again.\n\n" + error;
}

}  // namespace quelby
