// The list files move between Windows and Linux byte for byte: the notes'
// file the Linux program writes holds the Windows-1252 bytes the Windows
// program writes, and the program reads such a file back as the same texts.
// tests/fixtures/linux/navilist.dat is the file of the notes below, and
// tests/fixtures/linux/palist.dat that of the entries below.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/linux/linux_codepage.h"
#include "platform/linux/linux_files.h"
#include "platform/linux/linux_protection.h"
#include "store/notes_store.h"
#include "store/password_entry.h"
#include "store/password_store.h"

using namespace quelby;

namespace {

const NoteList kNotes = {
    {"Caf\xC3\xA9 \xE2\x80\x93 Men\xC3\xBC", "\xE2\x82\xAC 5 \xE2\x80\x98quoted\xE2\x80\x99 na\xC3\xAFve"},
    {"Plain title", "plain text"},
};

std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A scratch folder as the current folder, where the list files are named.
class InTempFolder {
 public:
  InTempFolder() {
    char name[] = "/tmp/quelby-lists-XXXXXX";
    path_ = mkdtemp(name);
    char here[4096];
    before_ = getcwd(here, sizeof here);
    EXPECT_EQ(chdir(path_.c_str()), 0);
  }
  ~InTempFolder() {
    EXPECT_EQ(chdir(before_.c_str()), 0);
    std::system(("rm -rf " + path_).c_str());
  }

 private:
  std::string path_, before_;
};

std::string fixture(const char* name = "navilist.dat") {
  return contentOf(std::string(QUELBY_SOURCE_DIR) + "/tests/fixtures/linux/" + name);
}

// Two entries without passwords: names, log-ins and terminators only.
const std::array<std::array<const char*, 4>, 2> kEntries = {{
    {"Caf\xC3\xA9 Bank", "jos\xC3\xA9", "Tab", "Enter"},
    {"M\xC3\xBCller \xE2\x82\xAC", "ann\xE2\x80\x94" "b", "Enter", "Tab"},
}};

}  // namespace

TEST(LinuxListFiles, TheNotesFileHoldsTheWindowsBytes) {
  const std::string expected = fixture();
  ASSERT_FALSE(expected.empty());
  // The texts are there in Windows-1252: e-acute, en dash, u-umlaut, the
  // euro sign, the curly quotes and i-diaeresis are one byte each.
  EXPECT_NE(expected.find("Caf\xE9 \x96 Men\xFC"), std::string::npos);
  EXPECT_NE(expected.find("\x80 5 \x91quoted\x92 na\xEFve"), std::string::npos);
  InTempFolder scratch;
  LinuxFiles files;
  LinuxCodePage codePage;
  NotesStore store(files, codePage);
  ASSERT_TRUE(store.load().ok);
  const StoreResult saved = store.save(kNotes);
  ASSERT_TRUE(saved.ok) << saved.message;
  EXPECT_EQ(contentOf(NotesStore::kDataFile), expected);
}

TEST(LinuxListFiles, AWindowsNotesFileReadsAsTheSameTextsAndIsKeptByteForByte) {
  InTempFolder scratch;
  std::ofstream(NotesStore::kDataFile, std::ios::binary) << fixture();
  LinuxFiles files;
  LinuxCodePage codePage;
  NotesStore store(files, codePage);
  ASSERT_TRUE(store.load().ok);
  EXPECT_EQ(store.notes(), kNotes);
  // Saving what was read changes no byte; a note removed and added again
  // comes back as the same bytes too.
  ASSERT_TRUE(store.save(store.notes()).ok);
  EXPECT_EQ(contentOf(NotesStore::kDataFile), fixture());
  ASSERT_TRUE(store.save({kNotes[1]}).ok);
  ASSERT_TRUE(store.save(kNotes).ok);
  EXPECT_EQ(store.notes(), kNotes);
  EXPECT_EQ(contentOf(NotesStore::kDataFile), fixture());
}

TEST(LinuxListFiles, ThePasswordListHoldsTheWindowsBytesBothWays) {
  const std::string expected = fixture("palist.dat");
  ASSERT_FALSE(expected.empty());
  EXPECT_NE(expected.find("Caf\xE9 Bank"), std::string::npos);
  EXPECT_NE(expected.find("M\xFCller \x80"), std::string::npos);
  EXPECT_NE(expected.find("ann\x97" "b"), std::string::npos);
  InTempFolder scratch;
  LinuxFiles files;
  LinuxCodePage codePage;
  LinuxProtection protection(false);
  {
    PasswordStore store(files, codePage, protection);
    ASSERT_TRUE(store.load().ok);
    for (int row = 1; row <= 2; ++row)
      for (int column = 1; column <= 4; ++column)
        store.working().cell(row, column) = kEntries[row - 1][column - 1];
    const StoreResult saved = store.save();
    ASSERT_TRUE(saved.ok) << saved.message;
    EXPECT_EQ(contentOf(PasswordStore::kDataFile), expected);
  }
  std::ofstream(PasswordStore::kDataFile, std::ios::binary) << expected;
  PasswordStore store(files, codePage, protection);
  ASSERT_TRUE(store.load().ok);
  for (int row = 1; row <= 2; ++row)
    for (int column = 1; column <= 4; ++column)
      EXPECT_EQ(store.working().cell(row, column), kEntries[row - 1][column - 1]) << row << "," << column;
  ASSERT_TRUE(store.save().ok);
  EXPECT_EQ(contentOf(PasswordStore::kDataFile), expected);
}
