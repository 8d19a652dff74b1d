// The password typer's list files: sealed passwords, cleared cells, unreadable
// values and the key, on the simulated file system and protection.
#include <gtest/gtest.h>

#include "platform/sim/sim_codepage.h"
#include "platform/sim/sim_files.h"
#include "platform/sim/sim_protection.h"
#include "store/list_record.h"
#include "store/password_store.h"
#include "store_test_util.h"

using namespace quelby;
using namespace quelby::sim;
using quelby::testing::fileImage;
using quelby::testing::record;
using namespace std::string_literals;

namespace {

// The key lies in the simulated user's application data, apart from palist.dat, so the tests can
// check when it is made and that it is left alone afterwards.
const std::string kKeyFile = "C:\\Users\\sim\\AppData\\Roaming\\Quelby\\key.bin";

// The tests change cells through working(), save() writes them out and load() replaces them from
// disk. dat() and bak() read the files without the store. A second PasswordStore on the same files
// and protection shows what is really stored, as it has nothing but the disk and the key to work
// from.
class PasswordStoreTest : public ::testing::Test {
 protected:
  const std::string& dat() { return files.content("palist.dat"); }
  const std::string& bak() { return files.content("palist.bak"); }
  // The password is the row's fifth field, 300 bytes from byte 186. Taking the image as an
  // argument lets a test compare the data file, the backup and images kept from earlier saves.
  std::string passwordField(const std::string& image, int row) { return image.substr(rowOffset(row) + 186, 300); }
  // Fills the five columns in memory; nothing reaches the disk before save(). The login is derived
  // from the application name, so it shows which entry it belongs to.
  void entry(int row, const std::string& app, const std::string& password) {
    store.working().cell(row, 1) = app;
    store.working().cell(row, 2) = app + "-login";
    store.working().cell(row, 3) = "Tab";
    store.working().cell(row, 4) = "Enter";
    store.working().cell(row, 5) = password;
  }
  static bool contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
  }

  SimFiles files;
  SimCodePage codePage;
  SimProtection protection;
  PasswordStore store{files, codePage, protection};
};

TEST_F(PasswordStoreTest, PasswordsAreSealedOnDiskAndComeBackOnLoad) {
  ASSERT_TRUE(store.load().ok);
  entry(1, "Mail", "hunter2");
  entry(2, "Bank", "p\xC3\xA4ss w\xE2\x82\xAC rd");  // not all of it fits the code page
  entry(3, "Long", std::string(kMaxPasswordBytes, 'z'));
  ASSERT_TRUE(store.save().ok);

  for (const std::string* image : {&dat(), &bak()}) {
    EXPECT_FALSE(contains(*image, "hunter2"));
    EXPECT_FALSE(contains(*image, "zzzz"));
  }
  for (int row : {1, 2, 3}) {
    const std::string field = passwordField(dat(), row);
    EXPECT_EQ(field.substr(0, 5), "QPW1:");
    // The first space ends the value. Passwords of 7 and 190 bytes give the same length, so the
    // field does not reveal how long a password is.
    EXPECT_EQ(field.find(' '), kSealedTextBytes) << "every sealed value has the same length";
    // A byte of 0x80 or more fails this too: as a signed char it is below 0x20, as an unsigned one
    // it is not below 0x7F.
    for (char ch : field) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << "printable";
  }
  EXPECT_EQ(dat().substr(rowOffset(1), 4), "Mail");
  EXPECT_EQ(passwordField(dat(), 4), std::string(300, ' '));  // no password: spaces

  PasswordStore reloaded(files, codePage, protection);
  ASSERT_TRUE(reloaded.load().ok);
  EXPECT_EQ(reloaded.working().cell(1, 5), "hunter2");
  EXPECT_EQ(reloaded.working().cell(2, 5), "p\xC3\xA4ss w\xE2\x82\xAC rd");  // sealed as UTF-8: nothing lost
  EXPECT_EQ(reloaded.working().cell(3, 5), std::string(kMaxPasswordBytes, 'z'));
  EXPECT_EQ(reloaded.working().cell(1, 3), "Tab");
  EXPECT_FALSE(reloaded.unreadable(1));
}

