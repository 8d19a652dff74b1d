// The save transaction over the simulated file primitives: whichever
// primitive fails, at whichever byte a write stops, or wherever the process
// dies, the file is wholly old or wholly new, and after a failure no
// temporary file is left.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "platform/sim/sim_files.h"
#include "store/file_transaction.h"

using namespace quelby;
using namespace quelby::sim;

namespace {

const std::string kFile = "C:\\data\\list.dat";
const std::string kOld = "the old bytes";

// Three chunks of the simulated disk's writes and a bit.
std::string newBytes() {
  std::string bytes;
  // The 100 bytes past three full chunks force a fourth write, so the table of failing calls can
  // name a first, a middle and a last one.
  for (std::size_t i = 0; i < 3 * SimFiles::kWriteChunk + 100; ++i) bytes += static_cast<char>('a' + i % 26);
  return bytes;
}

// Looks through every name in the file system and not just beside kFile, so a temporary file left
// in another folder is found too.
bool anyTemporaryFile(const SimFiles& files) {
  for (const std::string& name : files.names())
    if (name.find(".tmp") != std::string::npos) return true;
  return false;
}

enum class Mode { Replace, ReplaceIfUnchanged, CreateNew };

const char* modeName(Mode mode) {
  switch (mode) {
    case Mode::Replace: return "replace";
    case Mode::ReplaceIfUnchanged: return "replaceIfUnchanged";
    case Mode::CreateNew: return "createNew";
  }
  return "?";
}

// Gives the three operations one signature so that each test can loop over them.
// ReplaceIfUnchanged expects kOld, which is what seed() puts there; a test that seeds other bytes
// would get Changed.
WriteStatus save(SimFiles& files, Mode mode, const std::string& content, FileError& error) {
  switch (mode) {
    case Mode::Replace: return replaceFile(files, kFile, content, error);
    case Mode::ReplaceIfUnchanged: return replaceFileIfUnchanged(files, kFile, kOld, content, error);
    case Mode::CreateNew: return createNewFile(files, kFile, content, error);
  }
  return WriteStatus::Failed;
}

// The folder, and the old file unless a new one is to be created.
void seed(SimFiles& files, Mode mode) {
  // The folder is needed even when no file is: creating a file in a missing folder fails with
  // FolderMissing and would hide the failure under test.
  files.addFolder("C:\\data");
  if (mode != Mode::CreateNew) files.put(kFile, kOld);
}

// Wholly old (or still missing) or wholly new, as the status says.
::testing::AssertionResult oldOrNew(const SimFiles& files, Mode mode, WriteStatus status, const std::string& fresh) {
  // The status picks the one state that is allowed. Old bytes after Ok are as wrong as new bytes
  // after a failure, so a save that reports the wrong outcome is caught as well.
  if (status == WriteStatus::Ok) {
    if (files.exists(kFile) && files.content(kFile) == fresh) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "saved, but the file does not hold the new bytes";
  }
  if (mode == Mode::CreateNew) {
    // For CreateNew the old state is a missing file, so even an empty file left behind by a
    // failure counts as a change.
    if (!files.exists(kFile)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "failed, but a file was made";
  }
  if (files.content(kFile) == kOld) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "failed, but the file changed";
}

struct FailingCall {
  FileCall call;
  int nth;       // the how-manieth call of it fails
  bool saved;    // the save goes through all the same (the call is not made, or made after the rename)
  // In the other two modes the call is never made, so the failure set for it never strikes and the
  // save must succeed.
  bool onlyIfUnchanged = false;  // the call is made by replaceIfUnchanged alone
};

TEST(FileTransaction, AFailingPrimitiveLeavesTheFileWhollyOldAndNoTemporaryFile) {
  const std::string fresh = newBytes();
  // Every call a save makes is here, from the temporary file to the rename. The last two rows are
  // the opposite: a save that goes well neither removes a file nor makes a folder, so a failure
  // set for those calls changes nothing.
  const FailingCall calls[] = {
      {FileCall::CreateTemporary, 1, false},
      {FileCall::Write, 1, false},
      {FileCall::Write, 2, false},
      {FileCall::Write, 4, false},  // the last write
      {FileCall::Flush, 1, false},
      {FileCall::Close, 1, false},
      {FileCall::Attributes, 1, false},
      {FileCall::Read, 1, false, true},
      {FileCall::Rename, 1, false},
      {FileCall::Remove, 1, true},  // only a failed save removes its temporary file
      {FileCall::MakeFolder, 1, true},
  };
  for (Mode mode : {Mode::Replace, Mode::ReplaceIfUnchanged, Mode::CreateNew})
    for (const FailingCall& c : calls) {
      SCOPED_TRACE(std::string(modeName(mode)) + ", " + fileCallName(c.call) + " #" + std::to_string(c.nth));
      SimFiles files;
      seed(files, mode);
      files.failCall(c.call, c.nth);
      FileError error;
      const WriteStatus status = save(files, mode, fresh, error);
      // For example, a failing Read stops ReplaceIfUnchanged, but in Replace mode
      // `onlyIfUnchanged` turns the expected result into success.
      const bool saved = c.saved || (c.onlyIfUnchanged && mode != Mode::ReplaceIfUnchanged);
      EXPECT_EQ(status == WriteStatus::Ok, saved);
      if (!saved) {
        EXPECT_EQ(status, WriteStatus::Failed);
        // The error text must name the primitive that failed, not a later one such as the removal
        // of the temporary file.
        EXPECT_NE(error.text.find(fileCallName(c.call)), std::string::npos) << error.text;
        EXPECT_EQ(files.retryWaits, 0) << "only a file that another process holds is tried again";
      }
      EXPECT_TRUE(oldOrNew(files, mode, status, fresh));
      EXPECT_FALSE(anyTemporaryFile(files));
    }
}

TEST(FileTransaction, AWriteThatStopsAtAnyByteLeavesTheFileWhollyOld) {
  const std::string fresh = newBytes();
  const std::size_t mid = SimFiles::kWriteChunk + 7;
  for (Mode mode : {Mode::Replace, Mode::ReplaceIfUnchanged, Mode::CreateNew})
    for (std::size_t at : {std::size_t{0}, std::size_t{1}, SimFiles::kWriteChunk, mid, fresh.size() - 1}) {
      SCOPED_TRACE(std::string(modeName(mode)) + ", byte " + std::to_string(at));
      SimFiles files;
      seed(files, mode);
      files.failAtByte = at;
      FileError error;
      const WriteStatus status = save(files, mode, fresh, error);
      EXPECT_EQ(status, WriteStatus::Failed);
      EXPECT_TRUE(oldOrNew(files, mode, status, fresh));
      EXPECT_FALSE(anyTemporaryFile(files));
    }
}

TEST(FileTransaction, AFullDiskLeavesTheFileWhollyOld) {
  SimFiles files;
  seed(files, Mode::Replace);
  // There is room for 5000 more bytes, fewer than the new content needs. The old file keeps its
  // space meanwhile, because it is replaced only by the rename at the end.
  files.capacity = files.used() + 5000;
  FileError error;
  EXPECT_EQ(replaceFile(files, kFile, newBytes(), error), WriteStatus::Failed);
  EXPECT_EQ(error.kind, FileErrorKind::DiskFull);
  EXPECT_EQ(files.content(kFile), kOld);
  EXPECT_FALSE(anyTemporaryFile(files));
}

TEST(FileTransaction, ACrashAtAnyStepLeavesTheFileWhollyOldOrWhollyNew) {
  const std::string fresh = newBytes();
  for (Mode mode : {Mode::Replace, Mode::ReplaceIfUnchanged, Mode::CreateNew}) {
    // A run without a crash counts the steps of this mode. The loop then repeats the save on a
    // fresh file system for each step and dies there, so a step added to the transaction is
    // covered without changing the test.
    SimFiles clean;
    seed(clean, mode);
    FileError error;
    ASSERT_EQ(save(clean, mode, fresh, error), WriteStatus::Ok) << error.text;
    const int steps = clean.stepsTaken;
    for (int k = 1; k <= steps; ++k) {
      SCOPED_TRACE(std::string(modeName(mode)) + ", step " + std::to_string(k));
      SimFiles files;
      seed(files, mode);
      files.crashAtStep = k;
      // Failed is passed to oldOrNew below because a crash returns no status; it asks for the old
      // state at every step. Temporary files are not checked, as a process that has died cannot
      // remove its own.
      EXPECT_THROW(save(files, mode, fresh, error), SimCrash);
      // Until the rename, the file is as it was; the rename is the last step.
      EXPECT_TRUE(oldOrNew(files, mode, WriteStatus::Failed, fresh));
    }
  }
}

TEST(FileTransaction, TheLastLookComesOnceTheBytesAreOnDiskRightBeforeTheRename) {
  SimFiles files;
  seed(files, Mode::ReplaceIfUnchanged);
  std::vector<std::string> calls;
  // The hook runs before each primitive, so the list holds the calls in the order in which they
  // are made. "new" fits in one chunk and gives a single write.
  files.beforeStep = [&](FileCall call, const std::string&) { calls.push_back(fileCallName(call)); };
  FileError error;
  ASSERT_EQ(replaceFileIfUnchanged(files, kFile, kOld, "new", error), WriteStatus::Ok) << error.text;
  // The look at the file comes after the slow work of writing and flushing, which leaves other
  // programs the least time to change it unseen before the rename. Moving it earlier would widen
  // that gap.
  EXPECT_EQ(calls, (std::vector<std::string>{"createTemporary", "write", "flush", "close", "attributes", "read",
                                             "rename"}));
}

TEST(FileTransaction, AFileChangedWhileTheNewBytesAreWrittenIsNotReplaced) {
  SimFiles files;
  seed(files, Mode::ReplaceIfUnchanged);
  files.beforeStep = [&](FileCall call, const std::string&) {
    // Close comes after the write and before the last look, so the other program's bytes are in
    // place when the transaction reads the file and compares it with kOld.
    if (call == FileCall::Close) files.put(kFile, "another program's bytes");
  };
  FileError error;
  EXPECT_EQ(replaceFileIfUnchanged(files, kFile, kOld, "new", error), WriteStatus::Changed);
  files.beforeStep = nullptr;
  EXPECT_EQ(files.content(kFile), "another program's bytes");
  EXPECT_FALSE(anyTemporaryFile(files));
  // A missing file holds no bytes.
  SimFiles empty;
  empty.addFolder("C:\\data");
  // Expecting no bytes matches a missing file, so the first call creates it. The second call still
  // expects none, finds "new" and must leave it alone.
  EXPECT_EQ(replaceFileIfUnchanged(empty, kFile, "", "new", error), WriteStatus::Ok) << error.text;
  EXPECT_EQ(replaceFileIfUnchanged(empty, kFile, "", "newer", error), WriteStatus::Changed);
  EXPECT_EQ(empty.content(kFile), "new");
}

TEST(FileTransaction, AReadOnlyFileOrAFolderIsNotReplacedAndNotTriedAgain) {
  for (bool folder : {false, true}) {
    SCOPED_TRACE(folder ? "a folder" : "a read-only file");
    SimFiles files;
    if (folder) {
      files.addFolder(kFile);
    } else {
      files.put(kFile, kOld);
      files.setReadOnly(kFile);
    }
    FileError error;
    EXPECT_EQ(replaceFile(files, kFile, "new", error), WriteStatus::Failed);
    // A folder in the file's place is reported as a denied access, a read-only file by a kind of
    // its own. Waiting would cure neither, so the number of retry waits must stay 0.
    EXPECT_EQ(error.kind, folder ? FileErrorKind::AccessDenied : FileErrorKind::ReadOnly);
    EXPECT_NE(error.text.find(kFile), std::string::npos) << error.text;
    EXPECT_EQ(files.retryWaits, 0);
    EXPECT_EQ(files.isFolder(kFile), folder);
    if (!folder) {
      EXPECT_EQ(files.content(kFile), kOld);
    }
    EXPECT_FALSE(anyTemporaryFile(files));
  }
}

// The seconds are simulated time, which the pauses between the tries move forward, so the long
// case does not slow the test down.
struct HeldCase {
  const char* what;
  double seconds;
  Sharing sharing;
  WriteStatus status;
};

TEST(FileTransaction, AHeldFileIsTriedAgainAfterEachPause) {
  const double allPauses = std::accumulate(kRetryPauses.begin(), kRetryPauses.end(), 0.0);
  const HeldCase cases[] = {
      {"a reader without delete sharing, briefly", 0.25, Sharing::Reading, WriteStatus::Ok},
      {"a holder without sharing, briefly", 0.05, Sharing::Nothing, WriteStatus::Ok},
      {"a holder without sharing, for longer than the tries", 5, Sharing::Nothing, WriteStatus::InUse},
  };
  // CreateNew is left out, since it starts without a file that another process could hold.
  for (Mode mode : {Mode::Replace, Mode::ReplaceIfUnchanged})
    for (const HeldCase& c : cases) {
      SCOPED_TRACE(std::string(modeName(mode)) + ", " + c.what);
      SimFiles files;
      seed(files, mode);
      files.holdOpenFor(kFile, c.seconds, c.sharing);
      FileError error;
      const WriteStatus status = save(files, mode, "new", error);
      EXPECT_EQ(status, c.status);
      EXPECT_EQ(files.content(kFile), status == WriteStatus::Ok ? "new" : kOld);
      if (status == WriteStatus::Ok) {
        // The clock of a new file system starts at 0, so now() is the time spent waiting. Success
        // before the holder lets go would mean that the hold was ignored.
        EXPECT_GE(files.now(), c.seconds);
      } else {
        EXPECT_EQ(error.kind, FileErrorKind::InUse);
        EXPECT_NEAR(files.now(), allPauses, 1e-9);
        // One wait for each pause means one try more than there are pauses: the first at once,
        // then one after each wait.
        EXPECT_EQ(files.retryWaits, static_cast<int>(kRetryPauses.size()));
      }
      EXPECT_FALSE(anyTemporaryFile(files));
    }
}

TEST(FileTransaction, CreateNewNeverOverwrites) {
  SimFiles files;
  FileError error;
  // createNewFile does not make folders itself; the caller has to run makeFolders first, as the
  // next step does.
  EXPECT_EQ(createNewFile(files, "C:\\a\\b\\key.bin", "first", error), WriteStatus::Failed);  // no folder yet
  EXPECT_EQ(error.kind, FileErrorKind::FolderMissing);
  ASSERT_TRUE(makeFolders(files, "C:\\a\\b", error)) << error.text;
  ASSERT_EQ(createNewFile(files, "C:\\a\\b\\key.bin", "first", error), WriteStatus::Ok) << error.text;
  // The path differs in case and in its slashes but names the same file, so it must be found to
  // exist.
  EXPECT_EQ(createNewFile(files, "c:/A/b/KEY.bin", "second", error), WriteStatus::Exists);
  EXPECT_EQ(files.content("C:\\a\\b\\key.bin"), "first");
  // Another copy makes the file between this one's write and its rename.
  files.beforeStep = [&](FileCall call, const std::string& path) {
    // The other copy's file appears just before the rename, after any earlier look at the path.
    // Only a rename that refuses to overwrite can still protect it.
    if (call == FileCall::Rename && path == "C:\\a\\b\\other.bin") files.put(path, "the other copy's");
  };
  EXPECT_EQ(createNewFile(files, "C:\\a\\b\\other.bin", "mine", error), WriteStatus::Exists);
  files.beforeStep = nullptr;
  EXPECT_EQ(files.content("C:\\a\\b\\other.bin"), "the other copy's");
  EXPECT_EQ(files.names().size(), 4u) << "two folders and two files; no temporary file";
}

TEST(FileTransaction, CreateIfMissingLeavesAnExistingFileAlone) {
  SimFiles files;
  FileError error;
  ASSERT_TRUE(createFileIfMissing(files, "new.dat", error)) << error.text;
  EXPECT_EQ(files.content("new.dat"), "");
  files.put("old.dat", kOld);
  ASSERT_TRUE(createFileIfMissing(files, "old.dat", error)) << error.text;
  EXPECT_EQ(files.content("old.dat"), kOld);
  files.addFolder("folder.dat");
  // Something of that name exists, but a folder is not the file the caller needs, so this is an
  // error and not "already there".
  EXPECT_FALSE(createFileIfMissing(files, "folder.dat", error));
  EXPECT_NE(error.text.find("folder.dat"), std::string::npos) << error.text;
  EXPECT_FALSE(anyTemporaryFile(files));
}

TEST(FileTransaction, MakeFoldersMakesEachFolderOnTheWay) {
  SimFiles files;
  FileError error;
  ASSERT_TRUE(makeFolders(files, "C:\\Users\\sim\\AppData", error)) << error.text;
  ASSERT_TRUE(makeFolders(files, "C:/Users/sim/AppData/Quelby/", error)) << error.text;  // the rest, once
  // The simulated names are stored in lower case with backslashes, and the drive itself is not
  // listed. The second call adds only the last folder, and its trailing slash makes no extra
  // entry.
  EXPECT_EQ(files.names(), (std::vector<std::string>{"c:\\users", "c:\\users\\sim", "c:\\users\\sim\\appdata",
                                                     "c:\\users\\sim\\appdata\\quelby"}));
  // An upper folder this user may not make is passed over; the last one is not.
  SimFiles denied;
  denied.failCall(FileCall::MakeFolder, 1, FileErrorKind::AccessDenied);
  EXPECT_FALSE(makeFolders(denied, "C:\\top", error));
  // The first MakeFolder call, for C:\top, is denied again, but now the folder is there. The
  // refusal must not end the walk, because making "inner" below it still works.
  denied.failCall(FileCall::MakeFolder, 1, FileErrorKind::AccessDenied);
  denied.addFolder("C:\\top");
  EXPECT_TRUE(makeFolders(denied, "C:\\top\\inner", error)) << error.text;
  EXPECT_TRUE(denied.isFolder("C:\\top\\inner"));
  // A file in the way is no folder.
  files.put("C:\\Users\\file", "x");
  EXPECT_FALSE(makeFolders(files, "C:\\Users\\file\\below", error));
  EXPECT_EQ(error.kind, FileErrorKind::Exists);
}

}  // namespace
