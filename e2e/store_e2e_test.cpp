// The list store on the real Win32 services: files on disk, DPAPI for the key
// and CNG AES-GCM for the passwords. Runs in-process in a scratch folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/codepage.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/win32_protection.h"
#include "store/list_record.h"
#include "store/notes_store.h"
#include "store/password_store.h"

using namespace quelby;

namespace {

// The ANSI code page of the system, as the program uses it.
class AnsiCodePage : public CodePage {
 public:
  std::string toAnsi(std::string_view utf8) const override { return convert(utf8, CP_UTF8, CP_ACP); }
  std::string fromAnsi(std::string_view ansi) const override { return convert(ansi, CP_ACP, CP_UTF8); }

 private:
  // Goes through UTF-16, as Windows has no direct conversion between two byte encodings. Each step
  // calls the API twice, first for the length and then for the data. The lengths are explicit, so
  // NUL bytes inside the text are kept and no terminator is added.
  static std::string convert(std::string_view in, UINT from, UINT to) {
    // The API treats a length of 0 as an error, so empty text is answered here.
    if (in.empty()) return {};
    const int n = MultiByteToWideChar(from, 0, in.data(), static_cast<int>(in.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(from, 0, in.data(), static_cast<int>(in.size()), w.data(), n);
    const int m = WideCharToMultiByte(to, 0, w.data(), n, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(m), '\0');
    WideCharToMultiByte(to, 0, w.data(), n, out.data(), m, nullptr, nullptr);
    return out;
  }
};

// The real protection, with the key kept in the test's own folder.
class ScratchProtection : public win32::Win32Protection {
 public:
  // Sends the key file to the test's folder instead of the user's profile. dataFolder must be set
  // before a store first needs the key; SetUp does this.
  bool userDataFolder(std::string& folder, std::string&) override {
    folder = dataFolder;
    return true;
  }
  std::string dataFolder;
};

// Reads the whole file as raw bytes. A file that is missing or cannot be opened gives an empty
// string, so tests that compare contents need a size or text check to tell the cases apart.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void spit(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Gives each test a folder of its own and makes it the current directory, because the stores open
// their files by bare names such as palist.dat.
class StoreE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // The process id keeps parallel runs apart and the counter keeps the tests of one run apart.
    // GetTempPathA ends its result with a backslash, so none is added.
    folder = std::string(temp) + "quelby_store_e2e_" + std::to_string(GetCurrentProcessId()) + "_" +
             std::to_string(++counter);
    CreateDirectoryA(folder.c_str(), nullptr);
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, cwd);
    previous = cwd;
    // Stops the test here on failure; otherwise its files would land in whatever directory the
    // process was started from.
    ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
    // This folder is not created here. The first save that needs a key has to make it.
    protection.dataFolder = folder + "\\appdata\\Quelby";
  }
  // Without this, the next SetUp would record this test's folder as the directory to return to.
  void TearDown() override { SetCurrentDirectoryA(previous.c_str()); }
  std::string keyFile() const { return protection.dataFolder + "\\key.bin"; }
  // Cuts one row's password field out of a file image. The fields before it take 100 + 50 + 18 +
  // 18 = 186 bytes, and the field itself takes 300 of the row's 512. Rows count from 1, and the
  // image must reach that row or substr throws.
  static std::string passwordField(const std::string& image, int row) { return image.substr(rowOffset(row) + 186, 300); }

  static inline int counter = 0;
  std::string folder;
  std::string previous;
  win32::Win32Files files;
  AnsiCodePage codePage;
  ScratchProtection protection;
};

