// The notes' list files on the simulated file system: byte-exact images,
// backups, failures and bad input.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "platform/sim/sim_codepage.h"
#include "platform/sim/sim_files.h"
#include "store/list_record.h"
#include "store/notes_store.h"
#include "store_test_util.h"

using namespace quelby;
using namespace quelby::sim;
using quelby::testing::fileImage;
using quelby::testing::record;

namespace {

// Each test gets its own empty simulated disk, and dat() and bak() read it directly, so the tests
// compare what was written and not what the store remembers. The file is made of 512-byte records.
// Row r, from 1 to 24, is record r + 9, so row 1 starts at byte 4608 and row 24 ends at 16896.
class NotesStoreTest : public ::testing::Test {
 protected:
  const std::string& dat() { return files.content("navilist.dat"); }
  const std::string& bak() { return files.content("navilist.bak"); }

  SimFiles files;
  SimCodePage codePage;
  // Declared after the two simulations it is built from, because members are initialized in the
  // order of declaration.
  NotesStore store{files, codePage};
};

TEST_F(NotesStoreTest, MissingFileIsCreatedEmptyAndTheFirstSaveWritesBothFilesWhole) {
  ASSERT_TRUE(store.load().ok);
  ASSERT_TRUE(files.exists("navilist.dat"));
  EXPECT_EQ(dat().size(), 0u);
  EXPECT_FALSE(files.exists("navilist.bak"));
  EXPECT_TRUE(store.notes().empty());

  ASSERT_TRUE(store.save({{"Untitled - Notepad", "Caf\xC3\xA9 note"}}).ok);

  // The backup: the empty file's rows, zero bytes in records 1 to 9, then 24
  // rows of spaces.
  std::string backup(4608, '\0');
  backup += std::string(24 * 512, ' ');
  EXPECT_EQ(bak(), backup);

  std::string data = backup;
  // The title starts its row and the text starts 186 bytes into it. The accented letter is two
  // bytes in UTF-8 but one, E9, in the code page, so the text takes nine bytes on disk. Each
  // replace swaps equal lengths, which keeps the padding in place.
  data.replace(4608, 18, "Untitled - Notepad");
  data.replace(4608 + 186, 9, "Caf\xE9 note");
  EXPECT_EQ(dat().size(), 16896u);
  EXPECT_TRUE(dat() == data);
}

TEST_F(NotesStoreTest, ReadsTheRowsWithATitleTrimmedAndTheGapsClosed) {
  // Records 10 and 33 are rows 1 and 24, the two ends of the list. Row 3 starts with a NUL, so its
  // title is empty whatever follows, and row 4 has no title either; both are skipped. The sixth
  // field of row 5 is not part of the note.
  files.put("navilist.dat",
            fileImage({{10, record({"  Inbox - Mail  ", "", "", "", " check the  folder ", ""})},
                       {12, std::string(1, '\0') + "junk after a NUL"},
                       {13, record({"", "", "", "", "text without a title", ""})},
                       {14, record({"Caf\xE9", "", "", "", "", "keep"})},
                       {33, record({"Last row", "", "", "", "", ""})}}));
  ASSERT_TRUE(store.load().ok);
  EXPECT_EQ(store.notes(), (NoteList{{"Inbox - Mail", "check the  folder"}, {"Caf\xC3\xA9", ""}, {"Last row", ""}}));
}

TEST_F(NotesStoreTest, BytesOutsideTheRowsStayAsTheyWere) {
  std::mt19937 random(7);
  // 40 whole records and 100 bytes more, 20580 in all, so the file goes on past the last row and
  // ends inside a record.
  std::string original(40 * 512 + 100, '\0');
  for (char& ch : original) ch = static_cast<char>(random());
  // Rows 1 to 24 hold nothing; the bytes before and after them are any.
  original.replace(4608, 16896 - 4608, std::string(16896 - 4608, '\0'));
  files.put("navilist.dat", original);
  ASSERT_TRUE(store.load().ok);
  NoteList notes = store.notes();
  notes.push_back({"new title", "new text"});
  ASSERT_TRUE(store.save(notes).ok);
  ASSERT_EQ(dat().size(), original.size());
  EXPECT_TRUE(dat().substr(0, 4608) == original.substr(0, 4608));
  EXPECT_TRUE(dat().substr(16896) == original.substr(16896));
  EXPECT_EQ(bak().size(), 16896u) << "a new backup holds the rows only";
  // A new backup has zeros before the rows, where the data file has its random bytes.
  EXPECT_EQ(bak().substr(0, 4608), std::string(4608, '\0'));
  EXPECT_TRUE(bak().substr(4608) == original.substr(4608, 16896 - 4608)) << "the rows as they were";
}

TEST_F(NotesStoreTest, TheBackupHoldsTheStateBeforeEachChange) {
  ASSERT_TRUE(store.load().ok);
  ASSERT_TRUE(store.save({{"first", "note"}}).ok);
  ASSERT_TRUE(store.save({{"second", "note"}}).ok);
  EXPECT_EQ(bak().substr(rowOffset(1), 5), "first");
  EXPECT_EQ(dat().substr(rowOffset(1), 6), "second");
  // Two saves without a change leave both files holding the same bytes.
  ASSERT_TRUE(store.save(store.notes()).ok);
  EXPECT_EQ(bak(), dat());
}

TEST_F(NotesStoreTest, ALongTextIsCutInTheFileAndKeptWholeInTheLists) {
  ASSERT_TRUE(store.load().ok);
  const std::string longTitle(150, 'T');
  ASSERT_TRUE(store.save({{longTitle, "x"}}).ok);
  EXPECT_EQ(dat().substr(rowOffset(1), 100), std::string(100, 'T'));
  // These 50 bytes would hold the rest of the title if it ran over into the next field.
  EXPECT_EQ(dat().substr(rowOffset(1) + 100, 50), std::string(50, ' '));
  EXPECT_EQ(store.notes(), (NoteList{{longTitle, "x"}}));
  ASSERT_TRUE(store.load().ok);
  EXPECT_EQ(store.notes(), (NoteList{{std::string(100, 'T'), "x"}}));
}

TEST_F(NotesStoreTest, AFileOfRandomBytesIsReadOnlyWhereItHoldsNoRows) {
  std::mt19937 random(42);
  // The sizes lie around two edges: 4608, where row 1 starts, and 16896, where row 24 ends. Up to
  // 4608 bytes there is no row to misread, so any content is accepted; from 5000 on, random bytes
  // fall inside rows.
  for (std::size_t size : {0u, 1u, 4607u, 4608u, 5000u, 16895u, 16896u, 16897u, 70000u}) {
    std::string original(size, '\0');
    for (char& ch : original) ch = static_cast<char>(random());
    files.put("navilist.dat", original);
    const StoreResult loaded = store.load();
    if (size > 4608) {
      // Random rows are no list: reported, nothing listed, nothing written.
      EXPECT_NE(loaded.message.find("navilist.dat is damaged"), std::string::npos) << size;
      EXPECT_TRUE(store.notes().empty()) << size;
      // After a load that found damage the store refuses to save, or one note would replace the
      // damaged content.
      EXPECT_FALSE(store.save({{"title", "text"}}).dataWritten) << size;
      EXPECT_TRUE(dat() == original) << size;
      continue;
    }
    ASSERT_TRUE(loaded.ok && loaded.message.empty()) << size;
    EXPECT_TRUE(store.notes().empty()) << size;
    ASSERT_TRUE(store.save(store.notes()).ok) << size;
    const std::string& out = dat();
    // Saving an empty list still fills a short file up to the end of row 24: 4607 bytes become
    // 16896, and the first 4607 stay the same.
    ASSERT_EQ(out.size(), 16896u) << size;
    EXPECT_TRUE(out.substr(0, size) == original) << size;
  }
}

struct BadFile {
  const char* name;
  // A plain function pointer is enough, because the lambdas in the table capture nothing.
  void (*make)(SimFiles&);
  const char* reason;
};

TEST_F(NotesStoreTest, AFileThatCannotBeReadIsNeverSavedOverAndEverySaveSaysSo) {
  const BadFile cases[] = {
      {"a folder of that name", [](SimFiles& f) { f.addFolder("navilist.dat"); }, "Access is denied."},
      {"held open by another process",
       [](SimFiles& f) {
         f.put("navilist.dat", fileImage({{10, record({"kept", "", "", "", "secret", ""})}}));
         f.holdOpen("navilist.dat");
       },
       "being used by another process"},
  };
  for (const auto& c : cases) {
    // These hide the fixture's members, so the folder or held file of one case cannot reach the
    // next.
    SimFiles files;
    NotesStore store(files, codePage);
    c.make(files);
    const StoreResult load = store.load();
    EXPECT_FALSE(load.ok) << c.name;
    EXPECT_NE(load.message.find("navilist.dat"), std::string::npos) << load.message;
    EXPECT_NE(load.message.find(c.reason), std::string::npos) << load.message;
    EXPECT_TRUE(store.loadFailed());
    const int replaces = files.replaces;
    // Reporting the refusal once does not use it up: the second save fails with the same message
    // and reason.
    for (int i = 0; i < 2; ++i) {
      const StoreResult save = store.save({{"added while unread", "x"}});
      EXPECT_FALSE(save.ok);
      EXPECT_FALSE(save.dataWritten);
      EXPECT_NE(save.message.find("Your change was not saved"), std::string::npos) << save.message;
      EXPECT_NE(save.message.find("could not be read when this window opened"), std::string::npos) << save.message;
      EXPECT_NE(save.message.find(c.reason), std::string::npos) << save.message;
    }
    EXPECT_EQ(files.replaces, replaces) << c.name;
    EXPECT_FALSE(files.exists("navilist.bak")) << c.name;
  }
}

TEST_F(NotesStoreTest, AFailedLoadKeepsTheNotesAndALaterLoadLiftsTheBan) {
  files.put("navilist.dat", fileImage({{10, record({"Title", "", "", "", "Text", ""})}}));
  ASSERT_TRUE(store.load().ok);
  // The list keeps the padded title with its spaces, but the file gives it back without them. That
  // tells the two forms apart after the failed load.
  ASSERT_TRUE(store.save({{"Title", "Text"}, {"  padded  ", "x"}}).ok);
  files.holdOpen("navilist.dat");
  EXPECT_FALSE(store.load().ok);
  // The notes of the file as this store wrote it, as a load reads them.
  EXPECT_EQ(store.notes(), (NoteList{{"Title", "Text"}, {"padded", "x"}}));
  files.holdOpen("navilist.dat", false);
  ASSERT_TRUE(store.load().ok);
  EXPECT_TRUE(store.save({{"Second", ""}}).ok);
  EXPECT_EQ(dat().substr(rowOffset(1), 6), "Second");
}

TEST_F(NotesStoreTest, AReadOnlyFileIsReportedAndTheNextChangeWritesAgain) {
  const std::string original = fileImage({{10, record({"Title", "", "", "", "Text", ""})}});
  files.put("navilist.dat", original);
  ASSERT_TRUE(store.load().ok);
  files.setReadOnly("navilist.dat");
  const StoreResult r = store.save({{"Title", "changed"}});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("navilist.dat"), std::string::npos) << r.message;
  EXPECT_NE(r.message.find("navilist.dat is read-only."), std::string::npos) << r.message;
  EXPECT_EQ(files.retryWaits, 0) << "a read-only file is not another process holding it";
  EXPECT_TRUE(dat() == original);
  EXPECT_EQ(store.notes(), (NoteList{{"Title", "Text"}}));  // as before the failed save
  files.setReadOnly("navilist.dat", false);
  // No load is needed first: a failed write, unlike a failed load, does not stop later saves.
  ASSERT_TRUE(store.save({{"Title", "changed"}}).ok);
  EXPECT_EQ(dat().substr(rowOffset(1) + 186, 7), "changed");
}

