// Two copies of the program on one folder, on the simulated file system: a
// save never loses what the other copy saved, whichever way the two saves
// meet. A save that starts while the other copy's save holds the lock waits
// for it; here the other save cannot end while this one waits (both run on
// one thread), so the wait runs out, nothing is written and the user is
// told, and the next save writes the change.
#include <gtest/gtest.h>

#include <functional>

#include "platform/sim/sim_codepage.h"
#include "platform/sim/sim_files.h"
#include "platform/sim/sim_protection.h"
#include "store/notes_store.h"
#include "store/password_seal.h"
#include "store/password_store.h"
#include "store_test_util.h"

using namespace quelby;
using namespace quelby::sim;
using quelby::testing::fileImage;
using quelby::testing::record;

namespace {

// Runs `action` once, when `file`'s new bytes are on disk beside it and the
// checks before its rename begin. For the backup that is in the middle of a
// save, after the data file was read; for the data file, right before the
// save's last look at it.
void beforeRenameOf(SimFiles& files, const std::string& file, std::function<void()> action) {
  files.beforeStep = [&files, file, action = std::move(action)](FileCall call, const std::string& path) {
    if (call != FileCall::Attributes || path != file) return;
    files.beforeStep = nullptr;
    action();
  };
}

bool anyTemporaryFile(const SimFiles& files) {
  for (const std::string& name : files.names())
    if (name.size() > 4 && name.substr(name.size() - 4) == ".tmp") return true;
  return false;
}

// ---------------------------------------------------------------- passwords

struct Cell {
  int row;
  int column;
  std::string text;
};

struct PasswordCase {
  const char* what;
  std::vector<Cell> first;   // what copy A's user changes
  std::vector<Cell> second;  // what copy B's user changes
  // How B's save meets A's: after it, inside it (at A's backup, at A's
  // rename), or A saves inside B's.
  enum Order { AThenB, BAtABackup, BAtARename } order;
  std::vector<Cell> expected;  // read back from the file afterwards
};

class TwoPasswordCopies : public ::testing::Test {
 protected:
  void SetUp() override { seed(); }
  // An entry both copies see when they start, in a folder of its own.
  void seed() {
    files = SimFiles();
    PasswordStore writer(files, codePage, protection);
    ASSERT_TRUE(writer.load().ok);
    const std::string cells[] = {"Mail", "me@mail", "Tab", "Enter", "mail-secret"};
    for (int c = 1; c <= 5; ++c) writer.working().cell(1, c) = cells[c - 1];
    ASSERT_TRUE(writer.save().ok);
  }
  static void apply(PasswordStore& store, const std::vector<Cell>& cells) {
    for (const Cell& c : cells) store.working().cell(c.row, c.column) = c.text;
  }