TEST_F(PasswordStoreTest, AnUnchangedPasswordKeepsItsSealedBytesAndAChangedOneGetsAFreshNonce) {
  ASSERT_TRUE(store.load().ok);
  entry(1, "Mail", "same");
  ASSERT_TRUE(store.save().ok);
  const std::string first = passwordField(dat(), 1);
  ASSERT_TRUE(store.save().ok);
  // The store writes the earlier sealed text again for a password that has not changed. Sealing it
  // anew would give other bytes, because each sealing takes a new nonce.
  EXPECT_EQ(passwordField(dat(), 1), first);
  EXPECT_EQ(passwordField(bak(), 1), first);
  store.working().cell(1, 5) = "other";
  ASSERT_TRUE(store.save().ok);
  // The last save held "other", so going back to "same" counts as a change, and the sealed text of
  // the first save is not used again.
  store.working().cell(1, 5) = "same";
  ASSERT_TRUE(store.save().ok);
  EXPECT_NE(passwordField(dat(), 1), first) << "sealed again, with a new nonce";
  EXPECT_EQ(passwordField(dat(), 1).substr(0, 5), "QPW1:");
}

TEST_F(PasswordStoreTest, TheKeyIsMadeOnceAndKeptOutsideTheListFile) {
  ASSERT_TRUE(store.load().ok);
  EXPECT_FALSE(files.exists(kKeyFile)) << "no key before a password is sealed";
  entry(1, "Mail", "secret");
  ASSERT_TRUE(store.save().ok);
  ASSERT_TRUE(files.exists(kKeyFile));
  const std::string key = files.content(kKeyFile);
  // One protect call stands for one key made. The loads and saves below must unlock that key and
  // not make another, or the values sealed before would no longer open.
  EXPECT_EQ(protection.protectCalls, 1);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(store.load().ok);
    ASSERT_TRUE(store.save().ok);
  }
  EXPECT_EQ(protection.protectCalls, 1);
  EXPECT_EQ(files.content(kKeyFile), key);
}

TEST_F(PasswordStoreTest, PlainPasswordsLoadAndTheNextSaveSealsEveryOne) {
  // A field without the QPW1: marker is read as a plain password and trimmed, so "  spaced  "
  // arrives as "spaced".
  files.put("palist.dat", fileImage({{10, record({"Mail", "me", "Tab", "Enter", "plainpass", ""})},
                                     {11, record({"Bank", "you", "Enter", "(None)", "  spaced  ", ""})}}));
  ASSERT_TRUE(store.load().ok);
  EXPECT_EQ(store.working().cell(1, 5), "plainpass");
  EXPECT_EQ(store.working().cell(2, 5), "spaced");
  ASSERT_TRUE(store.save().ok);
  // The backup is not a byte copy of the old file. Its plain passwords are sealed as well, or
  // their clear text would stay on disk beside the sealed values.
  for (const std::string* image : {&dat(), &bak()}) {
    EXPECT_FALSE(contains(*image, "plainpass"));
    EXPECT_FALSE(contains(*image, "spaced"));
    EXPECT_EQ(passwordField(*image, 1).substr(0, 5), "QPW1:");
    EXPECT_EQ(passwordField(*image, 2).substr(0, 5), "QPW1:");
  }
  PasswordStore reloaded(files, codePage, protection);
  ASSERT_TRUE(reloaded.load().ok);
  EXPECT_EQ(reloaded.working().cell(1, 5), "plainpass");
  EXPECT_EQ(reloaded.working().cell(2, 5), "spaced");
}

TEST_F(PasswordStoreTest, ClearedCellsAreClearedAndTheBackupKeepsThePreviousState) {
  ASSERT_TRUE(store.load().ok);
  entry(1, "Mail", "secret");
  ASSERT_TRUE(store.save().ok);
  // The login is left in place, so the row has to survive without an application name; the reload
  // below still finds "Mail-login" in it.
  store.working().cell(1, 1).clear();
  store.working().cell(1, 5).clear();
  ASSERT_TRUE(store.save().ok);
  EXPECT_EQ(dat().substr(rowOffset(1), 100), std::string(100, ' '));
  EXPECT_EQ(passwordField(dat(), 1), std::string(300, ' '));
  EXPECT_EQ(bak().substr(rowOffset(1), 4), "Mail");
  PasswordStore reloaded(files, codePage, protection);
  ASSERT_TRUE(reloaded.load().ok);
  EXPECT_EQ(reloaded.working().cell(1, 1), "");
  EXPECT_EQ(reloaded.working().cell(1, 5), "");
  EXPECT_EQ(reloaded.working().cell(1, 2), "Mail-login");
}