TEST_F(NotesStoreTest, ADiskThatFillsLeavesTheOldFile) {
  const std::string original = fileImage({{10, record({"Title", "", "", "", "Text", ""})}});
  files.put("navilist.dat", original);
  ASSERT_TRUE(store.load().ok);
  files.capacity = files.used() + 10000;  // room for part of the new image only
  const StoreResult r = store.save({{"Title", "changed"}});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("not enough space"), std::string::npos) << r.message;
  EXPECT_TRUE(dat() == original);
  // There is no navilist.bak either, since its image of 16896 bytes is also larger than the 10000
  // left.
  EXPECT_EQ(files.names(), (std::vector<std::string>{"navilist.dat", "navilist.lock"}))
      << "no temporary file is left behind";
}

TEST_F(NotesStoreTest, EveryFailureAndCrashPointLeavesEachFileWhollyOldOrWhollyNew) {
  const std::string oldData = fileImage({{10, record({"Old", "", "", "", "old note", ""})}}, 20000, 'x');
  const std::string oldBackup = fileImage({{10, record({"Older", "", "", "", "older note", ""})}});
  // The files and a load; then `arm` sets the failure and the save runs.
  auto run = [&](SimFiles& files, NotesStore& store, const std::function<void()>& arm) {
    files.put("navilist.dat", oldData);
    files.put("navilist.bak", oldBackup);
    EXPECT_TRUE(store.load().ok);
    arm();
    return store.save({{"New", "new note"}}).ok;
  };
  // A clean run gives the new images and the number of steps of the save.
  SimFiles clean;
  NotesStore cleanStore(clean, codePage);
  int start = 0;
  ASSERT_TRUE(run(clean, cleanStore, [&] { start = clean.stepsTaken; }));
  const std::string newData = clean.content("navilist.dat");
  const std::string newBackup = clean.content("navilist.bak");
  ASSERT_NE(newData, oldData);
  ASSERT_NE(newBackup, oldBackup);
  const int steps = clean.stepsTaken - start;
  // Guards against a count so low that the loops below would test next to nothing.
  ASSERT_GE(steps, 8);
  for (int crash = 0; crash < 2; ++crash)
    for (int k = 1; k <= steps; ++k) {
      SimFiles files;
      NotesStore store(files, codePage);
      bool ok = false;
      try {
        // The conditional picks one of the two members and assigns to it. Both take a total step
        // number: if the load had taken 12 steps, k = 3 would stop the save at step 15.
        ok = run(files, store, [&] { (crash ? files.crashAtStep : files.failAtStep) = files.stepsTaken + k; });
      } catch (const SimCrash&) {
        EXPECT_TRUE(crash) << k;
      }
      // ok stays false when the crash is thrown. A save whose backup failed also returns false,
      // even though its data file is new.
      EXPECT_FALSE(ok) << k;
      const std::string& d = files.content("navilist.dat");
      const std::string& b = files.content("navilist.bak");
      EXPECT_TRUE(d == oldData || d == newData) << "step " << k;
      EXPECT_TRUE(b == oldBackup || b == newBackup) << "step " << k;
      // The backup is written first: a crash before it is in place never
      // reaches the data file. (After a reported failure of the backup the
      // data file is still written, so the user's change is kept.)
      if (crash && b == oldBackup) {
        EXPECT_TRUE(d == oldData) << "step " << k;
      }
      if (!crash) {
        for (const std::string& name : files.names()) EXPECT_EQ(name.find(".tmp"), std::string::npos) << k;
      }
    }
  // A short write at any byte of the image is a failure too.
  for (std::size_t at : {std::size_t{0}, std::size_t{1}, std::size_t{4095}, std::size_t{4096}, std::size_t{16895},
                         std::size_t{19999}}) {
    SimFiles files;
    NotesStore store(files, codePage);
    EXPECT_FALSE(run(files, store, [&] { files.failAtByte = at; })) << at;
    EXPECT_TRUE(files.content("navilist.dat") == oldData) << at;
    const std::string& b = files.content("navilist.bak");
    // The limit applies to each file written. At 16895 the backup lacks its last byte, and the
    // data file, 20000 bytes long, fails at the same place. At 19999 the backup is complete and
    // the data file alone fails, on its last byte.
    EXPECT_TRUE(at < 16896 ? b == oldBackup : b == newBackup) << at;  // the backup image is 16896 bytes
  }
}

