// Damaged list files: which files the store takes as lists and which it
// reports, what becomes of a damaged file, and its sound backup.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "password/hotkey_typer.h"
#include "password_fixture.h"
#include "platform/sim/sim_codepage.h"
#include "platform/sim/sim_files.h"
#include "platform/sim/sim_protection.h"
#include "store/list_record.h"
#include "store/notes_store.h"
#include "store/password_seal.h"
#include "store/password_store.h"
#include "store_test_util.h"

namespace quelby {
namespace {

using namespace std::string_literals;
using testing::fileImage;
using testing::record;
using sim::SimCodePage;
using sim::SimFiles;
using sim::SimProtection;

// The seed fixes the sequence, so a case that fails fails again with the same bytes. Each case
// passes its own seed to get different noise.
std::string randomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& ch : bytes) ch = static_cast<char>(random());
  return bytes;
}

// The rows of a list written with records of `recordSize` bytes instead of
// 512, each field padded as the program pads it.
std::string recordsOfLength(std::size_t recordSize, const std::string& row) {
  // With 500 bytes a row loses its last 12 and the first one starts at 4500; with 520 it gains 8
  // spaces and the first starts at 4680. Neither is the 4608 where the store looks for row 1, and
  // the gap changes by 12 or 8 bytes with each further row.
  std::string image(recordSize * 9, '\0');
  for (int r = 0; r < kRows; ++r) {
    std::string rec = row;
    rec.resize(recordSize, ' ');
    image += rec;
  }
  return image;
}

// `reported` says whether the load must call the file damaged. The name labels the failures, as
// the image itself is unreadable in a message.
struct FileCase {
  const char* name;
  std::string image;
  bool reported;
};

class ListDamage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sealer gets the same files and protection as the stores in the tests, so the sealed text
    // belongs to the setting in which they load it. A failure here is fatal, and the test body is
    // then not run.
    PasswordSealer sealer(files, protection);
    std::string error;
    ASSERT_TRUE(sealer.seal("secret", sealed, error)) << error;
  }
  SimFiles files;
  SimCodePage codePage;
  SimProtection protection;
  std::string sealed;
};