TEST_F(PasswordStoreTest, AChangedByteMakesTheValueUnreadableAndItSurvivesEverySave) {
  ASSERT_TRUE(store.load().ok);
  entry(1, "Mail", "secret1");
  entry(2, "Bank", "secret2");
  ASSERT_TRUE(store.save().ok);
  std::string image = dat();
  // Byte 40 of the field is past the five of the marker, so the value still counts as sealed.
  // Flipping the lowest bit turns B into C, which is still base64, or A into @, which is not; in
  // both cases the value must fail to open.
  image[rowOffset(1) + 186 + 40] ^= 0x01;  // one base64 letter of row 1
  files.put("palist.dat", image);
  const std::string damaged = passwordField(image, 1);

  const StoreResult load = store.load();
  // One bad value does not fail the load. ok is true, the message reports the value and the other
  // row is read as usual, so ok alone does not tell that each password was read.
  EXPECT_TRUE(load.ok);
  EXPECT_NE(load.message.find("cannot be read"), std::string::npos) << load.message;
  EXPECT_TRUE(store.unreadable(1));
  EXPECT_FALSE(store.unreadable(2));
  EXPECT_FALSE(store.unreadableReason(1).empty());
  // The cell is as empty as that of an entry without a password, and unreadable() tells the two
  // apart. The saves below depend on it: an empty cell here means that the bytes are kept, not
  // cleared.
  EXPECT_EQ(store.working().cell(1, 5), "");
  EXPECT_EQ(store.working().cell(1, 1), "Mail");
  EXPECT_EQ(store.working().cell(2, 5), "secret2");

  store.working().cell(1, 2) = "other-login";  // an edit that keeps the password
  ASSERT_TRUE(store.save().ok);
  EXPECT_EQ(passwordField(dat(), 1), damaged);
  EXPECT_EQ(passwordField(bak(), 1), damaged);
  // This save starts from what the previous one stored, so the damaged bytes have to be carried
  // over once more.
  ASSERT_TRUE(store.save().ok);
  EXPECT_EQ(passwordField(dat(), 1), damaged);
  EXPECT_TRUE(store.unreadable(1));

  // Only a password the user enters again replaces it.
  store.working().cell(1, 5) = "fresh";
  ASSERT_TRUE(store.save().ok);
  EXPECT_FALSE(store.unreadable(1));
  // The backup holds the state before this save, so the damaged value is still there after the new
  // password has replaced it in the data file.
  EXPECT_EQ(passwordField(bak(), 1), damaged);
  ASSERT_TRUE(store.load().ok);
  EXPECT_EQ(store.working().cell(1, 5), "fresh");
}

struct DamagedField {
  const char* name;
  std::string field;
};

TEST_F(PasswordStoreTest, DamagedSealedTextIsKeptByteForByte) {
  ASSERT_TRUE(store.load().ok);
  entry(1, "Mail", "secret");
  ASSERT_TRUE(store.save().ok);
  const std::string good = passwordField(dat(), 1);
  // Each field starts with the marker, so it must be taken for a sealed value that fails to open
  // and not for a plain password.
  const DamagedField cases[] = {
      {"marker only", "QPW1:"},
      {"cut short", good.substr(0, 200)},
      {"a letter outside base64", good.substr(0, 50) + "!" + good.substr(51)},
      {"text after the value", good.substr(0, kSealedTextBytes) + "xy"},
      {"bytes of every kind", "QPW1:" + std::string("\x01\xFF\x80\x7F z", 6)},
  };
  for (const auto& c : cases) {
    std::string image = dat();
    // All 300 bytes of the field are replaced, so nothing of the previous case is left: the bare
    // marker of 5 bytes gets 295 spaces after it. The min keeps the unsigned subtraction from
    // wrapping if a case is longer than the field.
    image.replace(rowOffset(1) + 186, 300, c.field.substr(0, 300) + std::string(300 - std::min<std::size_t>(300, c.field.size()), ' '));
    files.put("palist.dat", image);
    PasswordStore other(files, codePage, protection);
    ASSERT_TRUE(other.load().ok) << c.name;
    EXPECT_TRUE(other.unreadable(1)) << c.name;
    ASSERT_TRUE(other.save().ok) << c.name;
    // This store met the damaged text at its load and has no earlier sealed text to fall back on,
    // so equal bytes mean that it carried the damaged ones through.
    EXPECT_EQ(passwordField(dat(), 1), passwordField(image, 1)) << c.name;
  }
}