TEST_F(StoreE2eTest, CngAesGcmMatchesThePublishedVector) {
  // AES-256-GCM, zero key, zero 96-bit nonce, 16 zero bytes, no additional data.
  std::string sealed;
  std::string error;
  ASSERT_TRUE(protection.sealAesGcm(std::string(32, '\0'), std::string(12, '\0'), {}, std::string(16, '\0'), sealed,
                                    error))
      << error;
  // 32 bytes for a 16-byte text: GCM keeps the text's length, and the tag adds 16.
  const unsigned char expected[] = {0xce, 0xa7, 0x40, 0x3d, 0x4d, 0x60, 0x6b, 0x6e, 0x07, 0x4e, 0xc5,
                                    0xd3, 0xba, 0xf3, 0x9d, 0x18, 0xd0, 0xd1, 0xc8, 0xa7, 0x99, 0x99,
                                    0x6b, 0xf0, 0x26, 0x5b, 0x98, 0xb5, 0xd4, 0x8a, 0xb9, 0x19};
  EXPECT_EQ(sealed, std::string(reinterpret_cast<const char*>(expected), sizeof expected));
  std::string plain;
  ASSERT_TRUE(protection.openAesGcm(std::string(32, '\0'), std::string(12, '\0'), {}, sealed, plain, error)) << error;
  EXPECT_EQ(plain, std::string(16, '\0'));
  // A single flipped bit must make opening fail, not merely give different text.
  sealed[3] ^= 1;
  EXPECT_FALSE(protection.openAesGcm(std::string(32, '\0'), std::string(12, '\0'), {}, sealed, plain, error));
}

TEST_F(StoreE2eTest, SealedPasswordsRoundTripAndNoPlainPasswordReachesTheDisk) {
  PasswordStore store(files, codePage, protection);
  // Nothing is in the folder yet, and a first load must still succeed.
  ASSERT_TRUE(store.load().ok);
  EXPECT_TRUE(slurp("palist.dat").empty()) << "the load creates an empty file";
  store.working().cell(1, 1) = "Mail";
  store.working().cell(1, 2) = "me@example.org";
  store.entry(1).setPassword("hunter2-secret");
  store.working().cell(2, 1) = "Bank";
  store.entry(2).setPassword("second-secret");
  ASSERT_TRUE(store.save().ok);
  // Each save moves the previous file's content to the backup, so it takes two saves before
  // palist.bak can hold these rows.
  ASSERT_TRUE(store.save().ok);  // the backup now holds sealed passwords too
  for (const char* name : {"palist.dat", "palist.bak"}) {
    const std::string image = slurp(name);
    // 16896 is 33 records of 512 bytes: 9 before the rows and 24 rows. The check also stops an
    // absent file, read as empty, from passing the search below.
    ASSERT_EQ(image.size(), 16896u) << name;
    // Both passwords end in "secret", so one search covers the two.
    EXPECT_EQ(image.find("secret"), std::string::npos) << name;
    EXPECT_EQ(passwordField(image, 1).substr(0, 5), "QPW1:") << name;
  }
  const std::string key = slurp(keyFile());
  // A bare AES-256 key is 32 bytes; the protected blob around it has to be longer.
  EXPECT_GT(key.size(), 32u) << "the key is stored protected";

  // A second store has none of the first one's rows in memory, so what it shows was read from
  // disk.
  PasswordStore reloaded(files, codePage, protection);
  ASSERT_TRUE(reloaded.load().ok);
  EXPECT_EQ(reloaded.entry(1).password(), "hunter2-secret");
  EXPECT_EQ(reloaded.entry(2).password(), "second-secret");
  EXPECT_EQ(reloaded.working().cell(1, 2), "me@example.org");
}