TEST_F(ListDamage, EveryFileASaveCanWriteIsAcceptedAndEveryOtherReported) {
  const std::string sound = record({"Mail", "me", "Tab", "Enter", sealed, ""});
  // The number before each record is its place in the file, counted from 1, so 10 is row 1 and 11
  // is row 2. Where 4608 random bytes come first, record 1 of the image after them lands at row 1
  // as well. Noise before or after the rows must be accepted, as it is no part of the list. The
  // two cuts fall 19 bytes into row 24 and 392 bytes into row 1.
  const FileCase cases[] = {
      // What this format's saves and its first load write.
      {"no bytes (made by the first load)", "", false},
      {"a save's 16896 bytes", fileImage({{10, sound}, {11, record({"Shop", "bob", "(None)", "Tab", "", ""})}}), false},
      {"old plain passwords", fileImage({{10, record({"Old", "me", "Tab", "Enter", "  plain pass  ", ""})}}), false},
      {"a plain password too long to seal", fileImage({{10, record({"Old", "", "", "", std::string(250, 'q'), ""})}}),
       false},
      {"fields that begin with a zero byte, junk after it",
       fileImage({{10, "\0junk \x01\xFF"s + std::string(92, 'x') + record({"", "\0\0z"s, "", "", "\0x"s, ""}).substr(100)}}),
       false},
      {"control bytes in a name", fileImage({{10, record({"Mail\x01\x1B\t\r\n", "me", "Tab", "Enter", sealed, ""})}}),
       false},
      {"code page letters", fileImage({{10, record({"Caf\xE9 \x80\xFF", "", "", "", "", "\xFE"})}}), false},
      {"records 1 to 9 and a tail of any bytes",
       randomBytes(4608, 1) + fileImage({{1, sound}}, 24 * 512) + randomBytes(3000, 2), false},
      {"only records 1 to 9, cut anywhere", randomBytes(4000, 3), false},
      {"a whole number of records, short", fileImage({{10, sound}}, 11 * 512), false},
      // No save writes these.
      {"random bytes", randomBytes(16896, 4), true},
      {"random bytes, 20580 long", randomBytes(40 * 512 + 100, 5), true},
      {"cut inside a row", fileImage({{10, sound}, {11, sound}}).substr(0, 16384 + 19), true},
      {"cut inside the first row", fileImage({{10, sound}}).substr(0, 5000), true},
      {"records of 500 bytes", recordsOfLength(500, sound), true},
      {"records of 520 bytes", recordsOfLength(520, sound), true},
      {"a zero byte after a name", fileImage({{10, "Mail"s + std::string(96, '\0') + sound.substr(100)}}), true},
      {"a zero byte inside a plain password",
       fileImage({{10, record({"Old", "me", "Tab", "Enter", "  \0\0tail of a plain value"s, ""})}}), true},
      {"a zero byte in a terminator", fileImage({{10, record({"Mail", "me", "(None)\0tail"s, "", sealed, ""})}}), true},
      {"a zero byte in a sealed password",
       fileImage({{10, record({"Mail", "me", "Tab", "Enter", "QPW1:" + "\x01\xFF\x80\0 z"s, ""})}}), true},
  };
  for (const FileCase& c : cases) {
    // The file system is shared by all cases, so each one first replaces the data file and then
    // loads it with a store of its own.
    files.put("palist.dat", c.image);
    PasswordStore store(files, codePage, protection);
    const StoreResult loaded = store.load();
    // Only the damage message counts. A load that has something else to say about a file still
    // counts as having accepted it.
    const bool reported = !loaded.message.empty() && loaded.message.find("is damaged") != std::string::npos;
    EXPECT_EQ(reported, c.reported) << c.name << ": " << loaded.message;
    std::printf("[ list files ] %-52s %s\n", c.name, reported ? "reported" : "accepted");
    if (c.reported) {
      EXPECT_NE(loaded.message.find("palist.dat"), std::string::npos) << c.name;
      // A damaged file must not be loaded in part: not one cell may come from it, even when some
      // of its rows look sound.
      for (int r = 1; r <= kRows; ++r)
        for (int col = 1; col <= kColumns; ++col) EXPECT_EQ(store.working().cell(r, col), "") << c.name;
      // Nothing asked: the save writes nothing over it.
      EXPECT_FALSE(store.save().dataWritten) << c.name;
      // The comparison sits inside EXPECT_TRUE so that a failure does not print thousands of
      // binary bytes.
      EXPECT_TRUE(files.content("palist.dat") == c.image) << c.name;
    }
  }
}

TEST_F(ListDamage, TheNotesFileFollowsTheSameRule) {
  // Notes use the same records, with the title in column 1 and the text in column 5. Line breaks
  // and tabs in the text are ordinary content and no sign of damage.
  const FileCase cases[] = {
      {"notes with their lines", fileImage({{10, record({"Inbox - Mail", "", "", "", "line one\r\nline two\t.", ""})}}),
       false},
      {"random bytes", randomBytes(16896, 6), true},
      {"cut inside a row", fileImage({{10, record({"Title", "", "", "", "Text", ""})}}).substr(0, 5000), true},
  };
  for (const FileCase& c : cases) {
    files.put("navilist.dat", c.image);
    NotesStore store(files, codePage);
    const StoreResult loaded = store.load();
    EXPECT_EQ(loaded.message.find("navilist.dat is damaged") != std::string::npos, c.reported) << c.name;
    if (c.reported) {
      EXPECT_TRUE(store.notes().empty()) << c.name;
    }
  }
}

TEST(DamagedFileName, KeepsTheExtensionAndCounts) {
  // The first kept file gets no number; later ones carry their count. In the last case the only
  // dot belongs to the folder a.b, so the name has no extension and the mark goes at its end.
  EXPECT_EQ(damagedFileName("palist.dat", 1), "palist (damaged).dat");
  EXPECT_EQ(damagedFileName("palist.dat", 3), "palist (damaged 3).dat");
  EXPECT_EQ(damagedFileName("C:\\a.b\\list", 1), "C:\\a.b\\list (damaged)");
}

// The password window over a damaged list, as the user meets it.
class DamagedListWindow : public testing::PassTest {
 protected:
  // A sound backup with one entry, and random bytes in the data file.
  void damageWithSoundBackup() {
    // The order matters: the seeded list must be copied to the backup before the random bytes
    // replace it.
    seed({{1, "Bank", "alice", "Tab", "Enter", "Bank-Secret"}});
    sim.files.put("palist.bak", sim.files.content("palist.dat"));
    sim.files.put("palist.dat", damaged);
  }
  // The noise has the full length of a list file, so its size alone does not give the damage away.
  const std::string damaged = randomBytes(16896, 9);
};