TEST_F(PasswordStoreTest, PasswordsAreSealedAndTypedExactlyAsEntered) {
  const std::string cases[] = {" lead", "trail ", "  both  ", " ", "     ", "in between", "\tx\t"};
  ASSERT_TRUE(store.load().ok);
  int row = 1;
  for (const std::string& password : cases) entry(row++, "App", password);
  ASSERT_TRUE(store.save().ok);
  PasswordStore reloaded(files, codePage, protection);
  ASSERT_TRUE(reloaded.load().ok);
  row = 1;
  for (const std::string& password : cases) {
    // Even a password of nothing but spaces has to be sealed. Written as it is, it would look like
    // the blank field of an entry without a password.
    EXPECT_TRUE(isSealed(passwordField(dat(), row))) << '"' << password << '"';
    EXPECT_EQ(reloaded.working().cell(row, 5), password);
    EXPECT_FALSE(reloaded.unreadable(row));
    ++row;
  }
  // The application name is still read as the file format says.
  entry(20, "  Spaced App  ", "x");
  ASSERT_TRUE(store.save().ok);
  ASSERT_TRUE(reloaded.load().ok);
  EXPECT_EQ(reloaded.working().cell(20, 1), "Spaced App");
}

// A value sealed with this user's key that opens, but whose password would
// not come back as itself: each is kept byte for byte, and its text never
// reaches a file in clear.
TEST_F(PasswordStoreTest, ASealedValueThatWouldNotReadBackIsUnreadableAndKept) {
  struct Case {
    const char* what;
    std::string password;
    std::string clear;  // bytes that must appear in no file written
  };
  // The s suffix keeps the bytes after a NUL, where a plain literal would end. C3 starts a
  // two-byte UTF-8 sequence, but a space follows it. C0 AF is the slash, 2F, written in two bytes
  // where one is enough, which UTF-8 does not allow.
  const Case cases[] = {
      {"a NUL first", "\0secret-after-nul"s, "secret-after-nul"},
      {"spaces, then NUL", "   \0secret-after-spaces"s, "secret-after-spaces"},
      {"a NUL inside", "first-half\0second-half"s, "first-half"},
      {"nothing at all", "", ""},
      {"broken UTF-8", "caf\xC3 broken-utf8-secret", "broken-utf8-secret"},
      {"an overlong slash", "\xC0\xAFoverlong-secret", "overlong-secret"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SimFiles files;
    // The sealer makes the key file that the store finds later through the same files and
    // protection. Without it the value would fail for lack of a key and not because of its text.
    PasswordSealer sealer(files, protection);
    std::string sealed;
    std::string error;
    ASSERT_TRUE(sealer.seal(c.password, sealed, error)) << error;
    std::string password;
    // seal() takes these passwords and open() refuses them with the same key, so it is the opened
    // text that is rejected and not the cipher's check.
    EXPECT_FALSE(sealer.open(sealed, password, error));
    EXPECT_FALSE(error.empty());
    const std::string field = padField(sealed, 300);
    files.put("palist.dat", fileImage({{10, record({"Mail", "me", "Tab", "Enter", sealed, ""})}}));
    PasswordStore store(files, codePage, protection);
    const StoreResult load = store.load();
    EXPECT_TRUE(load.ok);
    EXPECT_NE(load.message.find("cannot be read"), std::string::npos) << load.message;
    EXPECT_TRUE(store.unreadable(1));
    EXPECT_EQ(store.working().cell(1, 5), "");
    store.working().cell(1, 2) = "changed";  // a save of the row that keeps its password
    ASSERT_TRUE(store.save().ok);
    // The first save makes its backup from the file as loaded, the second from the row with the
    // changed login. The value has to come through both.
    ASSERT_TRUE(store.save().ok);
    for (const char* name : {"palist.dat", "palist.bak"}) {
      const std::string& image = files.content(name);
      EXPECT_EQ(passwordField(image, 1), field) << name;
      // An empty string is found in any string, so the case without clear text has to skip this
      // check.
      if (!c.clear.empty()) {
        EXPECT_FALSE(contains(image, c.clear)) << name;
      }
    }
    // The login starts 100 bytes into the row. Its new text shows that the row was really written
    // and not just left alone.
    EXPECT_EQ(files.content("palist.dat").substr(rowOffset(1) + 100, 7), "changed");
  }
}

TEST_F(PasswordStoreTest, AKeyOfAnotherUserIsNeverOverwritten) {
  ASSERT_TRUE(store.load().ok);
  entry(1, "Mail", "secret");
  ASSERT_TRUE(store.save().ok);
  const std::string key = files.content(kKeyFile);
  const std::string sealed = passwordField(dat(), 1);

  // The key file stays, but it cannot be unlocked for this user. The load must unlock it again,
  // although this store has just used the key, or the password would still open.
  protection.user = "someone else";
  const StoreResult load = store.load();
  EXPECT_TRUE(load.ok);
  EXPECT_TRUE(store.unreadable(1));
  EXPECT_NE(load.message.find("cannot be unlocked"), std::string::npos) << load.message;
  // A save that needs no sealing works and keeps the value.
  store.working().cell(1, 2) = "changed";
  ASSERT_TRUE(store.save().ok);
  EXPECT_EQ(passwordField(dat(), 1), sealed);
  // A new password cannot be sealed without the key: nothing is written, the
  // key file stays as it is.
  const std::string before = dat();
  store.working().cell(2, 1) = "Bank";
  // Row 1 can pass through with its old bytes, but this password needs the key. Making a new key
  // would let the save succeed and leave the value sealed with the old one unreadable.
  store.working().cell(2, 5) = "new secret";
  const StoreResult save = store.save();
  EXPECT_FALSE(save.ok);
  EXPECT_NE(save.message.find("cannot be unlocked"), std::string::npos) << save.message;
  EXPECT_TRUE(dat() == before);
  EXPECT_FALSE(contains(dat(), "new secret"));
  EXPECT_EQ(files.content(kKeyFile), key);
  // The failed save leaves the input in the working table, so the user does not have to type it
  // again.
  EXPECT_EQ(store.working().cell(2, 5), "new secret");

  protection.user = "sim";  // the right user again: everything reads
  ASSERT_TRUE(store.load().ok);
  EXPECT_EQ(store.working().cell(1, 5), "secret");
}

TEST_F(PasswordStoreTest, ProtectionFailuresAreReportedAndWriteNothing) {
  struct Case {
    const char* name;
    // A pointer to a member lets one loop switch on a different failure in the SimProtection of
    // each round.
    bool SimProtection::*flag;
  };
  const Case cases[] = {{"protect", &SimProtection::failProtect},
                        {"random", &SimProtection::failRandom},
                        {"cipher", &SimProtection::failCipher},
                        {"folder", &SimProtection::failFolder}};
  for (const auto& c : cases) {
    SimFiles files;
    SimProtection protection;
    PasswordStore store(files, codePage, protection);
    files.put("palist.dat", fileImage({{10, record({"Mail", "me", "Tab", "Enter", "plain", ""})}}));
    const std::string before = files.content("palist.dat");
    ASSERT_TRUE(store.load().ok);
    // Set after the load, so that the failure meets the save. The plain password in the file gives
    // the save something to seal without any edit.
    protection.*c.flag = true;
    const StoreResult r = store.save();
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.message.find("entry 1"), std::string::npos) << r.message;
    EXPECT_TRUE(files.content("palist.dat") == before) << c.name;
    EXPECT_FALSE(files.exists("palist.bak")) << c.name;
    // The cipher needs a key, so by the time it fails the key file may already be there. The other
    // three failures come before a key can be stored.
    if (c.flag != &SimProtection::failCipher) {
      EXPECT_FALSE(files.exists(kKeyFile)) << c.name;
    }
    protection.*c.flag = false;
    // The failure is not remembered: the same store saves once the cause is gone.
    EXPECT_TRUE(store.save().ok) << c.name;
  }
}

