// The Linux files: the replace transaction, its failures, the modes of what
// it makes, and the key file's protection.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/linux/linux_files.h"
#include "platform/linux/linux_protection.h"
#include "store/file_transaction.h"

using namespace quelby;

namespace {

// A scratch folder of one test's own under /tmp, removed with everything in it when the object
// goes. Tests compare names() with the full set of files they expect, so a leftover temporary file
// fails them.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp writes the chosen letters over the six X's in place, so the name must be a writable
    // array and not a pointer to a literal.
    char name[] = "/tmp/quelby-files-XXXXXX";
    path_ = mkdtemp(name);
  }
  ~TempFolder() {
    // A test may have left the folder at 0500. Without write permission on it, rm could not unlink
    // the files inside for an ordinary user.
    chmod(path_.c_str(), 0700);
    std::system(("rm -rf " + path_).c_str());
  }
  // Only joins the texts; nothing on the disk is looked at. The name may hold further slashes or
  // name something that does not exist, as "none/palist.dat" does below.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }
  // The entries directly in the folder, hidden ones included, without "." and "..". A set, because
  // readdir promises no order. A folder that cannot be opened gives an empty set.
  std::set<std::string> names() const {
    std::set<std::string> result;
    if (DIR* dir = opendir(path_.c_str())) {
      while (dirent* e = readdir(dir))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") result.insert(e->d_name);
      closedir(dir);
    }
    return result;
  }

 private:
  std::string path_;
};

// Reads with the standard library and not through LinuxFiles, so a check does not depend on the
// code under test. A missing file gives the same empty string as an empty one.
std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The mask drops the file type and keeps the permission bits: a plain file's 0100600 becomes 0600.
// The struct starts zeroed, so a path that cannot be examined gives 0.
mode_t modeOf(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

}  // namespace

TEST(LinuxFiles, TheSaveTransactionWritesEveryByteAndLeavesNoTemporaryFile) {
  TempFolder dir;
  LinuxFiles files;
  FileError error;
  std::string content;
  const std::string path = dir / "palist.dat";
  EXPECT_EQ(readFile(files, path, content, error), ReadStatus::Missing);
  EXPECT_EQ(error.kind, FileErrorKind::NotFound);
  // The length is given because the text holds a NUL: a, NUL, b, 0xFF, CR, LF make six bytes.
  // Without it the string would end after the "a".
  const std::string bytes("a\0b\xFF\r\n", 6);
  ASSERT_EQ(replaceFile(files, path, bytes, error), WriteStatus::Ok) << error.text;
  EXPECT_EQ(contentOf(path), bytes);
  EXPECT_EQ(modeOf(path), 0600u);  // the user's only
  ASSERT_EQ(readFile(files, path, content, error), ReadStatus::Ok);
  EXPECT_EQ(content, bytes);
  // The first replace made the file; this one goes over a file that exists.
  ASSERT_EQ(replaceFile(files, path, "second", error), WriteStatus::Ok) << error.text;
  EXPECT_EQ(contentOf(path), "second");
  EXPECT_EQ(dir.names(), (std::set<std::string>{"palist.dat"}));
}

TEST(LinuxFiles, FailuresNameTheCallTheFileAndTheCauseAndChangeNothing) {
  TempFolder dir;
  LinuxFiles files;
  FileError error;
  // A file its owner may not write is read-only: it is not replaced.
  const std::string path = dir / "navilist.dat";
  ASSERT_EQ(replaceFile(files, path, "old", error), WriteStatus::Ok);
  // rename(2) asks for write permission on the folder, not on the file it replaces, so the system
  // alone would let the new file through. The refusal has to come from a look at the file's own
  // mode.
  chmod(path.c_str(), 0400);
  FileAttributes attributes;
  ASSERT_TRUE(files.attributes(path, attributes, error));
  EXPECT_TRUE(attributes.exists && attributes.readOnly && !attributes.folder);
  EXPECT_EQ(replaceFile(files, path, "new", error), WriteStatus::Failed);
  EXPECT_EQ(contentOf(path), "old");
  // No folder: nothing is made, and the cause says so.
  const std::string lost = dir / "none/palist.dat";
  EXPECT_EQ(replaceFile(files, lost, "x", error), WriteStatus::Failed);
  EXPECT_EQ(error.kind, FileErrorKind::FolderMissing);
  // The path in the text is the target plus ".XXXXXX", the template still unfilled: the temporary
  // file is made beside the target, so a missing folder already shows there.
  EXPECT_EQ(error.text, "mkostemp(" + lost + ".XXXXXX): No such file or directory");
  std::string content;
  // Missing covers both a lost file and a lost folder; error.kind tells them apart, NotFound for
  // the one and FolderMissing for the other.
  EXPECT_EQ(readFile(files, lost, content, error), ReadStatus::Missing);
  EXPECT_EQ(error.kind, FileErrorKind::FolderMissing);
  // A folder where the file should be cannot be read.
  mkdir((dir / "folder.dat").c_str(), 0700);
  // Linux opens a folder for reading without complaint and fails only at the read, which is why
  // the text names read and not open.
  EXPECT_EQ(readFile(files, dir / "folder.dat", content, error), ReadStatus::Failed);
  EXPECT_EQ(error.text, "read(" + (dir / "folder.dat") + "): Is a directory");
  EXPECT_EQ(error.kind, FileErrorKind::AccessDenied);
  EXPECT_EQ(dir.names(), (std::set<std::string>{"navilist.dat", "folder.dat"}));
}