  SimFiles files;
  SimCodePage codePage;
  SimProtection protection;
};

TEST_F(TwoPasswordCopies, NeitherSaveLosesWhatTheOtherSaved) {
  const std::vector<Cell> entry3 = {{3, 1, "Bank"}, {3, 2, "a-login"}, {3, 5, "bank-secret"}};
  const std::vector<Cell> entry4 = {{4, 1, "Shop"}, {4, 2, "b-login"}, {4, 5, "shop-secret"}};
  const std::vector<Cell> both = {{3, 1, "Bank"}, {3, 5, "bank-secret"}, {4, 1, "Shop"}, {4, 5, "shop-secret"},
                                  {1, 1, "Mail"}, {1, 5, "mail-secret"}};
  const PasswordCase cases[] = {
      {"A saves, then B", entry3, entry4, PasswordCase::AThenB, both},
      {"B saves while A writes its backup", entry3, entry4, PasswordCase::BAtABackup, both},
      {"B saves just before A's rename", entry3, entry4, PasswordCase::BAtARename, both},
      {"both change one cell: the later save's value",
       {{1, 2, "a-login"}, {1, 1, "Mail (A)"}},
       {{1, 2, "b-login"}, {1, 5, "b-secret"}},
       PasswordCase::AThenB,
       {{1, 1, "Mail (A)"}, {1, 2, "b-login"}, {1, 5, "b-secret"}, {1, 3, "Tab"}}},
      {"both change one cell, B inside A's save: B's save waits and is the later",
       {{1, 2, "a-login"}},
       {{1, 2, "b-login"}, {1, 5, "b-secret"}},
       PasswordCase::BAtARename,
       {{1, 2, "b-login"}, {1, 5, "b-secret"}}},
      {"A clears a name, B changes the same entry's password",
       {{1, 1, ""}},
       {{1, 5, "new-secret"}},
       PasswordCase::AThenB,
       {{1, 1, ""}, {1, 2, "me@mail"}, {1, 5, "new-secret"}}},
      {"A changes a password, B another field of that entry",
       {{1, 5, "a-secret"}},
       {{1, 4, "(None)"}},
       PasswordCase::BAtABackup,
       {{1, 5, "a-secret"}, {1, 4, "(None)"}, {1, 2, "me@mail"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    seed();
    PasswordStore a(files, codePage, protection);
    PasswordStore b(files, codePage, protection);
    ASSERT_TRUE(a.load().ok);
    ASSERT_TRUE(b.load().ok);
    apply(a, c.first);
    apply(b, c.second);
    const std::string fileBefore = files.content("palist.dat");
    const bool inside = c.order != PasswordCase::AThenB;
    std::string expectedBackup;  // the file just before the last write
    bool bSaved = false;
    auto saveB = [&] {
      expectedBackup = files.content("palist.dat");
      bSaved = b.save().ok;
    };
    PasswordStore* later = &b;
    if (inside) {
      // B's save inside A's: it waits for A's lock, writes nothing and says so.
      const std::string& lock = lockFileName("palist.dat");
      beforeRenameOf(files, c.order == PasswordCase::BAtABackup ? "palist.bak" : "palist.dat", [&] {
        const std::string data = files.content("palist.dat");
        const std::string backup = files.content("palist.bak");
        const StoreResult waited = b.save();
        EXPECT_FALSE(waited.ok);
        EXPECT_FALSE(waited.dataWritten);
        EXPECT_NE(waited.message.find(lock + " has been held for more than 10 seconds"), std::string::npos)
            << waited.message;
        EXPECT_TRUE(files.content("palist.dat") == data && files.content("palist.bak") == backup);
      });
    }
    ASSERT_TRUE(a.save().ok);
    saveB();
    ASSERT_TRUE(bSaved);

    PasswordStore check(files, codePage, protection);
    ASSERT_TRUE(check.load().ok);
    for (const Cell& e : c.expected)
      EXPECT_EQ(check.working().cell(e.row, e.column), e.text) << "row " << e.row << ", column " << e.column;
    // The copy that saved last shows what was written.
    EXPECT_EQ(later->working(), check.working());
    EXPECT_TRUE(files.content("palist.bak") == expectedBackup) << "the backup: the file just before the last write";
    EXPECT_TRUE(files.content("palist.dat") != fileBefore);
    EXPECT_FALSE(anyTemporaryFile(files));
  }
}

TEST_F(TwoPasswordCopies, ACopyThatSavedEarlierTakesTheOtherCopysEntriesAtItsNextSave) {
  PasswordStore a(files, codePage, protection);
  PasswordStore b(files, codePage, protection);
  ASSERT_TRUE(a.load().ok);
  ASSERT_TRUE(b.load().ok);
  a.working().cell(3, 1) = "Bank";
  ASSERT_TRUE(a.save().ok);
  b.working().cell(4, 1) = "Shop";
  ASSERT_TRUE(b.save().ok);
  a.working().cell(5, 1) = "Club";
  ASSERT_TRUE(a.save().ok);
  for (const PasswordStore* copy : {&a}) {
    EXPECT_EQ(copy->working().cell(3, 1), "Bank");
    EXPECT_EQ(copy->working().cell(4, 1), "Shop");
    EXPECT_EQ(copy->working().cell(5, 1), "Club");
    EXPECT_EQ(copy->working().cell(1, 5), "mail-secret");
  }
}

TEST_F(TwoPasswordCopies, AFileThatKeepsChangingIsReportedAndKeepsTheChange) {
  PasswordStore a(files, codePage, protection);
  ASSERT_TRUE(a.load().ok);
  a.working().cell(2, 1) = "Mine";
  // Another program writes the file again before every rename of this save
  // (before the checks that come first).
  int writes = 0;
  files.beforeStep = [&](FileCall call, const std::string& path) {
    if (call != FileCall::Attributes || path != "palist.dat") return;
    ++writes;
    std::string image = files.content("palist.dat");
    image[rowOffset(24)] = static_cast<char>('a' + writes % 26);
    files.put("palist.dat", image);
  };
  const StoreResult r = a.save();
  files.beforeStep = nullptr;
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("kept changing"), std::string::npos) << r.message;
  EXPECT_EQ(writes, kSaveRounds);
  EXPECT_EQ(a.working().cell(2, 1), "Mine");
  ASSERT_TRUE(a.save().ok);
  PasswordStore check(files, codePage, protection);
  ASSERT_TRUE(check.load().ok);
  EXPECT_EQ(check.working().cell(2, 1), "Mine");
  EXPECT_EQ(check.working().cell(24, 1), std::string(1, static_cast<char>('a' + writes % 26)));
}

// ---------------------------------------------------------------- notes

struct NotesCase {
  const char* what;
  NoteList start;
  std::function<NoteList(NoteList)> first;   // what copy A's user does to its lists
  std::function<NoteList(NoteList)> second;  // and copy B's
  bool bInsideA;                             // B saves just before A's rename
  NoteList expected;
};

NoteList adding(NoteList notes, const Note& note) {
  notes.push_back(note);
  return notes;
}

NoteList removing(NoteList notes, std::size_t at) {
  notes.erase(notes.begin() + static_cast<std::ptrdiff_t>(at));
  return notes;
}

TEST(TwoNotesCopies, NeitherSaveLosesWhatTheOtherSaved) {
  const Note mail{"Inbox - Mail", "check it"}, editor{"Editor", "save often"};
  const Note x{"Notepad", "from A"}, y{"Calculator", "from B"};
  const NotesCase cases[] = {
      {"notes added in both, A saves first", {mail},
       [&](NoteList n) { return adding(n, x); }, [&](NoteList n) { return adding(n, y); }, false, {mail, x, y}},
      {"notes added in both, B inside A's save", {mail},
       [&](NoteList n) { return adding(n, x); }, [&](NoteList n) { return adding(n, y); }, true, {mail, x, y}},
      {"A removes one, B adds", {mail, editor},
       [&](NoteList n) { return removing(n, 0); }, [&](NoteList n) { return adding(n, y); }, false, {editor, y}},
      {"both remove the same note", {mail, editor},
       [&](NoteList n) { return removing(n, 0); }, [&](NoteList n) { return removing(n, 0); }, false, {editor}},
      {"A adds, B removes another", {mail, editor},
       [&](NoteList n) { return adding(n, x); }, [&](NoteList n) { return removing(n, 1); }, true, {mail, x}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SimFiles files;
    SimCodePage codePage;
    {
      NotesStore writer(files, codePage);
      ASSERT_TRUE(writer.load().ok);
      ASSERT_TRUE(writer.save(c.start).ok);
    }
    NotesStore a(files, codePage);
    NotesStore b(files, codePage);
    ASSERT_TRUE(a.load().ok);
    ASSERT_TRUE(b.load().ok);
    const NoteList listsA = c.first(a.notes());
    const NoteList listsB = c.second(b.notes());
    NotesStore* later = &b;
    if (c.bInsideA) {
      // Waits for A's lock, writes nothing and says so; saves after A.
      beforeRenameOf(files, "navilist.dat", [&] {
        const StoreResult waited = b.save(listsB);
        EXPECT_FALSE(waited.ok || waited.dataWritten);
        EXPECT_NE(waited.message.find("navilist.lock has been held"), std::string::npos) << waited.message;
      });
    }
    ASSERT_TRUE(a.save(listsA).ok);
    ASSERT_TRUE(b.save(listsB).ok);
    NotesStore check(files, codePage);
    ASSERT_TRUE(check.load().ok);
    EXPECT_EQ(check.notes(), c.expected);
    EXPECT_EQ(later->notes(), c.expected) << "the lists show what was written";
  }
}

}  // namespace

// ---------------------------------------------------------------- the save lock

namespace {

TEST(SaveLock, ASaveWaitsForAnotherCopysLockAndGivesUpAfterTenSeconds) {
  struct Case {
    const char* what;
    double heldFor;  // seconds another copy holds palist.lock
    bool saved;
  };
  const Case cases[] = {{"held for 3 s", 3.0, true}, {"held for 9.9 s", 9.9, true}, {"held for 12 s", 12.0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimFiles files;
    SimCodePage codePage;
    SimProtection protection;
    PasswordStore store(files, codePage, protection);
    ASSERT_TRUE(store.load().ok);
    const std::string before = files.content("palist.dat");
    files.put("palist.lock", "");
    files.holdOpenFor("palist.lock", c.heldFor);
    store.working().cell(1, 1) = "Mail";
    const StoreResult r = store.save();
    EXPECT_EQ(r.ok, c.saved) << r.message;
    EXPECT_EQ(r.dataWritten, c.saved);
    if (!c.saved) {
      EXPECT_NE(r.message.find("palist.lock has been held for more than 10 seconds: another copy of Quelby"),
                std::string::npos)
          << r.message;
      EXPECT_TRUE(files.content("palist.dat") == before);
      EXPECT_FALSE(files.exists("palist.bak"));
      EXPECT_EQ(store.working().cell(1, 1), "Mail") << "the change stays in the window";
    }
    // Once the other copy lets go, the next save writes; the lock is free after it.
    files.waitBeforeRetry(5.0);
    ASSERT_TRUE(store.save().ok);
    PasswordStore other(files, codePage, protection);
    ASSERT_TRUE(other.load().ok);
    EXPECT_EQ(other.working().cell(1, 1), "Mail");
    other.working().cell(2, 1) = "Shop";
    EXPECT_TRUE(other.save().ok);
  }
}

}  // namespace