TEST_F(DamagedListWindow, YesPutsTheSoundBackupInPlaceAndKeepsTheDamagedFile) {
  damageWithSoundBackup();
  const std::string backup = sim.files.content("palist.bak");
  // The answer has to be set before open(), because the question comes up while the window opens.
  sim.loop.answer(kIdYes);
  open();
  ASSERT_EQ(sim.loop.boxes().size(), 1u) << "one question, no second message";
  EXPECT_NE(boxText(0).find("palist.dat is damaged"), std::string::npos) << boxText(0);
  EXPECT_NE(boxText(0).find("palist.bak is sound and holds 1 entry"), std::string::npos) << boxText(0);
  EXPECT_EQ(sim.loop.boxes()[0].request.buttons, MsgButtons::YesNo);
  EXPECT_EQ(f()("cmdNavi", 0).text(), "Bank");
  // Three files are checked because the restore must lose nothing: the damaged bytes move to a new
  // name, the data file takes the backup's bytes, and the backup stays.
  EXPECT_TRUE(sim.files.content("palist (damaged).dat") == damaged);
  EXPECT_TRUE(sim.files.content("palist.dat") == backup);
  EXPECT_TRUE(sim.files.content("palist.bak") == backup);
}

TEST_F(DamagedListWindow, NoStartsEmptyAndTheSaveAsksBeforeReplacingTheFile) {
  damageWithSoundBackup();
  const std::string backup = sim.files.content("palist.bak");
  sim.loop.answer(kIdNo);
  open();
  ASSERT_EQ(sim.loop.boxes().size(), 1u);
  // The backup's "Bank" must not appear on a button after the user has declined it.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(f()("cmdNavi", i).text(), "(None)") << i;
  PasswordStore& store = passwordWindow().store();
  store.entry(2).setAppName("Shop");
  // No: nothing is written, and the user is told.
  sim.loop.answer(kIdNo);
  // The earlier No only declined the backup. It is no leave to overwrite the damaged file, so the
  // save asks again.
  StoreResult saved = store.save();
  EXPECT_FALSE(saved.ok);
  EXPECT_FALSE(saved.dataWritten);
  EXPECT_NE(saved.message.find("palist.dat is damaged and stays as it is"), std::string::npos) << saved.message;
  EXPECT_TRUE(sim.files.content("palist.dat") == damaged);
  // Yes: the damaged file is kept aside, the entry saved, the backup left alone.
  sim.loop.answer(kIdYes);
  saved = store.save();
  EXPECT_TRUE(saved.ok) << saved.message;
  // One box came from opening the window, one from the refused save and one from this save, so the
  // latest has index 2.
  ASSERT_EQ(sim.loop.boxes().size(), 3u);
  EXPECT_NE(boxText(2).find("Save this window's entries in its place?"), std::string::npos) << boxText(2);
  EXPECT_TRUE(sim.files.content("palist (damaged).dat") == damaged);
  // A normal save writes the backup too. Here that would replace the one sound copy with damaged
  // bytes.
  EXPECT_TRUE(sim.files.content("palist.bak") == backup);
  // A new store reads what is on disk, not what the window still holds in memory. Entry 1 must be
  // empty there, since "Bank" was only in the declined backup.
  PasswordStore reread(sim.files, sim.codePage, sim.protection);
  ASSERT_TRUE(reread.load().message.empty());
  EXPECT_EQ(reread.entry(2).appName(), "Shop");
  EXPECT_EQ(reread.entry(1).appName(), "");
}