TEST(LinuxFiles, AReadOnlyFolderTakesNoTemporaryFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
  TempFolder dir;
  LinuxFiles files;
  FileError error;
  const std::string path = dir / "palist.dat";
  ASSERT_EQ(replaceFile(files, path, "old", error), WriteStatus::Ok);
  // The file stays writable at 0600; only the folder refuses new names. The save therefore fails
  // at its temporary file, before the old content is touched.
  chmod(dir.path().c_str(), 0500);
  EXPECT_EQ(replaceFile(files, path, "new", error), WriteStatus::Failed);
  EXPECT_EQ(error.kind, FileErrorKind::AccessDenied);
  EXPECT_EQ(contentOf(path), "old");
}

TEST(LinuxFiles, RenamesReplaceOnlyWhenAsked) {
  TempFolder dir;
  LinuxFiles files;
  FileError error;
  // Each stream is a temporary that closes at the end of its statement, so the bytes are in the
  // file before the renames begin.
  std::ofstream(dir / "a") << "a";
  std::ofstream(dir / "b") << "b";
  EXPECT_FALSE(files.rename(dir / "a", dir / "b", false, error));
  EXPECT_EQ(error.kind, FileErrorKind::Exists);
  EXPECT_EQ(contentOf(dir / "b"), "b");
  // The same call without leave to replace succeeds when the target name is free. The content "a"
  // then moves on from c to b, over the old "b".
  EXPECT_TRUE(files.rename(dir / "a", dir / "c", false, error)) << error.text;
  EXPECT_TRUE(files.rename(dir / "c", dir / "b", true, error)) << error.text;
  EXPECT_EQ(contentOf(dir / "b"), "a");
  EXPECT_EQ(dir.names(), (std::set<std::string>{"b"}));
  EXPECT_TRUE(files.remove(dir / "b", error));
  // Removing is not silent about a file already gone: the second call fails with NotFound.
  EXPECT_FALSE(files.remove(dir / "b", error));
  EXPECT_EQ(error.kind, FileErrorKind::NotFound);
}

TEST(LinuxFiles, ReplaceIfUnchangedAndCreateNewRespectAnotherWriter) {
  TempFolder dir;
  LinuxFiles files;
  FileError error;
  const std::string path = dir / "palist.dat";
  // A missing file holds no bytes.
  EXPECT_EQ(replaceFileIfUnchanged(files, path, "", "one", error), WriteStatus::Ok) << error.text;
  // The text before the new content is what the caller believes the file holds; the write goes
  // ahead only when the file still holds it.
  EXPECT_EQ(replaceFileIfUnchanged(files, path, "one", "two", error), WriteStatus::Ok) << error.text;
  // Another program wrote meanwhile.
  std::ofstream(path, std::ios::binary) << "theirs";
  // The caller still expects "two" but the file holds "theirs", so the answer is Changed and not
  // Failed, and the other writer's bytes stay.
  EXPECT_EQ(replaceFileIfUnchanged(files, path, "two", "mine", error), WriteStatus::Changed);
  EXPECT_EQ(contentOf(path), "theirs");
  // A new file never overwrites.
  EXPECT_EQ(createNewFile(files, path, "key", error), WriteStatus::Exists);
  EXPECT_EQ(contentOf(path), "theirs");
  EXPECT_EQ(createNewFile(files, dir / "key.bin", "key", error), WriteStatus::Ok) << error.text;
  EXPECT_EQ(contentOf(dir / "key.bin"), "key");
  EXPECT_EQ(modeOf(dir / "key.bin"), 0600u);
  EXPECT_EQ(dir.names(), (std::set<std::string>{"palist.dat", "key.bin"}));
}

TEST(LinuxFiles, AHeldFileKeepsEveryOtherHolderOutUntilItIsLetGo) {
  TempFolder folder;
  LinuxFiles files;
  FileError error;
  const std::string lock = folder / "palist.lock";
  // The lock lasts as long as the returned holder lives. A result that is not kept, as in the last
  // call of this test, lets go at the end of its statement.
  auto first = files.holdExclusive(lock, error);
  ASSERT_TRUE(first) << error.text;
  // A second holder, in this process or another, is kept out.
  EXPECT_FALSE(files.holdExclusive(lock, error));
  EXPECT_EQ(error.kind, FileErrorKind::InUse) << error.text;
  // flock -n gives up at once with a nonzero status while the lock is held; the test command turns
  // that into 0. The lock is thus seen from another process too.
  EXPECT_EQ(0, std::system(("flock -n " + lock + " true; test $? -ne 0").c_str()));
  first.reset();
  EXPECT_TRUE(files.holdExclusive(lock, error)) << error.text;
  EXPECT_EQ(files.fullPath("/abs/x"), "/abs/x");
}

