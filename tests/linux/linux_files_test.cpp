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

using namespace quelby;

namespace {

class TempFolder {
 public:
  TempFolder() {
    char name[] = "/tmp/quelby-files-XXXXXX";
    path_ = mkdtemp(name);
  }
  ~TempFolder() {
    chmod(path_.c_str(), 0700);
    std::system(("rm -rf " + path_).c_str());
  }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }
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

std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

mode_t modeOf(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

}  // namespace

TEST(LinuxFiles, ReplaceWritesEveryByteAndLeavesNoTemporaryFile) {
  TempFolder dir;
  LinuxFiles files;
  std::string error, content;
  const std::string path = dir / "palist.dat";
  EXPECT_EQ(files.read(path, content, error), ReadStatus::Missing);
  const std::string bytes("a\0b\xFF\r\n", 6);
  ASSERT_EQ(files.replace(path, bytes, error), WriteStatus::Ok) << error;
  EXPECT_EQ(contentOf(path), bytes);
  EXPECT_EQ(modeOf(path), 0600u);  // a new file is the user's only
  ASSERT_EQ(files.read(path, content, error), ReadStatus::Ok);
  EXPECT_EQ(content, bytes);
  // A replaced file keeps its mode.
  chmod(path.c_str(), 0640);
  ASSERT_EQ(files.replace(path, "second", error), WriteStatus::Ok) << error;
  EXPECT_EQ(contentOf(path), "second");
  EXPECT_EQ(modeOf(path), 0640u);
  EXPECT_EQ(dir.names(), (std::set<std::string>{"palist.dat"}));
}

TEST(LinuxFiles, FailuresNameTheCallAndTheFileAndChangeNothing) {
  TempFolder dir;
  LinuxFiles files;
  std::string error;
  // A read-only file is not replaced.
  const std::string path = dir / "navilist.dat";
  ASSERT_EQ(files.replace(path, "old", error), WriteStatus::Ok);
  chmod(path.c_str(), 0400);
  EXPECT_EQ(files.replace(path, "new", error), WriteStatus::Failed);
  EXPECT_EQ(error, "open(" + path + "): Permission denied");
  EXPECT_EQ(contentOf(path), "old");
  // No folder: nothing is made.
  const std::string lost = dir / "none/palist.dat";
  EXPECT_EQ(files.replace(lost, "x", error), WriteStatus::Failed);
  EXPECT_NE(error.find("(" + lost + ".XXXXXX): No such file or directory"), std::string::npos) << error;
  // A file that cannot be read: a folder in its place.
  mkdir((dir / "folder.dat").c_str(), 0700);
  std::string content;
  EXPECT_EQ(files.read(dir / "folder.dat", content, error), ReadStatus::Failed);
  EXPECT_EQ(error, "read(" + (dir / "folder.dat") + "): Is a directory");
  EXPECT_EQ(dir.names(), (std::set<std::string>{"navilist.dat", "folder.dat"}));
}

TEST(LinuxFiles, AReadOnlyFolderTakesNoTemporaryFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
  TempFolder dir;
  LinuxFiles files;
  std::string error;
  const std::string path = dir / "palist.dat";
  ASSERT_EQ(files.replace(path, "old", error), WriteStatus::Ok);
  chmod(dir.path().c_str(), 0500);
  EXPECT_EQ(files.replace(path, "new", error), WriteStatus::Failed);
  EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
  EXPECT_EQ(contentOf(path), "old");
}

TEST(LinuxFiles, ReplaceIfUnchangedAndCreateNewRespectAnotherWriter) {
  TempFolder dir;
  LinuxFiles files;
  std::string error;
  const std::string path = dir / "palist.dat";
  // A missing file holds no bytes.
  EXPECT_EQ(files.replaceIfUnchanged(path, "", "one", error), WriteStatus::Ok) << error;
  EXPECT_EQ(files.replaceIfUnchanged(path, "one", "two", error), WriteStatus::Ok) << error;
  // Another program wrote meanwhile.
  std::ofstream(path, std::ios::binary) << "theirs";
  EXPECT_EQ(files.replaceIfUnchanged(path, "two", "mine", error), WriteStatus::Changed);
  EXPECT_EQ(contentOf(path), "theirs");
  // createNew never overwrites.
  bool existed = false;
  EXPECT_FALSE(files.createNew(path, "key", existed, error));
  EXPECT_TRUE(existed);
  EXPECT_EQ(contentOf(path), "theirs");
  EXPECT_TRUE(files.createNew(dir / "key.bin", "key", existed, error)) << error;
  EXPECT_FALSE(existed);
  EXPECT_EQ(contentOf(dir / "key.bin"), "key");
  EXPECT_EQ(modeOf(dir / "key.bin"), 0600u);
  EXPECT_EQ(dir.names(), (std::set<std::string>{"palist.dat", "key.bin"}));
}

TEST(LinuxFiles, MakeFolderMakesEachLevelForTheUserOnly) {
  TempFolder dir;
  LinuxFiles files;
  std::string error;
  const std::string deep = dir / "a/b/c";
  ASSERT_TRUE(files.makeFolder(deep, error)) << error;
  EXPECT_EQ(modeOf(dir / "a"), 0700u);
  EXPECT_EQ(modeOf(deep), 0700u);
  EXPECT_TRUE(files.makeFolder(deep, error));  // already there
  std::ofstream(dir / "file") << "x";
  EXPECT_FALSE(files.makeFolder(dir / "file", error));
  EXPECT_FALSE(files.createIfMissing(dir / "none/x", error));
  EXPECT_TRUE(files.createIfMissing(dir / "empty.dat", error));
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
  LinuxFiles files;
  bool existed = false;
  ASSERT_TRUE(files.createNew(dir / "key.bin", blob, existed, error));
  EXPECT_EQ(modeOf(dir / "key.bin"), 0600u);
  // A key the keyring keeps cannot be had without a session bus.
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  EXPECT_FALSE(protection.unprotect("QUELBY-KEYRING-1\n00ff", back, error));
  EXPECT_NE(error.find("session bus"), std::string::npos) << error;
  EXPECT_FALSE(protection.unprotect("something else", back, error));
}

TEST(LinuxProtection, SealsWithAesGcmAndRefusesAChangedByte) {
  LinuxProtection protection(false);
  std::string key(32, 'k'), nonce(12, 'n'), sealed, plain, error;
  ASSERT_TRUE(protection.sealAesGcm(key, nonce, "aad", "secret", sealed, error));
  EXPECT_EQ(sealed.size(), 6u + 16u);
  ASSERT_TRUE(protection.openAesGcm(key, nonce, "aad", sealed, plain, error));
  EXPECT_EQ(plain, "secret");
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
  EXPECT_EQ(folder, "/tmp/q-data/");
  unsetenv("QUELBY_DATA_DIR");
  setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
  EXPECT_EQ(linuxDataFolder(), "/tmp/xdg/quelby");
  setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored, as the base directory rules say
  setenv("HOME", "/home/u", 1);
  EXPECT_EQ(linuxDataFolder(), "/home/u/.local/share/quelby");
}