TEST_F(PasswordStoreTest, PasswordsThatDoNotFit) {
  EXPECT_TRUE(PasswordStore::passwordFits(std::string(kMaxPasswordBytes, 'a')));
  EXPECT_FALSE(PasswordStore::passwordFits(std::string(kMaxPasswordBytes + 1, 'a')));
  // The limit counts UTF-8 bytes and not characters: 95 + 48 * 2 = 191 is one too many.
  std::string accented(95, 'a');
  for (int i = 0; i < 48; ++i) accented += "\xC3\xA9";  // 191 UTF-8 bytes, 143 characters
  EXPECT_FALSE(PasswordStore::passwordFits(accented));
  ASSERT_TRUE(store.load().ok);
  // The working table accepts the overlong text. The limit is enforced by save(), before it writes
  // either list file.
  entry(1, "Mail", std::string(kMaxPasswordBytes + 1, 'a'));
  const StoreResult r = store.save();
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("longer than 190"), std::string::npos) << r.message;
  EXPECT_FALSE(files.exists("palist.bak"));
  EXPECT_EQ(dat().size(), 0u);

  // A plain password in an old file that is too long to seal is kept as it is.
  const std::string longPlain(250, 'q');
  files.put("palist.dat", fileImage({{10, record({"Old", "me", "Tab", "Enter", longPlain, ""})}}));
  ASSERT_TRUE(store.load().ok);
  EXPECT_TRUE(store.unreadable(1));
  store.working().cell(1, 2) = "edited";
  ASSERT_TRUE(store.save().ok);
  // 250 bytes fit the field of 300 but not the 190 that can be sealed. The store therefore treats
  // the value as unreadable and writes the same 250 letters and 50 spaces back, while the edited
  // login is saved.
  EXPECT_EQ(passwordField(dat(), 1), longPlain + std::string(50, ' '));
}