TEST_F(StoreE2eTest, AChangedByteMakesTheValueUnreadableAndItSurvivesASave) {
  PasswordStore store(files, codePage, protection);
  ASSERT_TRUE(store.load().ok);
  store.working().cell(1, 1) = "Mail";
  store.entry(1).setPassword("secret");
  ASSERT_TRUE(store.save().ok);
  std::string image = slurp("palist.dat");
  // Flips one bit well past the five-character "QPW1:" mark, so the field is still recognised as
  // sealed but no longer opens.
  image[rowOffset(1) + 186 + 100] ^= 0x02;
  spit("palist.dat", image);
  const std::string damaged = passwordField(image, 1);

  PasswordStore again(files, codePage, protection);
  // One bad password does not fail the load. Only its row is marked unreadable, and its password
  // reads as empty.
  EXPECT_TRUE(again.load().ok);
  EXPECT_TRUE(again.unreadable(1));
  EXPECT_EQ(again.entry(1).password(), "");
  // Edits another cell of the same row, so the save has to write this row anew and still carry the
  // damaged bytes over unchanged.
  again.working().cell(1, 2) = "changed login";
  ASSERT_TRUE(again.save().ok);
  EXPECT_EQ(passwordField(slurp("palist.dat"), 1), damaged);
  // The backup is the file this save replaced, which was already damaged.
  EXPECT_EQ(passwordField(slurp("palist.bak"), 1), damaged);
}

TEST_F(StoreE2eTest, AKeyThatCannotBeUnprotectedIsNeverReplaced) {
  PasswordStore store(files, codePage, protection);
  ASSERT_TRUE(store.load().ok);
  store.working().cell(1, 1) = "Mail";
  store.entry(1).setPassword("secret");
  ASSERT_TRUE(store.save().ok);
  // Not a protected blob of this user. (Wine's CryptUnprotectData does not
  // check every byte of a blob's header, so the blob is replaced whole.)
  std::string key(120, '\0');
  // A fixed pattern, the same on every run: 11, 48, 85 and so on, with only the low 8 bits kept,
  // so the eighth value, 270, becomes 14.
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<char>(i * 37 + 11);
  spit(keyFile(), key);

  PasswordStore again(files, codePage, protection);
  EXPECT_TRUE(again.load().ok);
  EXPECT_TRUE(again.unreadable(1));
  again.working().cell(2, 1) = "Bank";
  // A new password has to be sealed, which needs the key. Making a fresh key at this point would
  // leave row 1's password lost for good, so the save must fail instead.
  again.entry(2).setPassword("new secret");
  const std::string before = slurp("palist.dat");
  const StoreResult r = again.save();
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("CryptUnprotectData"), std::string::npos) << r.message;
  // Both files must be byte for byte as before: a failed save may touch neither the list nor the
  // key.
  EXPECT_TRUE(slurp("palist.dat") == before);
  EXPECT_TRUE(slurp(keyFile()) == key);
}

TEST_F(StoreE2eTest, FilesThatCannotBeWrittenOrReadAreReported) {
  NotesStore notes(files, codePage);
  ASSERT_TRUE(notes.load().ok);
  ASSERT_TRUE(notes.save({{"Title", ""}}).ok);
  const std::string saved = slurp("navilist.dat");

  // Read-only: the save fails, names the file, and leaves it as it was.
  ASSERT_TRUE(SetFileAttributesA("navilist.dat", FILE_ATTRIBUTE_READONLY));
  StoreResult r = notes.save({{"Changed", ""}});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("navilist.dat"), std::string::npos) << r.message;
  EXPECT_TRUE(slurp("navilist.dat") == saved);
  // Must come before the next step, since a read-only file cannot be opened with GENERIC_WRITE.
  SetFileAttributesA("navilist.dat", FILE_ATTRIBUTE_NORMAL);

  // Held open without sharing by someone else: the load fails and nothing is saved.
  HANDLE held = CreateFileA("navilist.dat", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  r = notes.load();
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("CreateFileW(navilist.dat)"), std::string::npos) << r.message;
  EXPECT_FALSE(notes.save({{"Changed", ""}}).ok);
  // Released before the comparison, because slurp could not open the file while it is held and
  // would return an empty string.
  CloseHandle(held);
  EXPECT_TRUE(slurp("navilist.dat") == saved);

  // A folder with the data file's name.
  ASSERT_TRUE(CreateDirectoryA("palist.dat", nullptr));
  PasswordStore passwords(files, codePage, protection);
  r = passwords.load();
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("palist.dat"), std::string::npos) << r.message;

  // No temporary files are left behind.
  WIN32_FIND_DATAA found;
  // The pattern has no folder, so it searches the current directory, which is the test's own.
  // found is filled only when there is a match, which is also the only time the message prints it.
  HANDLE search = FindFirstFileA("qlb*.tmp", &found);
  EXPECT_EQ(search, INVALID_HANDLE_VALUE) << found.cFileName;
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
}

