// Two copies of the real quelby.exe on one folder, in two sessions: each
// saves a new entry through its password window's set-up editor, and neither
// save loses the other's entry.
#include <gtest/gtest.h>

#include <cstdlib>

#include "driver/config.h"
#include "driver/files.h"
#include "driver/unix_tools.h"
#include "driver/wait.h"
#include "driver/message_box.h"
#include "driver/quelby_app.h"
#include "password_steps.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/win32_protection.h"
#include "store/list_record.h"
#include "store/password_seal.h"

namespace quelby::e2e {
namespace {

constexpr std::size_t kRowsStart = 9 * 512;  // row 1 is record 10

// The bytes of one row the editor saved, but for the sealed password.
std::string savedRow(const std::string& name, const std::string& logIn, const std::string& sealed) {
  return listField(name, 100) + listField(logIn, 50) + listField("Tab", 18) + listField("Enter", 18) + sealed +
         listField("", 26);
}

// The second copy runs in a second Wine prefix: a session of its own, as a
// copy on another machine that uses the same network folder is. The driver
// cannot reach that prefix's windows, so a second run of this test program
// inside it (the disabled test below) drives that copy; the two talk
// through files in the shared folder.
constexpr const char* kPeerFolder = "QUELBY_PEER_FOLDER";

// Waits for a file the other prefix's driver writes.
std::string waitForPeerFile(const std::string& path, const char* what, double seconds = 90.0) {
  waitFor(what, [&] { return fileExists(path); }, seconds);
  return readFile(path).value_or("");
}

// This driver's own executable, as a Unix path.
std::string driverExeUnixPath() {
  wchar_t path[MAX_PATH * 2];
  const DWORD n = ::GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
  std::string utf8(n * 3 + 1, '\0');
  utf8.resize(static_cast<std::size_t>(
      ::WideCharToMultiByte(CP_UTF8, 0, path, static_cast<int>(n), utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr)));
  return unixPath(utf8);
}

class TwoCopiesE2E : public QuelbyTest {
 protected:
  void TearDown() override {
    closeAfterFailure();
    if (!prefix_.empty()) {
      // The second prefix's programs end with its wineserver.
      runUnix({"/bin/sh", "-c", "WINEPREFIX=\"$1\" \"$WINESERVER\" -k; rm -rf -- \"$1\"", "sh", prefix_}, 60.0);
    }
    QuelbyTest::TearDown();
  }
  // Starts the peer driver in a copy of this Wine prefix, on the same folder.
  void startPeer() {
    prefix_ = unixPath(scratch().path()) + "-prefix2";
    ASSERT_EQ(0, runUnix({"/bin/sh", "-c", "cp -a --reflink=auto \"$WINEPREFIX\" \"$1\" && rm -f \"$1/wineserver\"",
                          "sh", prefix_},
                         120.0));
    const std::string log = unixPath(scratch().file("peer.log"));
    ASSERT_EQ(0, runUnix({"/bin/sh", "-c",
                          "WINEPREFIX=\"$1\" QUELBY_PEER_FOLDER=\"$2\" nohup \"$WINE\" \"$3\" "
                          "--gtest_also_run_disabled_tests --gtest_filter=TwoCopiesPeer.DISABLED_AddsAnEntry "
                          ">\"$4\" 2>&1 </dev/null &",
                          "sh", prefix_, scratch().path(), driverExeUnixPath(), log}));
  }
  std::string prefix_;
};

TEST_F(TwoCopiesE2E, EachCopysNewEntryIsInTheListFile) {
  // The key first, so the second prefix gets the same one: then this
  // driver can open both passwords (a network folder's user brings their
  // own profile).
  {
    win32::Win32Files files;
    win32::Win32Protection protection;
    PasswordSealer sealer(files, protection);
    std::string sealed;
    std::string error;
    ASSERT_TRUE(sealer.seal("key maker", sealed, error)) << error;
  }
  startPeer();
  // Both password windows are open, and both have read the (empty) list,
  // before either saves.
  main().click("cmdTool", 1);
  const FormMap first = waitForm("PasswordWindow");
  ASSERT_EQ("(None)", first.text("cmdNavi", 2));
  EXPECT_EQ("(None)", waitForPeerFile(scratch().file("peer-ready"), "the second copy's password window"));

  addEntry(first, app().pid(), 2, "Bank", "alice", "Bank-Secret-1", [] {});
  const auto afterFirst = readFile(scratch().file("palist.dat"));
  ASSERT_TRUE(afterFirst);
  writeFile(scratch().file("peer-go"), "");
  const std::string peerShows = waitForPeerFile(scratch().file("peer-done"), "the second copy's save");

  const auto data = readFile(scratch().file("palist.dat"));
  const auto backup = readFile(scratch().file("palist.bak"));
  ASSERT_TRUE(data && backup);
  ASSERT_EQ(16896u, data->size());
  EXPECT_EQ(std::string(kRowsStart, '\0'), data->substr(0, kRowsStart));
  const std::string sealedBank = data->substr(kRowsStart + 2 * 512 + 186, 300);
  const std::string sealedShop = data->substr(kRowsStart + 3 * 512 + 186, 300);
  for (int row = 1; row <= 24; ++row) {
    const std::string bytes = data->substr(kRowsStart + (row - 1) * 512, 512);
    if (row == 3)
      EXPECT_EQ(savedRow("Bank", "alice", sealedBank), bytes) << "the first copy's entry";
    else if (row == 4)
      EXPECT_EQ(savedRow("Shop", "bob", sealedShop), bytes) << "the second copy's entry";
    else
      EXPECT_EQ(std::string(512, ' '), bytes) << "row " << row;
  }
  for (const std::string* sealed : {&sealedBank, &sealedShop}) {
    EXPECT_EQ("QPW1:", sealed->substr(0, 5));
    EXPECT_EQ(std::string(3, ' '), sealed->substr(297));
  }
  for (const char* secret : {"Bank-Secret-1", "Shop-Secret-2"}) {
    EXPECT_EQ(std::string::npos, data->find(secret));
    EXPECT_EQ(std::string::npos, backup->find(secret));
  }
  // The backup holds the file as the first copy left it.
  EXPECT_TRUE(*backup == *afterFirst);
  EXPECT_EQ(sealedBank, backup->substr(kRowsStart + 2 * 512 + 186, 300)) << "an unchanged password keeps its bytes";
  std::printf("[ two copies ] palist.dat: row 3 \"%s\", row 4 \"%s\"; palist.bak: row 3 \"%s\", row 4 \"%s\"\n",
              data->substr(kRowsStart + 2 * 512, 4).c_str(), data->substr(kRowsStart + 3 * 512, 4).c_str(),
              backup->substr(kRowsStart + 2 * 512, 4).c_str(), backup->substr(kRowsStart + 3 * 512, 4).c_str());

  // The passwords open with this user's key to what each copy entered.
  win32::Win32Files files;
  win32::Win32Protection protection;
  PasswordSealer sealer(files, protection);
  std::string password;
  std::string why;
  ASSERT_TRUE(sealer.open(sealedBank, password, why)) << why;
  EXPECT_EQ("Bank-Secret-1", password);
  ASSERT_TRUE(sealer.open(sealedShop, password, why)) << why;
  EXPECT_EQ("Shop-Secret-2", password);

  // The second copy's window shows the first copy's entry after its save.
  EXPECT_EQ("Bank|Shop", peerShows);
}

// Run by the test above inside the second prefix: starts quelby.exe on the
// shared folder, opens its password window, and adds an entry when told.
TEST(TwoCopiesPeer, DISABLED_AddsAnEntry) {
  const char* folderValue = std::getenv(kPeerFolder);
  ASSERT_NE(nullptr, folderValue);
  const std::string folder = folderValue;
  AppProcess copy(quelbyExe(), folder);
  const FormMap main = FormMap::wait("frmMain", copy.pid(), 30.0);
  // This session has the hotkey to itself or says it does not: either way
  // nothing waits for an answer.
  pause(1.0);
  if (const MsgBox notice = findMessageBox(copy.pid()); notice.window) notice.press(IDOK);
  EXPECT_EQ(nullptr, findMessageBox(copy.pid()).window);
  main.click("cmdTool", 1);
  const FormMap pass = FormMap::wait("PasswordWindow", copy.pid());
  writeFile(joinPath(folder, "peer-ready"), pass.text("cmdNavi", 3));
  waitFor("the first copy's save", [&] { return fileExists(joinPath(folder, "peer-go")); }, 60.0);
  addEntry(pass, copy.pid(), 3, "Shop", "bob", "Shop-Secret-2", [] {});
  writeFile(joinPath(folder, "peer-done"), pass.text("cmdNavi", 2) + "|" + pass.text("cmdNavi", 3));
  EXPECT_TRUE(copy.stop());
}

}  // namespace
}  // namespace quelby::e2e