TEST_F(PasswordStoreTest, AFileThatCannotBeReadIsNeverSavedOver) {
  files.put("palist.dat", fileImage({{10, record({"Mail", "me", "Tab", "Enter", "plain", ""})}}));
  files.holdOpen("palist.dat");
  const StoreResult load = store.load();
  EXPECT_FALSE(load.ok);
  EXPECT_NE(load.message.find("palist.dat"), std::string::npos);
  EXPECT_NE(load.message.find("being used by another process"), std::string::npos) << load.message;
  // After this failed load the table looks like that of an empty file. Refusing to save keeps it
  // from replacing the entries on disk.
  EXPECT_EQ(store.working(), EntryTable{});
  entry(1, "New", "pw");
  // Every save asked for says, in one message, that nothing was written and why.
  for (int i = 0; i < 2; ++i) {
    const StoreResult save = store.save();
    EXPECT_FALSE(save.ok);
    EXPECT_NE(save.message.find("Your change was not saved"), std::string::npos) << save.message;
    EXPECT_NE(save.message.find("palist.dat could not be read when this window opened"), std::string::npos)
        << save.message;
    EXPECT_NE(save.message.find("being used by another process"), std::string::npos) << save.message;
  }
  EXPECT_EQ(files.replaces, 0);
  files.holdOpen("palist.dat", false);
  // The load drops the entry made while the file was held and brings back the one on disk.
  ASSERT_TRUE(store.load().ok);
  EXPECT_EQ(store.working().cell(1, 1), "Mail");
}