// Another process opens the file with read sharing but without delete
// sharing, as virus scanners and indexers do, and closes it after `ms`.
class Holder {
 public:
  // The file is opened here and not in the thread, so it is already held when the constructor
  // returns and opened() can be asked at once.
  Holder(const char* path, DWORD ms) : ms_(ms) {
    file_ = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    thread_ = CreateThread(nullptr, 0, &Holder::run, this, 0, nullptr);
  }
  // The thread uses this object, so it must end first. The destructor therefore blocks for
  // whatever is left of the holding time.
  ~Holder() {
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
  }
  // Tells whether the open succeeded, not whether the file is still held: the thread closes the
  // handle but leaves file_ as it is.
  bool opened() const { return file_ != INVALID_HANDLE_VALUE; }

 private:
  static DWORD WINAPI run(void* self) {
    auto* h = static_cast<Holder*>(self);
    Sleep(h->ms_);
    CloseHandle(h->file_);
    return 0;
  }
  HANDLE file_ = INVALID_HANDLE_VALUE;
  HANDLE thread_ = nullptr;
  DWORD ms_;
};

// Looks in the current directory. There is a search handle to close only when something was found.
bool anyTemporaryFile() {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA("qlb*.tmp", &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

TEST_F(StoreE2eTest, AFileHeldByAReaderIsTriedAgainForAboutASecond) {
  NotesStore notes(files, codePage);
  ASSERT_TRUE(notes.load().ok);
  ASSERT_TRUE(notes.save({{"First", "one"}}).ok);
  {
    // Held for a moment: the save waits and goes through.
    Holder holder("navilist.dat", 300);
    ASSERT_TRUE(holder.opened());
    const DWORD start = GetTickCount();
    const StoreResult r = notes.save({{"First", "one"}, {"Second", "two"}});
    EXPECT_TRUE(r.ok) << r.message;
    std::printf("[ held 0.3 s ] the save took %lu ms\n", GetTickCount() - start);
  }
  EXPECT_NE(slurp("navilist.dat").find("Second"), std::string::npos);
  {
    // Held for longer than the tries last: the save says why, the file is as it was.
    const std::string before = slurp("navilist.dat");
    // The save should give up long before the 3 s are over, but the block still lasts that long,
    // as the holder's destructor waits for its thread.
    Holder holder("navilist.dat", 3000);
    const DWORD start = GetTickCount();
    const StoreResult r = notes.save({{"Third", "three"}});
    const DWORD took = GetTickCount() - start;
    EXPECT_FALSE(r.ok);
    // Writing the temporary file works. It is the rename onto the target that fails, since the
    // reader does not share delete access.
    EXPECT_NE(r.message.find("MoveFileExW(navilist.dat)"), std::string::npos) << r.message;
    std::printf("[ held 3 s   ] the save gave up after %lu ms: %s\n", took, r.message.c_str());
    // At least 900 ms shows that the save kept trying, and under 2500 ms that it gave up while the
    // file was still held.
    EXPECT_GE(took, 900u);
    EXPECT_LT(took, 2500u);
    // Can be read even now, because the holder shares read access.
    EXPECT_TRUE(slurp("navilist.dat") == before);
  }
  // The save that gave up must have removed its temporary file as well.
  EXPECT_FALSE(anyTemporaryFile());
}

}  // namespace