TEST_F(DamagedListWindow, WithoutASoundBackupTheWindowSaysSoOnceAndAnEarlierKeptFileStays) {
  sim.files.put("palist.dat", damaged);
  sim.files.put("palist.bak", randomBytes(16896, 10));
  // The first name for a kept file is already taken, so the save must go on to "(damaged 2)"
  // instead of overwriting it.
  sim.files.put("palist (damaged).dat", "an earlier one");
  open();
  ASSERT_EQ(sim.loop.boxes().size(), 1u);
  // With no sound backup there is nothing to choose, so the box has only an OK button and needs no
  // answer set beforehand.
  EXPECT_EQ(sim.loop.boxes()[0].request.buttons, MsgButtons::Ok);
  EXPECT_NE(boxText(0).find("palist.bak is damaged too"), std::string::npos) << boxText(0);
  EXPECT_EQ(f()("cmdNavi", 0).text(), "(None)");
  sim.loop.answer(kIdYes);
  passwordWindow().store().entry(1).setAppName("Mail");
  EXPECT_TRUE(passwordWindow().store().save().ok);
  EXPECT_EQ(sim.files.content("palist (damaged).dat"), "an earlier one");
  EXPECT_TRUE(sim.files.content("palist (damaged 2).dat") == damaged);
}

TEST_F(DamagedListWindow, AFileDamagedAfterTheLoadIsAskedAboutAtTheSaveAndNeverMerged) {
  seed({{1, "Bank", "alice", "Tab", "Enter", "Bank-Secret"}});
  open();
  ASSERT_TRUE(sim.loop.boxes().empty());
  // Taken after the load and before the damage, so the later comparison shows whether either save
  // touched the backup.
  const std::string backup = sim.files.content("palist.bak");
  sim.files.put("palist.dat", damaged);  // another program writes over it
  PasswordStore& store = passwordWindow().store();
  store.entry(2).setAppName("Shop");
  sim.loop.answer(kIdNo);
  EXPECT_FALSE(store.save().dataWritten);
  EXPECT_TRUE(sim.files.content("palist.dat") == damaged);
  sim.loop.answer(kIdYes);
  ASSERT_TRUE(store.save().ok);
  // Opening raised no box, so both come from the saves: the one answered No and the one answered
  // Yes.
  ASSERT_EQ(sim.loop.boxes().size(), 2u);
  EXPECT_NE(boxText(0).find("palist.dat is damaged"), std::string::npos) << boxText(0);
  EXPECT_TRUE(sim.files.content("palist (damaged).dat") == damaged);
  EXPECT_TRUE(sim.files.content("palist.bak") == backup) << "the damaged file is not backed up";
  // The window's entries, the loaded one and the new one, are the list now.
  PasswordStore reread(sim.files, sim.codePage, sim.protection);
  ASSERT_TRUE(reread.load().message.empty());
  EXPECT_EQ(reread.entry(1).appName(), "Bank");
  // The password was read into memory before the file was damaged, so it can be saved again and
  // opened by another store.
  EXPECT_EQ(reread.entry(1).password(), "Bank-Secret");
  EXPECT_EQ(reread.entry(2).appName(), "Shop");
}

TEST_F(DamagedListWindow, TheHotkeySaysTheListIsDamagedAndTypesNothing) {
  damageWithSoundBackup();
  sim.ui.activate(target);
  ASSERT_TRUE(pressHotkey());
  ASSERT_EQ(sim.loop.boxes().size(), 1u);
  // A sound backup exists, yet the hotkey only reports the damage: it makes no offer to restore,
  // which stays with the password window.
  EXPECT_EQ(boxText(0), HotkeyTyper::kDamagedList);
  EXPECT_TRUE(sim.keyboard.log().empty());
  EXPECT_TRUE(sim.files.content("palist.dat") == damaged) << "the hotkey changes no file";
}

TEST_F(DamagedListWindow, TheNotesWindowOffersItsSoundBackupToo) {
  sim.files.put("navilist.bak", fileImage({{10, record({"Inbox - Mail", "", "", "", "check the folder", ""})}}));
  sim.files.put("navilist.dat", damaged);
  sim.loop.answer(kIdYes);
  // This click opens the notes window, which loads its list at once, so the files and the answer
  // must be ready before it.
  sim.window("frmMain").userClick("cmdTool", 2);
  ASSERT_EQ(sim.loop.boxes().size(), 1u);
  EXPECT_NE(boxText(0).find("The notes list navilist.dat is damaged"), std::string::npos) << boxText(0);
  EXPECT_EQ(sim.window("NotesWindow").form()("lstApp").items(), std::vector<std::string>{"Inbox - Mail"});
  EXPECT_TRUE(sim.files.content("navilist (damaged).dat") == damaged);
}

}  // namespace
}  // namespace quelby