TEST_F(PasswordStoreTest, AFailedDataWriteKeepsTheStoredTableAndReportsTheFile) {
  ASSERT_TRUE(store.load().ok);
  entry(1, "Mail", "one");
  ASSERT_TRUE(store.save().ok);
  const std::string before = dat();
  files.setReadOnly("palist.dat");
  entry(1, "Mail", "two");
  const StoreResult r = store.save();
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("palist.dat"), std::string::npos) << r.message;
  EXPECT_NE(r.message.find("palist.dat is read-only."), std::string::npos) << r.message;
  EXPECT_TRUE(dat() == before);
  EXPECT_EQ(store.working().cell(1, 5), "two");
  files.setReadOnly("palist.dat", false);
  ASSERT_TRUE(store.save().ok);
  // The failed save must not count as the stored state. If it did, this backup would hold "two",
  // which the data file did not contain yet, instead of "one".
  EXPECT_EQ(passwordField(bak(), 1), passwordField(before, 1)) << "the backup: the file before this change";
  PasswordStore reloaded(files, codePage, protection);
  ASSERT_TRUE(reloaded.load().ok);
  EXPECT_EQ(reloaded.working().cell(1, 5), "two");
}

TEST_F(PasswordStoreTest, EveryFailurePointOfASaveLeavesEachFileWhollyOldOrWhollyNew) {
  // The old state: a saved entry and its backup. The new state: one more save
  // with a changed password. The sealed text differs at each save (a fresh
  // nonce), so "new" is checked by reading the files back.
  for (int crash = 0; crash < 2; ++crash)
    for (int k = 1;; ++k) {
      SimFiles files;
      SimProtection protection;
      PasswordStore store(files, codePage, protection);
      ASSERT_TRUE(store.load().ok);
      store.working().cell(1, 1) = "Mail";
      store.working().cell(1, 5) = "old";
      ASSERT_TRUE(store.save().ok);
      store.working().cell(1, 5) = "older";
      ASSERT_TRUE(store.save().ok);  // backup: "old", data: "older"
      const std::string oldData = files.content("palist.dat");
      const std::string oldBackup = files.content("palist.bak");
      const int start = files.stepsTaken;
      store.working().cell(1, 5) = "new";
      (crash ? files.crashAtStep : files.failAtStep) = start + k;
      bool ok = false;
      try {
        ok = store.save().ok;
      } catch (const SimCrash&) {
      }
      files.failAtStep = files.crashAtStep = 0;
      if (ok) break;  // k is past the last step of the save
      // Loads a copy on a file system of its own, so the files under test stay untouched. The copy
      // is named palist.dat whichever file it comes from, because that is the one a load reads,
      // and the key goes with it, as the password cannot be opened without it.
      auto readBack = [&](const std::string& name) {
        SimFiles copy;
        copy.put("palist.dat", files.content(name));
        copy.put("C:\\Users\\sim\\AppData\\Roaming\\Quelby\\key.bin", files.content(kKeyFile));
        PasswordStore check(copy, codePage, protection);
        EXPECT_TRUE(check.load().ok);
        return check.working().cell(1, 5);
      };
      const std::string& d = files.content("palist.dat");
      const std::string& b = files.content("palist.bak");
      EXPECT_TRUE(d == oldData || readBack("palist.dat") == "new") << "step " << k;
      // A new backup holds the state before this save, so its password is "older" and not "new".
      EXPECT_TRUE(b == oldBackup || readBack("palist.bak") == "older") << "step " << k;
      // The backup is put in place before the data file, so a crash that left the old backup must
      // have left the old data too.
      if (crash && b == oldBackup) {
        EXPECT_TRUE(d == oldData) << "step " << k;
      }
      // Ends the test if the save fails at every k, where the loop would otherwise not stop.
      ASSERT_LT(k, 100);
    }
}

}  // namespace

