// What the stores tell the user when a list file cannot be read or written:
// one message each, naming the file, what became of the change, and the
// system's reason ("<Call>(<file>): <reason>") after a blank line.
#pragma once

#include <string>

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

// `what` is "passwords", "notes" or "backup of the ...".
inline std::string saveFailureMessage(const std::string& what, const std::string& file, const std::string& error) {
  return "The " + what + " could not be saved to " + file + ". Your change stays in the window and the "
         "next change saves again.\n\n" + error;
}

}  // namespace quelby
