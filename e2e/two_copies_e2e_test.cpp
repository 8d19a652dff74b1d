// Two copies of the real quelby.exe started in one folder: each saves a new
// entry through its password window's set-up editor, and neither save loses
// the other's entry.
#include <gtest/gtest.h>

#include "driver/config.h"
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

std::string field(const std::string& text, std::size_t width) {
  std::string f = text.substr(0, std::min(text.size(), width));
  f.resize(width, ' ');
  return f;
}

// The bytes of one row the editor saved, but for the sealed password.
std::string savedRow(const std::string& name, const std::string& logIn, const std::string& sealed) {
  return field(name, 100) + field(logIn, 50) + field("Tab", 18) + field("Enter", 18) + sealed + field("", 26);
}

class TwoCopiesE2E : public QuelbyTest {
 protected:
  void TearDown() override {
    closeAfterFailure();
    if (second_ && !second_->stop()) ADD_FAILURE() << "the second quelby.exe did not end; it was killed";
    second_.reset();
    QuelbyTest::TearDown();
  }
  std::unique_ptr<AppProcess> second_;
};

TEST_F(TwoCopiesE2E, EachCopysNewEntryIsInTheListFile) {
  // The second copy, in the same folder.
  second_ = std::make_unique<AppProcess>(quelbyExe(), scratch().path());
  const FormMap secondMain = FormMap::wait("frmMain", second_->pid());
  // The first copy holds the hotkey: the second says once that it runs without it.
  MsgBox notice = waitMessageBox(second_->pid());
  EXPECT_NE(notice.text.find("Ctrl+Shift+F11"), std::string::npos) << notice.text;
  notice.press(IDOK);
  waitFor("the second copy's notice to close", [&] { return !findMessageBox(second_->pid()).window; });
  // Both password windows are open, and both have read the (empty) list,
  // before either saves.
  main().click("cmdTool", 1);
  const FormMap first = waitForm("PasswordWindow");
  secondMain.click("cmdTool", 1);
  const FormMap second = FormMap::wait("PasswordWindow", second_->pid());
  ASSERT_EQ("(None)", first.text("cmdNavi", 2));
  ASSERT_EQ("(None)", second.text("cmdNavi", 3));

  addEntry(first, app().pid(), 2, "Bank", "alice", "Bank-Secret-1", [] {});
  const auto afterFirst = readFile(scratch().file("palist.dat"));
  ASSERT_TRUE(afterFirst);
  addEntry(second, second_->pid(), 3, "Shop", "bob", "Shop-Secret-2", [] {});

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
  EXPECT_EQ("Bank", second.text("cmdNavi", 2));
  EXPECT_EQ("Shop", second.text("cmdNavi", 3));
  saveScreenshot("TwoCopiesSecondWindow", second.window());
}

}  // namespace
}  // namespace quelby::e2e
