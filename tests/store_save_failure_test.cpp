// A save that fails names the lists' folder and the cause in words, with the
// system's text after.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/sim/sim_codepage.h"
#include "platform/sim/sim_files.h"
#include "platform/sim/sim_protection.h"
#include "store/notes_store.h"
#include "store/password_store.h"

namespace quelby {
namespace {

using sim::FileCall;
using sim::SimFiles;

struct CauseCase {
  const char* what;
  // Runs on the simulated files after the store has loaded and been edited, so the fault it sets
  // up meets the save and not the load.
  std::function<void(SimFiles&)> arrange;
  const char* words;   // the cause as the message says it
  const char* system;  // the system's text after it
};

TEST(SaveFailureCauses, EachCauseIsNamedInWordsWithTheFolder) {
  const std::string folder = "C:\\Users\\user\\Quelby";
  // Different faults can share one wording: access denied on the lock and "not found" when the
  // temporary file is created both expect the read-only folder text. A missing folder has its own.
  const CauseCase cases[] = {
      {"a read-only data file", [](SimFiles& f) { f.setReadOnly("palist.dat"); },
       "palist.dat is marked read-only", "palist.dat is read-only."},
      {"a folder that takes no new file", [](SimFiles& f) { f.failCall(FileCall::Hold, 1, FileErrorKind::AccessDenied); },
       "The folder is read-only, or this user may not change it", "holdExclusive(palist.lock): Access is denied."},
      {"a folder that is there but says a new file is not found",
       [](SimFiles& f) { f.failCall(FileCall::CreateTemporary, 1, FileErrorKind::NotFound); },
       "The folder is read-only, or this user may not change it", "The system cannot find the file specified."},
      {"a folder that is gone",
       [&](SimFiles& f) {
         // The message is checked against currentFolder as it stands after the save, so this case
         // expects "in the folder C:\Gone."
         f.currentFolder = "C:\\Gone";
         f.failCall(FileCall::Hold, 1, FileErrorKind::FolderMissing);
       },
       "The folder does not exist (any more)", "The system cannot find the path specified."},
      {"a full disk", [](SimFiles& f) { f.capacity = f.used() + 1000; }, "The disk is full.",
       "There is not enough space on the disk."},
      {"a data file another program holds", [](SimFiles& f) { f.holdOpen("palist.dat"); },
       "Another program holds palist.dat open", "being used by another process."},
      {"access denied at the rename", [](SimFiles& f) { f.failCall(FileCall::Rename, 1, FileErrorKind::AccessDenied); },
       "The folder is read-only, or this user may not change it or palist", "Access is denied."},
  };
  for (const CauseCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Built anew for each case, so a read-only mark, a held file or a failing call from one case
    // can't reach the next.
    SimFiles files;
    files.addFolder(folder);
    sim::SimCodePage codePage;
    sim::SimProtection protection;
    PasswordStore store(files, codePage, protection);
    ASSERT_TRUE(store.load().ok);
    store.entry(1).setAppName("Mail");
    // Must stay between load() and save(). The full-disk case, for one, measures used() here and
    // leaves 1000 bytes above it.
    c.arrange(files);
    const StoreResult r = store.save();
    EXPECT_FALSE(r.ok);
    const std::string& m = r.message;
    const std::string where = files.currentFolder;
    EXPECT_NE(m.find("in the folder " + where + "."), std::string::npos) << m;
    const std::size_t words = m.find(c.words);
    const std::size_t system = m.find(c.system);
    // find() gives npos, the largest value, for a missing text, and npos would pass the EXPECT_GT
    // below. These two checks rule that out before the order is compared.
    EXPECT_NE(words, std::string::npos) << m;
    EXPECT_NE(system, std::string::npos) << m;
    EXPECT_LT(words, m.find("\n\n")) << "the words first, the system's text after: " << m;
    // Also fails when the message has no blank line at all, since nothing is greater than npos;
    // the EXPECT_LT above would let that through.
    EXPECT_GT(system, m.find("\n\n")) << m;
    EXPECT_EQ(store.entry(1).appName(), "Mail") << "the change stays in the window";
  }
}

TEST(SaveFailureCauses, ABackupThatCannotBeWrittenSaysTheChangeWasSaved) {
  SimFiles files;
  sim::SimCodePage codePage;
  NotesStore store(files, codePage);
  ASSERT_TRUE(store.load().ok);
  files.put("navilist.bak", "");
  // Only the backup is marked, so navilist.dat can still be written.
  files.setReadOnly("navilist.bak");
  const StoreResult r = store.save({{"Title", "Text"}});
  // ok is false although the data was written: dataWritten is what tells this failure from one
  // that saved nothing.
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.dataWritten);
  EXPECT_NE(r.message.find("The notes were saved to navilist.dat, but their backup navilist.bak could not be written "
                           "in the folder C:\\Users\\user\\Quelby. navilist.bak is marked read-only"),
            std::string::npos)
      << r.message;
}

}  // namespace
}  // namespace quelby