// ---------------------------------------------------------------- merging

struct MergeCase {
  const char* what;
  NoteList onDisk;
  NoteList before;
  NoteList after;
  NoteList merged;
};

TEST(MergeNotes, TheNotesOfThisCopyGoOnTopOfTheFile) {
  const Note a{"A", "a"}, b{"B", "b"}, c{"C", "c"}, x{"X", "x"}, y{"Y", "y"};
  // Equal notes are counted: with a twice before and once after, one of the file's two is dropped.
  // An added note is not matched against the file, so x from both copies appears twice. A kept
  // note that is gone from the file is not brought back.
  const MergeCase cases[] = {
      {"the other copy added, this one too", {a, x}, {a}, {a, y}, {a, x, y}},
      {"this copy removed, the other added", {a, b, x}, {a, b}, {b}, {b, x}},
      {"both removed the same note", {b}, {a, b}, {b}, {b}},
      {"the other copy removed what this one kept", {b}, {a, b}, {a, b, y}, {b, y}},
      {"a note twice, this copy removed one", {a, a, x}, {a, a}, {a}, {a, x}},
      {"both added the same note", {a, x}, {a}, {a, x}, {a, x, x}},
      {"the other copy reordered", {c, b, a}, {a, b, c}, {a, c}, {c, a}},
      {"nothing changed here", {x, y}, {a}, {a}, {x, y}},
  };
  // The last argument turns a note into the form the file would hold. Here nothing is cut, so
  // notes compare as they are.
  const auto same = [](const Note& n) { return n; };
  for (const auto& c : cases) EXPECT_EQ(mergeNotes(c.onDisk, c.before, c.after, same), c.merged) << c.what;
}

TEST(MergeNotes, AKeptNoteKeepsThisCopysTextWhereTheFileHoldsItCut) {
  const auto stored = [](const Note& n) { return Note{n.title.substr(0, 3), n.text}; };
  const Note mine{"Longer title", "t"};
  // Cut to three characters, "Longer title" is "Lon", so the file's first note counts as mine and
  // the merged list has the long title again. "New" matches nothing of this copy and stays as the
  // other copy's note.
  const NoteList merged = mergeNotes({{"Lon", "t"}, {"New", "n"}}, {mine}, {mine}, stored);
  EXPECT_EQ(merged, (NoteList{mine, {"New", "n"}}));
}

}  // namespace