namespace {

TEST(SimProtectionTest, AesGcmMatchesThePublishedVectorAndRefusesAChangedByte) {
  // AES-256-GCM, zero key, zero 96-bit nonce, 16 zero bytes, no additional data.
  SimProtection protection;
  const std::string zeroKey(32, '\0');
  const std::string zeroNonce(12, '\0');
  std::string sealed;
  std::string error;
  ASSERT_TRUE(protection.sealAesGcm(zeroKey, zeroNonce, {}, std::string(16, '\0'), sealed, error)) << error;
  // The 16 bytes of ciphertext come first and the 16-byte tag follows, 32 bytes in all.
  const unsigned char expected[] = {0xce, 0xa7, 0x40, 0x3d, 0x4d, 0x60, 0x6b, 0x6e, 0x07, 0x4e, 0xc5,
                                    0xd3, 0xba, 0xf3, 0x9d, 0x18, 0xd0, 0xd1, 0xc8, 0xa7, 0x99, 0x99,
                                    0x6b, 0xf0, 0x26, 0x5b, 0x98, 0xb5, 0xd4, 0x8a, 0xb9, 0x19};
  EXPECT_EQ(sealed, std::string(reinterpret_cast<const char*>(expected), sizeof expected));
  std::string plain;
  // These are the first and last bytes of the ciphertext and of the tag, so a change in either
  // part must be refused.
  for (std::size_t i : {std::size_t{0}, std::size_t{15}, std::size_t{16}, std::size_t{31}}) {
    std::string changed = sealed;
    changed[i] ^= 0x80;
    EXPECT_FALSE(protection.openAesGcm(zeroKey, zeroNonce, {}, changed, plain, error)) << i;
  }
  // The additional data is not in the sealed string, but the tag covers it. Opening with "aad"
  // therefore fails when sealing used none.
  EXPECT_FALSE(protection.openAesGcm(zeroKey, zeroNonce, "aad", sealed, plain, error));
  ASSERT_TRUE(protection.openAesGcm(zeroKey, zeroNonce, {}, sealed, plain, error)) << error;
  EXPECT_EQ(plain, std::string(16, '\0'));
}

}  // namespace

namespace {

TEST(SimProtectionTest, ABlobWithAHugeUserLengthIsRefused) {
  SimProtection protection;
  protection.user = "someone";
  // "SIMPROT1", a user length near 2^32 that wraps when 4 is added, then the
  // user's name: the length must not be trusted.
  std::string blob = "SIMPROT1";
  // Read low byte first, these four are 4294967294. Adding 4 in 32 bits gives 2, which would pass
  // a comparison with the 11 bytes that follow the marker.
  for (unsigned char b : {0xFEu, 0xFFu, 0xFFu, 0xFFu}) blob += static_cast<char>(b);
  blob += protection.user;
  std::string plain;
  std::string error;
  EXPECT_FALSE(protection.unprotect(blob, plain, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace

namespace {

// Another copy of the program makes the key between this copy's look for it
// and its own attempt to create it.
class RacingFiles : public SimFiles {
 public:
  std::unique_ptr<WritableFile> createTemporary(const std::string& target, std::string& tempPath,
                                                FileError& error) override {
    if (rival && !raced) {
      // Set before the rival seals, because the rival creates its key file through this same
      // method. Otherwise that call would come back here and start the rival again without end.
      raced = true;
      std::string text;
      std::string why;
      // The rival finishes here, key file included, before the outer call gets its temporary file.
      EXPECT_TRUE(rival->seal("rival's", text, why)) << why;
      rivalText = text;
    }
    return SimFiles::createTemporary(target, tempPath, error);
  }
  // Not owned. It is null at first because both sealers need this object before they can be built,
  // and while it is null the class behaves as SimFiles does.
  PasswordSealer* rival = nullptr;
  bool raced = false;
  std::string rivalText;
};

TEST(PasswordSealerTest, TwoCopiesStartingAtOnceShareTheFirstKey) {
  RacingFiles files;
  SimProtection protection;
  PasswordSealer mine(files, protection);
  PasswordSealer rival(files, protection);
  files.rival = &rival;
  std::string text;
  std::string error;
  // mine finds no key and makes one, but the rival's is in place before mine can be stored. It
  // then has to drop its own key and seal with the rival's; replacing the file would leave the
  // rival's text without its key.
  ASSERT_TRUE(mine.seal("mine", text, error)) << error;
  ASSERT_TRUE(files.raced);
  const std::string key = files.content(kKeyFile);
  EXPECT_EQ(protection.protectCalls, 2) << "both made a key; only the first was kept";
  // Each opens what the other sealed: one key for both.
  std::string password;
  ASSERT_TRUE(rival.open(text, password, error)) << error;
  EXPECT_EQ(password, "mine");
  ASSERT_TRUE(mine.open(files.rivalText, password, error)) << error;
  EXPECT_EQ(password, "rival's");
  EXPECT_EQ(files.content(kKeyFile), key);
  // The key's path has five folders below the drive, and key.bin is the sixth name.
  EXPECT_EQ(files.names().size(), 6u) << "the folders and the key; no temporary file";
}

}  // namespace