TEST(LinuxFiles, FoldersAreMadeForTheUserOnly) {
  TempFolder dir;
  LinuxFiles files;
  FileError error;
  const std::string deep = dir / "a/b/c";
  // makeFolder makes one level and needs the parent; makeFolders makes the missing parents as
  // well, and the parent "a" gets 0700 like the last folder.
  EXPECT_FALSE(files.makeFolder(deep, error));
  EXPECT_EQ(error.kind, FileErrorKind::FolderMissing);
  ASSERT_TRUE(makeFolders(files, deep, error)) << error.text;
  EXPECT_EQ(modeOf(dir / "a"), 0700u);
  EXPECT_EQ(modeOf(deep), 0700u);
  // For a folder already there makeFolder fails with Exists, while makeFolders counts it as
  // success.
  EXPECT_FALSE(files.makeFolder(deep, error));
  EXPECT_EQ(error.kind, FileErrorKind::Exists);
  EXPECT_TRUE(makeFolders(files, deep, error));  // already there
  EXPECT_TRUE(createFileIfMissing(files, dir / "empty.dat", error));
  EXPECT_EQ(contentOf(dir / "empty.dat"), "");
}

TEST(LinuxProtection, WithoutAKeyringTheKeyFileHoldsTheKeyAndOnlyTheUserReadsIt) {
  TempFolder dir;
  // No Secret Service answers at this address: the key goes into the key file.
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (dir / "no-bus")).c_str(), 1);
  LinuxProtection protection(true);
  std::string key, blob, error, back;
  ASSERT_TRUE(protection.randomBytes(32, key, error));
  ASSERT_TRUE(protection.protect(key, blob, error)) << error;
  EXPECT_EQ(protection.lastStore(), KeyStore::KeyFile);
  ASSERT_TRUE(protection.unprotect(blob, back, error)) << error;
  EXPECT_EQ(back, key);
  // protect only returns the blob; writing it is the caller's part, and the 0600 mode comes from
  // createNewFile.
  LinuxFiles files;
  FileError fileError;
  ASSERT_EQ(createNewFile(files, dir / "key.bin", blob, fileError), WriteStatus::Ok);
  EXPECT_EQ(modeOf(dir / "key.bin"), 0600u);
  // A key the keyring keeps cannot be had without a session bus.
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  // A blob with this first line only names a key by the id after the line break, so it needs the
  // keyring to be opened.
  EXPECT_FALSE(protection.unprotect("QUELBY-KEYRING-1\n00ff", back, error));
  EXPECT_NE(error.find("session bus"), std::string::npos) << error;
  EXPECT_FALSE(protection.unprotect("something else", back, error));
}

TEST(LinuxProtection, SealsWithAesGcmAndRefusesAChangedByte) {
  LinuxProtection protection(false);
  std::string key(32, 'k'), nonce(12, 'n'), sealed, plain, error;
  ASSERT_TRUE(protection.sealAesGcm(key, nonce, "aad", "secret", sealed, error));
  // GCM does not pad: six bytes of text stay six, and the 16-byte tag is added.
  EXPECT_EQ(sealed.size(), 6u + 16u);
  ASSERT_TRUE(protection.openAesGcm(key, nonce, "aad", sealed, plain, error));
  EXPECT_EQ(plain, "secret");
  // One flipped bit in the encrypted text no longer matches the tag, so opening fails instead of
  // giving altered text.
  sealed[0] ^= 1;
  EXPECT_FALSE(protection.openAesGcm(key, nonce, "aad", sealed, plain, error));
  EXPECT_FALSE(protection.sealAesGcm("short", nonce, "", "x", sealed, error));
}

TEST(LinuxProtection, TheDataFolderFollowsTheEnvironment) {
  std::string folder, error;
  LinuxProtection protection(false);
  setenv("QUELBY_DATA_DIR", "/tmp/q-data", 1);
  EXPECT_EQ(linuxDataFolder(), "/tmp/q-data");
  ASSERT_TRUE(protection.userDataFolder(folder, error));
  // userDataFolder ends the path with a slash, ready for a file name; linuxDataFolder does not.
  EXPECT_EQ(folder, "/tmp/q-data/");
  // This variable wins over the others and is used as it stands, so it must go before the next
  // cases can show. The other two bases get "quelby" added below them.
  unsetenv("QUELBY_DATA_DIR");
  setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
  EXPECT_EQ(linuxDataFolder(), "/tmp/xdg/quelby");
  setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored, as the base directory rules say
  setenv("HOME", "/home/u", 1);
  EXPECT_EQ(linuxDataFolder(), "/home/u/.local/share/quelby");
}
